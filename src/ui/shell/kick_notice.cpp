/*
 * Sets up ConfirmDialog as a notice with one way out: only a confirm text and a confirm shape are
 * given, and an answer runs the callback. The colours are kept apart in applyTheme, which is
 * handed to the theme follower once the dialog is set up.
 */
#include "ui/shell/kick_notice.h"

#include "core/state/global_notify.h"
#include "ui/style/style_colors.h"
#include "ui/style/theme_follower.h"
#include "ui/widgets/accent_button.h"

namespace {

ConfirmLook look()
{
    return {
        .arrangement = ConfirmArrangement::Stacked,
        .card = Notice::cardSize,
        .cornerRadius = 8,
        .confirm = {.size = {100, 36}, .radius = 8},
    };
}

} // namespace

Notice::Notice(QWidget* parent, std::function<void()> backByKick)
    : ConfirmDialog(parent, look(),
                    {.text = QStringLiteral("该账号已在其他设备登录"), .confirm = QStringLiteral("知道了")})
{
    setObjectName(QStringLiteral("kickNotice"));
    confirmButton()->setObjectName(QStringLiteral("ok"));
    // The slot takes no parameter, so the bool that the signal carries is dropped.
    connect(this, &ConfirmDialog::answered, this, [backByKick = std::move(backByKick)] {
        if (backByKick)
            backByKick();
    });
    Style::followTheme(this, &Notice::applyTheme);
}

void Notice::applyTheme()
{
    const Theme& theme = GlobalNotify::instance().theme();
    setColors({
        .card = Style::themed(theme.identity.identityBg, StyleColors::night),
        .text = Style::themed(theme.fontNormal, Qt::white),
    });
}
