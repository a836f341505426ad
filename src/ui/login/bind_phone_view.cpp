/*
 * Collects a phone number and code through PhoneCodeFields and sends them in a coroutine started
 * by the button. bindPhoneNumber() checks the input first, each failed check ending with its own
 * toast, then locks the button while checkcaptcha runs. Once the view is known to be alive the
 * button is released, and only an accepted answer leads to the success toast and to
 * storeNewUserGift().
 */
#include "ui/login/bind_phone_view.h"

#include "core/log/log.h"
#include "core/login/new_user_gift.h"
#include "core/login/phone_validation.h"
#include "core/state/global_notify.h"
#include "net/api/api_answer.h"
#include "net/api/api_login.h"
#include "ui/login/phone_code_fields.h"
#include "ui/style/style.h"
#include "ui/style/style_colors.h"
#include "ui/style/theme_follower.h"
#include "ui/tasks/run_for.h"
#include "ui/widgets/accent_button.h"
#include "ui/widgets/global_toast.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The fields send this mode when they ask for a code and bindPhoneNumber() sends it when the code
// is checked, so both calls agree.
constexpr int bindMode = 1;
const ButtonShape submitShape{.size = Style::fieldSize, .radius = 4, .pixelSize = 16, .weight = 700};

} // namespace

BindPhoneView::BindPhoneView(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("bindPhoneView"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(16);
    m_title = new QLabel(QStringLiteral("还差最后一步，绑定手机！"), this);
    m_title->setObjectName(QStringLiteral("bindTitle"));
    layout->addWidget(m_title);
    m_fields = new PhoneCodeFields(bindMode, this);
    layout->addWidget(m_fields);
    m_bindButton = new AccentButton(QStringLiteral("绑定"), submitShape, this, StyleColors::loginAccent);
    m_bindButton->setObjectName(QStringLiteral("bindButton"));
    layout->addWidget(m_bindButton);
    connect(m_bindButton, &QPushButton::clicked, this,
            [this] { runFor(this, QStringLiteral("bindPhoneNumber err "), &BindPhoneView::bindPhoneNumber); });
    Style::followTheme(this, &BindPhoneView::applyTheme);
}

void BindPhoneView::applyTheme()
{
    const ThemeLogin& login = GlobalNotify::instance().theme().login;
    m_title->setStyleSheet(Style::text(16, Style::themed(login.fontNormal, Qt::white)));
}

QCoro::Task<void> BindPhoneView::bindPhoneNumber(TaskLife life)
{
    const QString phone = m_fields->phone();
    const QString code = m_fields->code();
    // The order decides which toast is shown: a malformed number with no code yet gets the toast
    // about the missing code, since the number's form is checked last.
    if (phone.isEmpty()) {
        GlobalToast::showErrorToast(QStringLiteral("请输入手机号"));
        co_return;
    }
    if (code.isEmpty()) {
        GlobalToast::showErrorToast(QStringLiteral("请输入验证码"));
        co_return;
    }
    if (!validatePhoneNumber(phone)) {
        GlobalToast::showErrorToast(QStringLiteral("请输入正确的手机号"));
        co_return;
    }
    // One request at a time: a double click must not bind twice.
    m_bindButton->setEnabled(false);
    const QJsonObject answer = co_await api::checkcaptcha(phone, code, bindMode);
    // The view can go away while the request runs, so its members, m_bindButton included, are out
    // of bounds until this check.
    if (!life.alive())
        co_return;
    // Released before the answer is judged, so a refused code can be corrected and sent again.
    m_bindButton->setEnabled(true);
    const ApiAnswer reply(answer);
    // Any other answer was already shown by the request layer.
    if (!reply.accepted())
        co_return;
    GlobalToast::showSuccessToast(QStringLiteral("手机号绑定成功"));
    Log::info(QStringLiteral("二维码扫码成功, 绑定手机号成功 ") + phone);
    storeNewUserGift(reply.body(), QStringLiteral("newuser activity prize: "));
}
