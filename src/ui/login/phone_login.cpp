/*
 * Builds the SMS login form and carries one login from the click to the owner's callback. The
 * constructor assembles the widgets, restores the stored automatic-login choice and starts loading
 * the protocol addresses. A click on the login button runs handleLogin, which reads phone and code
 * from the field widget, sends them and passes an accepted answer through completeLogin to
 * m_tryLogin. Both coroutines ask their TaskLife after the wait, because the form may be gone by
 * then.
 */
#include "ui/login/phone_login.h"

#include "core/log/log.h"
#include "core/login/new_user_gift.h"
#include "core/login/phone_validation.h"
#include "core/login/protocol_urls.h"
#include "core/state/global_notify.h"
#include "core/state/preference_keys.h"
#include "core/state/preference_store.h"
#include "net/api/api_answer.h"
#include "net/api/api_login.h"
#include "net/request/request_layer.h"
#include "ui/login/phone_code_fields.h"
#include "ui/login/protocol_row.h"
#include "ui/style/style.h"
#include "ui/style/style_colors.h"
#include "ui/style/theme_follower.h"
#include "ui/tasks/run_for.h"
#include "ui/widgets/accent_button.h"
#include "ui/widgets/global_toast.h"

#include <QCheckBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString loginErrPrefix = QStringLiteral("handleLogin err ");
// Goes both to the field widget and to checkcaptcha, so the two work under the same mode.
constexpr int phoneLoginMode = 0;
const ButtonShape submitShape{.size = Style::fieldSize, .radius = 4, .pixelSize = 16, .weight = 700};

} // namespace

PhoneLogin::PhoneLogin(std::function<void(QJsonObject)> tryLogin, QWidget* parent)
    : QWidget(parent)
    , m_tryLogin(std::move(tryLogin))
{
    setObjectName(QStringLiteral("phoneLogin"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(16);
    m_fields = new PhoneCodeFields(phoneLoginMode, this);
    m_fields->setOnSendTapped([] { Log::info(QStringLiteral("点击了发送验证码")); });
    layout->addWidget(m_fields);
    m_autoLoginBox = new QCheckBox(QStringLiteral("下次自动登录"), this);
    m_autoLoginBox->setObjectName(QStringLiteral("autoLogin"));
    m_autoLoginBox->setCursor(Qt::PointingHandCursor);
    layout->addWidget(m_autoLoginBox);
    m_loginButton = new AccentButton(QStringLiteral("登录"), submitShape, this, StyleColors::loginAccent);
    m_loginButton->setObjectName(QStringLiteral("loginButton"));
    layout->addWidget(m_loginButton);
    m_protocolRow = new ProtocolRow(this);
    layout->addWidget(m_protocolRow);
    layout->addStretch();

    connect(m_autoLoginBox, &QCheckBox::toggled, this, &PhoneLogin::onAutoLoginToggled);
    connect(m_loginButton, &QPushButton::clicked, this,
            [this] { runFor(this, loginErrPrefix, &PhoneLogin::handleLogin); });
    connect(m_protocolRow, &ProtocolRow::protocolTapped, this, &PhoneLogin::toProtocol);
    getSettings();
    runFor(this, QStringLiteral("intProtocol err "), &PhoneLogin::intProtocol);
    Style::followTheme(this, &PhoneLogin::applyTheme);
}

void PhoneLogin::getSettings()
{
    m_autoLogin = PreferenceStore::instance().boolean(PrefKey::isAutoLogin, false);
    // The box is already connected to onAutoLoginToggled. With a stored true, setChecked would
    // flip the fresh box and emit toggled, and the restored value would go to GlobalNotify as if
    // the user had just chosen it. As the signal is blocked, m_autoLogin has to be set directly
    // above.
    const QSignalBlocker quiet(m_autoLoginBox);
    m_autoLoginBox->setChecked(m_autoLogin);
}

QCoro::Task<void> PhoneLogin::intProtocol(TaskLife life)
{
    const ProtocolUrls urls = co_await loadProtocolUrls(RequestLayer::shared().config());
    // The row is a child of this form, so it may be touched only while the form lives.
    if (life.alive())
        m_protocolRow->setUrls(urls);
}

void PhoneLogin::applyTheme()
{
    const ThemeLogin& login = GlobalNotify::instance().theme().login;
    m_autoLoginBox->setStyleSheet(Style::checkBox(
        14, Style::themed(login.loginRightTabFontColor, StyleColors::mutedGrey), StyleColors::loginAccent));
}

// Reads the addresses from the row at the moment of the tap, so the ones set last are used. Any
// kind other than "p" counts as the user agreement.
void PhoneLogin::toProtocol(const QString& kind)
{
    const ProtocolUrls& urls = m_protocolRow->urls();
    openProtocolUrl(kind == QLatin1String("p") ? urls.privacy : urls.user);
}

void PhoneLogin::onAutoLoginToggled(bool checked)
{
    m_autoLogin = checked;
    GlobalNotify::instance().setAutoLogin(checked);
}

void PhoneLogin::setUserInfo()
{
    // Without the choice no automatic login may follow, whatever happens next.
    if (!m_autoLogin)
        PreferenceStore::instance().remove(PrefKey::uid);
}

QCoro::Task<void> PhoneLogin::handleLogin(TaskLife life)
{
    // Comes before the phone check, so the stored uid is dropped even when the number is then
    // refused.
    setUserInfo();
    // Kept in a local: completeLogin gets the number that was sent, even if the field is edited
    // during the wait.
    const QString phone = m_fields->phone();
    if (phone.isEmpty() || !validatePhoneNumber(phone)) {
        GlobalToast::showErrorToast(QStringLiteral("请输入正确的手机号"));
        co_return;
    }
    // One request at a time: a double click must not log in twice.
    m_loginButton->setEnabled(false);
    const QString code = m_fields->code();
    const QJsonObject answer = co_await api::checkcaptcha(phone, code, phoneLoginMode);
    // Closing the form during the request can destroy it, so no member may be used between the
    // wait and this check.
    if (!life.alive())
        co_return;
    // Done before the answer is sorted, so each outcome below leaves the button ready for another
    // try.
    m_loginButton->setEnabled(true);
    const ApiAnswer reply(answer);
    if (!reply.hasRet()) {
        // The request layer already showed and logged this failure.
        Log::error(loginErrPrefix + QStringLiteral("answer has no ret (already reported)"));
        co_return;
    }
    if (reply.accepted()) {
        completeLogin(phone, reply.body());
        co_return;
    }
    // A refused login carries its reason in ret.msg. Text is shown to the user; any other type, or
    // a missing msg, only goes to the log.
    const QJsonValue msg = reply.ret().value(QStringLiteral("msg"));
    if (!msg.isString()) {
        Log::error(loginErrPrefix + QStringLiteral("ret has no msg text"));
        co_return;
    }
    GlobalToast::showErrorToast(msg.toString());
}

void PhoneLogin::completeLogin(const QString& phone, const QJsonObject& body)
{
    // The gift is handled before m_tryLogin takes over, so whatever the callback starts comes
    // after it. An empty callback is skipped, since calling one would throw.
    storeNewUserGift(body, QStringLiteral("new user activity : "));
    Log::info(QStringLiteral("mobile login ") + phone,
              {.isFlowReport = true, .flowCode = codeEvent(QStringLiteral("LOGIN_2"))});
    if (m_tryLogin)
        m_tryLogin(body);
}
