/*
 * Builds a confirmation dialog on a DialogFrame card and turns its buttons into an answer. The
 * constructor makes the parts and lays them out in one of three arrangements, each ending m_column
 * with a stretch that addContent() relies on. A press goes through confirm() or cancel() to
 * answer(), which emits answered(). After closeOnAnswer() it also closes the dialog: at once on
 * cancel, and on confirm when the action, run by runConfirm(), has finished without an exception.
 * While that action runs, m_confirming turns further confirm presses away.
 */
#include "ui/widgets/confirm_dialog.h"

#include "core/helpers/throttle.h"
#include "core/log/log.h"
#include "ui/tasks/run_for.h"
#include "ui/widgets/accent_button.h"
#include "ui/widgets/dialog_card.h"
#include "ui/widgets/keyboard_hold.h"
#include "ui/widgets/plain_button.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <exception>

namespace {

// Stacked
constexpr int stackedMargin = 20;
constexpr int stackedTextGap = 26;
constexpr int stackedButtonGap = 20;
// Banded
constexpr int titleBandHeight = 35;
constexpr int textBandHeight = 70;
constexpr int buttonBandHeight = 40;
// Centred
constexpr int centredGap = 20;

constexpr int closedByCancel = 0;
constexpr int closedByConfirm = 1;

} // namespace

ConfirmDialog::ConfirmDialog(QWidget* parent, const ConfirmLook& look, const ConfirmTexts& texts)
    : DialogFrame(parent, look.card, look.cornerRadius)
    , m_look(look)
{
    // The parts must exist before an arrangement places them.
    buildParts(texts);
    switch (m_look.arrangement) {
    case ConfirmArrangement::Stacked:
        arrangeStacked();
        break;
    case ConfirmArrangement::Banded:
        arrangeBanded();
        break;
    case ConfirmArrangement::Centred:
        arrangeCentred();
        break;
    }
    // The frame's int result becomes a yes or no here: 0 is false, anything else counts as
    // confirmed.
    connect(this, &DialogFrame::finished, this, [this](int result) { Q_EMIT finished(result != closedByCancel); });
}

void ConfirmDialog::buildParts(const ConfirmTexts& texts)
{
    // An empty title, like an empty cancel text below, leaves its part out; later code tests
    // m_title and m_cancel for null.
    if (!texts.title.isEmpty()) {
        m_title = new QLabel(texts.title, card());
        m_title->setObjectName(QStringLiteral("title"));
    }
    m_text = new QLabel(texts.text, card());
    m_text->setObjectName(QStringLiteral("text"));
    m_text->setAlignment(Qt::AlignCenter);
    m_text->setWordWrap(true);

    m_row = new QWidget(card());
    if (!texts.cancel.isEmpty()) {
        m_cancel = new PlainButton(texts.cancel, m_look.cancel, m_row);
        m_cancel->setObjectName(QStringLiteral("cancel"));
        connect(m_cancel, &QPushButton::clicked, this, &ConfirmDialog::cancel);
    }
    m_confirm = new AccentButton(texts.confirm, m_look.confirm, m_row);
    m_confirm->setObjectName(QStringLiteral("confirm"));
    connect(m_confirm, &QPushButton::clicked, this, &ConfirmDialog::confirm);
    // Escape is "cancel"; a one-button dialog's only button is its way out.
    keyboardHold()->setEscapeButton(m_cancel ? static_cast<QPushButton*>(m_cancel) : m_confirm);
}

void ConfirmDialog::arrangeStacked()
{
    auto* row = new QHBoxLayout(m_row);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(stackedButtonGap);
    row->addStretch(1);
    if (m_cancel)
        row->addWidget(m_cancel);
    row->addWidget(m_confirm);
    row->addStretch(1);

    m_column = new QVBoxLayout(card());
    m_column->setContentsMargins(stackedMargin, stackedMargin, stackedMargin, 0);
    m_column->setSpacing(0);
    if (m_title)
        m_column->addWidget(m_title);
    m_column->addWidget(m_text);
    m_column->addSpacing(stackedTextGap);
    m_column->addWidget(m_row);
    m_column->addStretch(1);
}

// The bands take 35 + 70 + 40 = 145 px, so on a card 160 px high the closing stretch gets the last
// 15. Without a title the text band moves up to the card's top.
void ConfirmDialog::arrangeBanded()
{
    const int width = m_look.card.width();
    if (m_title) {
        m_title->setFixedSize(width, titleBandHeight);
        m_title->setAlignment(Qt::AlignHCenter | Qt::AlignBottom);
    }
    m_text->setFixedSize(width, textBandHeight);
    m_row->setFixedSize(width, buttonBandHeight);
    auto* row = new QHBoxLayout(m_row);
    row->setContentsMargins(0, 0, 0, 0);
    if (m_cancel)
        row->addWidget(m_cancel, 0, Qt::AlignVCenter);
    // Pushes the two buttons to opposite ends. A lone confirm button goes to the right unless it
    // fills the row.
    row->addStretch(1);
    row->addWidget(m_confirm, 0, Qt::AlignVCenter);

    m_column = new QVBoxLayout(card());
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);
    if (m_title)
        m_column->addWidget(m_title);
    m_column->addWidget(m_text);
    m_column->addWidget(m_row);
    m_column->addStretch(1);
}

void ConfirmDialog::arrangeCentred()
{
    auto* row = new QHBoxLayout(m_row);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(centredGap);
    if (m_cancel)
        row->addWidget(m_cancel);
    row->addWidget(m_confirm);

    m_column = new QVBoxLayout(card());
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(centredGap);
    // Equal stretches at the top and the bottom keep the whole group in the middle of the card's
    // height.
    m_column->addStretch(1);
    if (m_title)
        m_column->addWidget(m_title, 0, Qt::AlignHCenter);
    // A positive textWidth fixes where the text wraps; otherwise the label may use the column's
    // full width.
    if (m_look.textWidth > 0) {
        m_text->setFixedWidth(m_look.textWidth);
        m_column->addWidget(m_text, 0, Qt::AlignHCenter);
    } else {
        m_column->addWidget(m_text);
    }
    m_column->addWidget(m_row, 0, Qt::AlignHCenter);
    m_column->addStretch(1);
}

// Puts the widget below the buttons. With title, text, row and stretch the count is 4, so it goes
// in at index 3 and the stretch moves to 4; a further widget lands under the first.
void ConfirmDialog::addContent(QWidget* widget, Qt::Alignment alignment)
{
    widget->setParent(card());
    // The closing stretch stays last.
    m_column->insertWidget(m_column->count() - 1, widget, 0, alignment);
}

// Without this call an answer is only emitted and the owner has to close the dialog. An empty
// action makes confirm close it straight away.
void ConfirmDialog::closeOnAnswer(ConfirmAction action)
{
    m_closesOnAnswer = true;
    m_action = std::move(action);
}

void ConfirmDialog::throttleConfirm(int lockMs)
{
    // Zero or less means no throttle: confirm() then answers directly.
    m_throttleMs = lockMs;
}

void ConfirmDialog::confirm()
{
    // The action is running: another press neither starts it again nor
    // takes the shared throttle from others.
    if (m_confirming)
        return;
    if (m_throttleMs <= 0) {
        answer(true);
        return;
    }
    // The callback holds a guarded pointer, not `this`, so it does nothing if the dialog is gone
    // by the time it runs.
    const QPointer<ConfirmDialog> self(this);
    throttle(
        [self] {
            if (self)
                self->answer(true);
        },
        m_throttleMs);
}

// Neither the throttle nor a running action holds this back.
void ConfirmDialog::cancel()
{
    answer(false);
}

void ConfirmDialog::answer(bool confirmed)
{
    // Has to be tested first after the emit: if the dialog was deleted there, even reading
    // m_closesOnAnswer would touch freed memory.
    const QPointer<ConfirmDialog> self(this);
    Q_EMIT answered(confirmed);
    // The owner may have removed the dialog on its answer.
    if (!self || !m_closesOnAnswer)
        return;
    if (!confirmed) {
        close(closedByCancel);
        return;
    }
    // Set before runFor(), since runConfirm() may finish and clear it within that call. With no
    // action it stays false, as that path never clears it.
    m_confirming = bool(m_action);
    const QString prefix = QString::fromLatin1(metaObject()->className()) + QStringLiteral(" confirm err: ");
    runFor(this, prefix, [this, prefix, action = m_action](TaskLife life) { return runConfirm(life, prefix, action); });
}

// The prefix and the action are taken by value: both are still used after the wait, when the
// dialog may no longer exist.
QCoro::Task<void> ConfirmDialog::runConfirm(TaskLife life, QString prefix, ConfirmAction action)
{
    if (!action) {
        close(closedByConfirm);
        co_return;
    }
    // A failing action is an answer here, not a fault: the dialog stays open
    // for another try, so the failure is caught at the wait itself.
    bool done = false;
    try {
        const QCoro::Task<void> running = action();
        co_await running;
        // Reached only when the wait did not throw, so it alone tells success from failure below.
        done = true;
    } catch (const std::exception& error) {
        Log::error(prefix + QString::fromUtf8(error.what()));
    } catch (...) {
        Log::error(prefix + QStringLiteral("unknown"));
    }
    if (!life.alive())
        co_return;
    // Cleared after a failure too; otherwise the dialog would stay open with a dead confirm
    // button.
    m_confirming = false;
    if (done)
        close(closedByConfirm);
}

void ConfirmDialog::setColors(const ConfirmColors& colors)
{
    // Kept because a later setTextPixelSize() rebuilds the style sheets from them.
    m_colors = colors;
    card()->setColor(colors.card);
    if (m_cancel)
        m_cancel->setColors(colors.cancelBackground, colors.cancelText);
    styleTexts();
}

void ConfirmDialog::setTextPixelSize(int pixelSize)
{
    if (m_look.textPixelSize == pixelSize)
        return;
    // Changes this dialog's own copy of the look; the title keeps its size.
    m_look.textPixelSize = pixelSize;
    styleTexts();
}

void ConfirmDialog::styleTexts()
{
    if (m_title)
        m_title->setStyleSheet(Style::text(m_look.titlePixelSize, m_colors.title, m_look.titleWeight));
    m_text->setStyleSheet(Style::text(m_look.textPixelSize, m_colors.text));
}
