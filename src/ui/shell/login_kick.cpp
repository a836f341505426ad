/*
 * Sets up ConfirmDialog as a question with two buttons and translates its bool answer into a
 * KickChoice for the caller. Shape and texts come from local functions, as the base class needs
 * them before this constructor's body runs; the colours follow through applyTheme.
 */
#include "ui/shell/login_kick.h"

#include "core/codes/kick_choice.h"
#include "core/state/global_notify.h"
#include "ui/style/style_colors.h"
#include "ui/style/theme_follower.h"
#include "ui/widgets/accent_button.h"

namespace {

ConfirmLook look()
{
    // One shape serves both buttons, so they stay equal in size and rounding.
    const ButtonShape button{.size = {100, 36}, .radius = 8};
    return {
        .arrangement = ConfirmArrangement::Stacked,
        .card = Loginkick::cardSize,
        .cornerRadius = 8,
        .cancel = button,
        .confirm = button,
    };
}

ConfirmTexts texts()
{
    return {
        .text = QStringLiteral("检测到该用户已经在其他设备登录，继续登录会将其他设备登出，是否继续登录？"),
        .cancel = QStringLiteral("取消"),
        .confirm = QStringLiteral("登录"),
    };
}

} // namespace

Loginkick::Loginkick(QWidget* parent, std::function<void(KickChoice)> handleLoginKick)
    : ConfirmDialog(parent, look(), texts())
{
    setObjectName(QStringLiteral("loginKick"));
    confirmButton()->setObjectName(QStringLiteral("login"));
    // True becomes takeOver and false becomes cancel. The callback is moved into the slot and
    // lives as long as the connection; an empty one is skipped.
    connect(this, &ConfirmDialog::answered, this, [handleLoginKick = std::move(handleLoginKick)](bool takeOver) {
        if (handleLoginKick)
            handleLoginKick(takeOver ? KickChoice::takeOver : KickChoice::cancel);
    });
    Style::followTheme(this, &Loginkick::applyTheme);
}

void Loginkick::applyTheme()
{
    const Theme& theme = GlobalNotify::instance().theme();
    // Card and text follow the skin, while the cancel button's grey and black are fixed as a pair,
    // so its contrast does not change with the skin.
    setColors({
        .card = Style::themed(theme.identity.identityBg, StyleColors::night),
        .text = Style::themed(theme.fontNormal, Qt::white),
        .cancelBackground = StyleColors::kickCancelGrey,
        .cancelText = Qt::black,
    });
}
