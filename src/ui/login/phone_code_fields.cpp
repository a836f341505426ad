/*
 * Holds the phone field, the code field with its send control, and a hint, and runs the request
 * for a code. A tap on the control starts getPhoneCode(); an accepted answer starts m_countdown,
 * whose changed() signal drives refresh(). From there the countdown is the one source for the
 * control's text and look and for the hint's visibility. The owner gives the mode to the
 * constructor, which is sent with the request, and reads the input through phone() and code().
 */
#include "ui/login/phone_code_fields.h"

#include "core/log/log.h"
#include "core/login/phone_validation.h"
#include "core/login/sms_countdown.h"
#include "core/state/global_notify.h"
#include "net/api/api_answer.h"
#include "net/api/api_login.h"
#include "ui/login/tap_label.h"
#include "ui/style/field_style.h"
#include "ui/style/style.h"
#include "ui/style/style_colors.h"
#include "ui/style/surface_style.h"
#include "ui/style/theme_follower.h"
#include "ui/tasks/run_for.h"
#include "ui/widgets/global_toast.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

PhoneCodeFields::PhoneCodeFields(int mode, QWidget* parent)
    : QWidget(parent)
    , m_mode(mode)
{
    // Created first, as styleSendControl() and refresh() read it further down.
    m_countdown = new SmsCountdown(this);
    m_countdown->setObjectName(QStringLiteral("smsCountdown"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(16);
    m_phone = buildField(QStringLiteral("手机号"), phoneMaxLength, QStringLiteral("phoneField"));
    m_phone->setFixedSize(Style::fieldSize);
    layout->addWidget(m_phone);
    m_codeRow = buildCodeRow();
    layout->addWidget(m_codeRow);
    m_hint = new QLabel(QStringLiteral("若未收到验证码，请使用微信扫码登录或5分钟后再试。"), this);
    m_hint->setObjectName(QStringLiteral("codeHint"));
    m_hint->setStyleSheet(Style::text(13, StyleColors::mutedGrey));
    layout->addWidget(m_hint);
    connect(m_send, &TapLabel::tapped, this, [this] {
        // An optional hook, called on each tap before getPhoneCode() decides whether a running
        // countdown or a malformed number stops the request.
        if (m_onSendTapped)
            m_onSendTapped();
        runFor(this, QStringLiteral("getPhoneCode err "), &PhoneCodeFields::getPhoneCode);
    });
    connect(m_countdown, &SmsCountdown::changed, this, &PhoneCodeFields::refresh);
    // Gives the control its first look; refresh() restyles it only when the counting state differs
    // from the remembered one.
    styleSendControl();
    refresh();
    Style::followTheme(this, &PhoneCodeFields::applyTheme);
}

QLineEdit* PhoneCodeFields::buildField(const QString& hint, int maxLength, const QString& name)
{
    auto* field = new QLineEdit(this);
    field->setObjectName(name);
    field->setPlaceholderText(hint);
    field->setMaxLength(maxLength);
    // Only digits get in, whether typed or pasted.
    const QRegularExpression digits(QStringLiteral("[0-9]{0,%1}").arg(maxLength));
    // The field owns the validator. Its pattern starts at 0 digits, so an emptied field is still
    // valid; a maxLength of 6 gives [0-9]{0,6}.
    field->setValidator(new QRegularExpressionValidator(digits, field));
    field->setInputMethodHints(Qt::ImhDigitsOnly);
    return field;
}

QFrame* PhoneCodeFields::buildCodeRow()
{
    auto* row = new QFrame(this);
    row->setObjectName(QStringLiteral("codeRow"));
    row->setFixedSize(Style::fieldSize);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 8, 0);
    layout->setSpacing(8);
    m_code = buildField(QStringLiteral("验证码"), codeMaxLength, QStringLiteral("codeField"));
    m_code->setParent(row);
    m_divider = new QFrame(row);
    m_divider->setObjectName(QStringLiteral("codeDivider"));
    m_divider->setFixedSize(1, 20);
    m_send = new TapLabel(SmsCountdown::idleLabel(), row);
    m_send->setObjectName(QStringLiteral("sendCode"));
    // A fixed size keeps the code field's width steady while the text changes with the countdown.
    // The field gets at most the row's width less 105 px: the 80 here, the 1 px divider, two gaps
    // of 8 and the right margin of 8.
    m_send->setFixedSize(80, 20);
    m_send->setAlignment(Qt::AlignCenter);
    layout->addWidget(m_code, 1);
    layout->addWidget(m_divider);
    layout->addWidget(m_send);
    return row;
}

QString PhoneCodeFields::phone() const
{
    return m_phone->text();
}

QString PhoneCodeFields::code() const
{
    return m_code->text();
}

void PhoneCodeFields::applyTheme()
{
    const ThemeLogin& login = GlobalNotify::instance().theme().login;
    const QColor text = Style::themed(login.fontNormal, Qt::white);
    m_phone->setStyleSheet(Style::lineEdit({.background = Style::themed(login.loginRightInputBg, Qt::transparent),
                                            .border = login.loginRightInputBorder,
                                            .text = text,
                                            .radius = 4,
                                            .padding = 12}));
    m_codeRow->setStyleSheet(Style::inputFrame(m_codeRow->objectName(), login.loginRightInputBg,
                                               login.loginRightInputBorder, login.fontNormal));
    // The code sits inside the framed row, which draws its box.
    m_code->setStyleSheet(Style::lineEdit(
        {.background = Qt::transparent, .border = std::nullopt, .text = text, .radius = 0, .padding = 12}));
    const QColor quiet = Style::themed(login.loginRightTabFontColor, StyleColors::mutedGrey);
    for (QLineEdit* edit : {m_phone, m_code}) {
        // Polish first: a later first polish would put the style sheet's own
        // placeholder colour over this one.
        edit->ensurePolished();
        QPalette palette = edit->palette();
        palette.setColor(QPalette::PlaceholderText, quiet);
        edit->setPalette(palette);
    }
    m_divider->setStyleSheet(Style::roundFill(quiet));
}

void PhoneCodeFields::styleSendControl()
{
    // Remembers the state the look was made for, so that refresh() can compare.
    m_sendCounting = m_countdown->counting();
    m_send->setStyleSheet(Style::text(14, m_sendCounting ? StyleColors::mutedGrey : StyleColors::loginAccent));
    m_send->setCursor(m_sendCounting ? Qt::ArrowCursor : Qt::PointingHandCursor);
}

void PhoneCodeFields::refresh()
{
    // When the countdown begins, this is true against a remembered false and the control is
    // restyled; on the next tick both are true and the text alone changes; at the end they differ
    // once more.
    const bool counting = m_countdown->counting();
    m_send->setText(m_countdown->label());
    // The control's look changes when the countdown starts or ends, not on every tick.
    if (counting != m_sendCounting)
        styleSendControl();
    m_hint->setVisible(counting);
}

QCoro::Task<void> PhoneCodeFields::getPhoneCode(TaskLife life)
{
    // The control still takes taps while it looks inactive, so a tap during the countdown is
    // turned away here.
    if (m_countdown->counting())
        co_return;
    const QString phone = m_phone->text();
    if (phone.isEmpty() || !validatePhoneNumber(phone)) {
        GlobalToast::showErrorToast(QStringLiteral("请输入正确的手机号"));
        co_return;
    }
    // The countdown starts on an accepted answer alone, so after a failed one the control can be
    // tapped again at once.
    const QJsonObject answer = co_await api::getcaptcha(phone, m_mode);
    // The widget may be gone after the wait, and m_countdown, its child, with it.
    if (!life.alive())
        co_return;
    // Any other answer was already shown by the request layer.
    if (ApiAnswer(answer).accepted())
        m_countdown->begin();
}
