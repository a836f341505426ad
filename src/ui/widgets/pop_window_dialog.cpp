#include "ui/widgets/pop_window_dialog.h"

#include "core/state/global_notify.h"
#include "core/state/names.h"
#include "ui/style/theme_follower.h"

#include <QLabel>

namespace {

ConfirmLook look()
{
    const ButtonShape button{.size = {170, 36}, .radius = 5};
    return {
        .arrangement = ConfirmArrangement::Banded,
        .card = PopWindowDialog::cardSize,
        .cornerRadius = PopWindowDialog::cornerRadius,
        .cancel = button,
        .confirm = button,
        .textPixelSize = 14,
        .titlePixelSize = 16,
        .titleWeight = 800,
    };
}

QColor bodyGrey()
{
    return QColor::fromRgba(0xFF999999);
}

// Fixed colours of the light look, whatever the current theme says.
ConfirmColors lightColors()
{
    return {
        .card = QColor::fromRgba(0xFFF5F6F7),
        .title = QColor::fromRgba(0xFF333333),
        .text = bodyGrey(),
        .cancelBackground = QColor::fromRgba(0xFFE5E5E5),
        .cancelText = QColor::fromRgba(0xFF1A1A1A),
    };
}

ConfirmColors themeColors(const ThemeHome& home)
{
    return {
        .card = Style::themed(home.regionBg, QColor::fromRgba(0xFF262A32)),
        .title = Style::themed(home.text, Qt::white),
        .text = bodyGrey(),
        .cancelBackground = Style::themed(home.text_bg, QColor::fromRgba(0x19FFFFFF)),
        .cancelText = Style::themed(home.text, Qt::white),
    };
}

} // namespace

PopWindowDialog* PopWindowDialog::open(QWidget* window, QString title, QString body, ConfirmAction confirm,
                                       QString themeMode)
{
    auto* dialog = new PopWindowDialog(window, title, body, std::move(confirm), std::move(themeMode));
    dialog->show();
    dialog->raise();
    return dialog;
}

PopWindowDialog::PopWindowDialog(QWidget* window, const QString& title, const QString& body,
                                 ConfirmAction confirm, QString themeMode)
    : ConfirmDialog(window, look(),
                    {.title = title, .text = body, .cancel = QStringLiteral("取消"), .confirm = QStringLiteral("确定")})
    , m_themeMode(std::move(themeMode))
{
    setObjectName(QStringLiteral("popWindowDialog"));
    textLabel()->setObjectName(QStringLiteral("body"));
    throttleConfirm(confirmLockMs);
    closeOnAnswer(std::move(confirm));
    Style::followTheme(this, &PopWindowDialog::applyTheme);
}

void PopWindowDialog::endFlowFn()
{
    confirm();
}

void PopWindowDialog::applyTheme()
{
    setColors(m_themeMode == QLatin1String(THEME_MODE::LIGHT) ? lightColors()
                                                              : themeColors(GlobalNotify::instance().theme().home));
}
