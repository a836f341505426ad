#include "ui/scenes/billing_chip.h"

#include "core/state/global_notify.h"
#include "core/state/names.h"
#include "ui/style/style.h"

namespace {

const QColor coinHue = QColor::fromRgba(0xFFFFA41C);
const QColor cardHue = QColor::fromRgba(0xFF3D8BFF);
constexpr int tintAlpha = 46;

bool isCoins(const QString& useType)
{
    return useType == QLatin1String("0");
}

} // namespace

QColor BillingChip::textColor(const QString& useType)
{
    // The hue itself is too pale for lettering on the light skin's white rows,
    // and the blue too dark on the dark skin's: each skin takes a shade of it
    // that reads at about 4:1 on the tinted label.
    const bool light = GlobalNotify::instance().themeMode() == THEME_MODE::LIGHT;
    if (isCoins(useType))
        return light ? QColor::fromRgba(0xFF8F5300) : coinHue;
    return light ? QColor::fromRgba(0xFF1A5FCC) : QColor::fromRgba(0xFF7DB3FF);
}

QString BillingChip::styleSheet(const QString& useType)
{
    QColor tint = isCoins(useType) ? coinHue : cardHue;
    tint.setAlpha(tintAlpha);
    return QStringLiteral("background: %1; color: %2; border-radius: 4px; padding: 0 5px;")
        .arg(Style::colorName(tint), Style::colorName(textColor(useType)));
}
