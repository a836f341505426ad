/*
 * Runs a dialog that sends a typed code to the server and closes when the answer accepts it. The
 * button and the Return key both lead to handleExchange, which lets one request run at a time and
 * starts exchange as a task tied to the dialog's life. Both the cross and an accepted code go
 * through closeWith, which lowers the shared open flag before closing. open raises that flag and
 * reuses a dialog that is still up.
 */
#include "ui/exchange/exchange_code.h"

#include "core/state/global_notify.h"
#include "net/api/api_account.h"
#include "net/api/api_answer.h"
#include "ui/home/frame_link.h"
#include "ui/style/field_style.h"
#include "ui/style/readable_color.h"
#include "ui/style/style.h"
#include "ui/style/style_colors.h"
#include "ui/style/theme_follower.h"
#include "ui/tasks/run_for.h"
#include "ui/widgets/accent_button.h"
#include "ui/widgets/close_cross.h"
#include "ui/widgets/dialog_card.h"
#include "ui/widgets/dialog_closer.h"
#include "ui/widgets/global_toast.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

constexpr int crossSize = 16;
constexpr QSize fieldSize{320, 40};
// Results passed to close: 0 when the user leaves with the cross, 1 after an accepted code.
constexpr int dismissed = 0;
constexpr int redeemed = 1;
const ButtonShape confirmShape{.size = {100, 40}, .radius = 6, .pixelSize = 14, .weight = 400};

void setFlag(bool open)
{
    GlobalNotify::instance().setExchangeCodeDialogShow(open);
}

} // namespace

ExchangeCode* ExchangeCode::open(QWidget* host, FrameLink* frame)
{
    QWidget* window = host->window();
    for (ExchangeCode* shown : window->findChildren<ExchangeCode*>()) {
        // A dialog on its way out can still be a child of the window, so it is passed over and a
        // fresh one is built.
        if (!shown->isClosing())
            return shown;
    }
    auto* dialog = new ExchangeCode(window);
    setFlag(true);
    // Without a frame the dialog still opens, but it is not registered as the shared one.
    if (frame)
        frame->openSharedDialog(SharedDialog::ExchangeCode, dialog);
    dialog->show();
    dialog->raise();
    return dialog;
}

ExchangeCode::ExchangeCode(QWidget* window)
    : DialogFrame(window, cardSize, cornerRadius)
{
    setObjectName(QStringLiteral("exchangeCode"));
    build();
    // Closed in any way (the logout's closer included), the flag is down.
    connect(this, &DialogFrame::finished, this, [] { setFlag(false); });
    // applyTheme dereferences the title, cross and field, so build must have run first.
    Style::followTheme(this, &ExchangeCode::applyTheme);
}

void ExchangeCode::build()
{
    m_field = new QLineEdit(card());
    m_field->setObjectName(QStringLiteral("code"));
    m_field->setPlaceholderText(QStringLiteral("请输入兑换码兑换金币/时长"));
    m_field->setAccessibleName(QStringLiteral("兑换码"));
    m_field->setMaxLength(maxCodeLength);
    m_field->setFixedSize(fieldSize);
    connect(m_field, &QLineEdit::returnPressed, this, &ExchangeCode::handleExchange);
    m_confirm = new AccentButton(QStringLiteral("确认兑换"), confirmShape, card());
    m_confirm->setObjectName(QStringLiteral("confirm"));
    connect(m_confirm, &QPushButton::clicked, this, &ExchangeCode::handleExchange);

    auto* column = new QVBoxLayout(card());
    column->setContentsMargins(20, 20, 20, 32);
    column->setSpacing(0);
    column->addWidget(titleRow());
    // Takes the spare height, which keeps the title at the top and the field and button at the
    // lower edge.
    column->addStretch(1);
    column->addWidget(m_field, 0, Qt::AlignHCenter);
    column->addSpacing(24);
    column->addWidget(m_confirm, 0, Qt::AlignHCenter);
}

QWidget* ExchangeCode::titleRow()
{
    auto* row = new QWidget(card());
    m_title = new QLabel(QStringLiteral("兑换码"), row);
    m_title->setObjectName(QStringLiteral("title"));
    m_title->setAlignment(Qt::AlignCenter);
    m_close = new CloseCross(row, crossSize);
    connect(m_close, &CloseCross::clicked, this, &ExchangeCode::closeExchange);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    // As wide as the cross on the left, so the title stays centred.
    layout->addSpacing(crossSize);
    layout->addWidget(m_title, 1);
    layout->addWidget(m_close, 0, Qt::AlignVCenter);
    return row;
}

void ExchangeCode::handleExchange()
{
    // Return and the button can both fire while an answer is pending; the second call ends here
    // and the code is sent once.
    if (m_sending)
        return;
    const QString code = m_field->text();
    // Tested before m_sending is set, since returning after that would leave the dialog locked
    // with no request running.
    if (code.isEmpty()) {
        GlobalToast::showWarningToast();
        return;
    }
    m_sending = true;
    // The code is copied into the task, so editing the field during the request does not change
    // what is sent.
    runFor(this, QStringLiteral("handleExchange err "), [this, code](TaskLife life) { return exchange(life, code); });
}

// Takes its arguments by value because they must outlive the caller, which returns while the
// coroutine is suspended.
QCoro::Task<void> ExchangeCode::exchange(TaskLife life, QString code)
{
    const QJsonObject body{{QStringLiteral("cdkey"), code}};
    const QJsonObject answer = co_await api::cdkey(body);
    // The dialog may have been destroyed during the wait, so no member may be touched before this
    // test.
    if (!life.alive())
        co_return;
    // Released before the answer is judged, so that after a refusal the button works again.
    m_sending = false;
    // A refusal has been shown by the request layer; the code stays for another try.
    if (ApiAnswer(answer).accepted())
        closeWith(redeemed);
}

void ExchangeCode::closeExchange()
{
    closeWith(dismissed);
}

void ExchangeCode::closeWith(int result)
{
    // Lowered here at once, without waiting for the finished signal; the handler on that signal
    // covers the ways of closing that bypass this method, and setting false twice gives the same
    // state.
    setFlag(false);
    close(result);
}

void ExchangeCode::applyTheme()
{
    const Theme& theme = GlobalNotify::instance().theme();
    const QColor box = Style::themed(theme.exchangeDialog.bgColor, StyleColors::night);
    const QColor text = Style::themed(theme.fontNormal, Qt::white);
    // With no colour in the theme the field is transparent and the card's own colour shows
    // through.
    const QColor fieldFill = Style::themed(theme.exchangeDialog.inputBg, Qt::transparent);
    card()->setColor(box);
    m_title->setStyleSheet(Style::text(16, text, 700));
    m_close->setColor(text);
    m_field->setStyleSheet(Style::lineEdit({.background = fieldFill,
                                            .border = theme.exchangeDialog.inputBorder,
                                            .text = text,
                                            .radius = 6,
                                            .padding = 12}));
    // The hint reads on the box in either skin. Polish first: a later first
    // polish would put the style sheet's own placeholder colour over this one.
    m_field->ensurePolished();
    // Works on a copy of the polished palette, so that roles other than the placeholder keep their
    // colours.
    QPalette palette = m_field->palette();
    palette.setColor(QPalette::PlaceholderText,
                     Style::readableOn(StyleColors::slateGrey, Style::laidOver(fieldFill, box)));
    // The hint colour was chosen against the fill laid over the card, not the fill alone: a
    // transparent fill has no colour of its own to read against.
    m_field->setPalette(palette);
}
