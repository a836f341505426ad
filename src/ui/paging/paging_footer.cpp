/*
 * Connects the paging state in m_paging with a summary, two page buttons and a page field, and
 * tells the owner when to load. A button asks for the data at once, while typing passes two
 * delays: one before the text is taken over, another before fetchRequested goes out. After each
 * step the field and the summary are rewritten from what m_paging returns. The footer loads
 * nothing itself; the owner answers the signal and reports the row total through setTotal.
 */
#include "ui/paging/paging_footer.h"

#include "ui/style/field_style.h"
#include "ui/style/style.h"
#include "ui/widgets/plain_button.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>

namespace {

constexpr ButtonShape pageButton{.size = QSize(64, 28), .radius = 4, .pixelSize = 12};
constexpr QSize fieldSize{56, 28};

} // namespace

PagingFooter::PagingFooter(QWidget* parent)
    : QWidget(parent)
    , m_fetchTimer(new QTimer(this))
{
    m_fetchTimer->setSingleShot(true);
    m_fetchTimer->setInterval(fetchDelayMs);
    // The timer's end is passed straight on as the signal, so the owner cannot tell a typed page
    // from a button press.
    connect(m_fetchTimer, &QTimer::timeout, this, &PagingFooter::fetchRequested);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    m_summary = new QLabel(this);
    m_summary->setObjectName(QStringLiteral("pagingSummary"));
    m_summary->setTextFormat(Qt::PlainText);
    m_previous = new PlainButton(ListPaging::label(ListPaging::Direction::previous), pageButton, this);
    m_previous->setObjectName(QStringLiteral("previousPage"));
    m_next = new PlainButton(ListPaging::label(ListPaging::Direction::next), pageButton, this);
    m_next->setObjectName(QStringLiteral("nextPage"));
    m_field = new QLineEdit(this);
    m_field->setObjectName(QStringLiteral("pageField"));
    m_field->setPlaceholderText(QStringLiteral("页码"));
    m_field->setAccessibleName(QStringLiteral("页码"));
    m_field->setAlignment(Qt::AlignCenter);
    m_field->setFixedSize(fieldSize);
    row->addStretch(1);
    row->addWidget(m_summary);
    row->addSpacing(6);
    row->addWidget(m_previous);
    row->addWidget(m_field);
    row->addWidget(m_next);

    connect(m_previous, &QPushButton::clicked, this, [this] { changPage(ListPaging::Direction::previous); });
    connect(m_next, &QPushButton::clicked, this, [this] { changPage(ListPaging::Direction::next); });
    // Only the user's edits: the field's own updates below run nothing.
    connect(m_field, &QLineEdit::textEdited, this, [this](const QString& text) {
        // The text is copied into the lambda, as the signal's reference is no longer valid when
        // the timer fires. Passing this as context drops the call if the footer is destroyed
        // first.
        QTimer::singleShot(m_editDelayMs, this, [this, text] { setPageNum(text); });
    });
    showField(QStringLiteral("1"));
    refresh();
}

// The edit delay applies from the next edit on, whereas a new interval also affects a fetch timer
// that is already running.
void PagingFooter::setDelays(int editMs, int fetchMs)
{
    m_editDelayMs = editMs;
    m_fetchTimer->setInterval(fetchMs);
}

void PagingFooter::setLook(const Look& look)
{
    m_summary->setStyleSheet(Style::text(12, look.text));
    for (PlainButton* button : {m_previous, m_next})
        button->setColors(look.buttonFill, look.buttonText);
    m_field->setStyleSheet(Style::lineEdit(
        {.background = look.fieldFill, .border = look.fieldBorder, .text = look.fieldText, .radius = 4, .padding = 4}));
}

// Changes the summary only; the page field keeps its text.
void PagingFooter::setTotal(qint64 total)
{
    m_paging.setTotal(total);
    refresh();
}

// Emits no fetchRequested, so a caller who wants the first page has to load it.
void PagingFooter::reset()
{
    m_paging.reset();
    showField(QStringLiteral("1"));
    refresh();
}

QString PagingFooter::summaryText() const
{
    return m_summary->text();
}

bool PagingFooter::fetchPending() const
{
    return m_fetchTimer->isActive();
}

void PagingFooter::changPage(ListPaging::Direction direction)
{
    // The page shown is the one m_paging settled on, so its limits, not the button, decide the
    // result.
    showField(QString::number(m_paging.changPage(direction)));
    refresh();
    Q_EMIT fetchRequested();
}

void PagingFooter::setPageNum(const QString& text)
{
    const ListPaging::PageNum result = m_paging.setPageNum(text);
    // Starting a running timer restarts it. With a fetch delay of 500 ms, entries accepted at 0
    // and 300 ms lead to one signal, at 800 ms.
    if (result.fetch)
        m_fetchTimer->start();
    // The field is rewritten even when no fetch is due, so it shows what m_paging made of the
    // entry.
    showField(result.field);
    refresh();
}

void PagingFooter::showField(const QString& text)
{
    // Also moves the cursor to the end of the text.
    m_field->setText(text);
}

void PagingFooter::refresh()
{
    m_summary->setText(m_paging.footerText());
    // Set along with the text, so that screen readers announce the current numbers.
    m_summary->setAccessibleName(m_summary->text());
}
