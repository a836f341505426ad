#include "ui/scenes/billing_chip.h"

#include "core/state/global_notify.h"
#include "ui/style/style_colors.h"
#include "ui/style/surface_style.h"

namespace {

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
    const bool light = GlobalNotify::instance().skin() == Skin::light;
    if (isCoins(useType))
        return light ? StyleColors::coinGoldDeep : StyleColors::coinGold;
    return light ? StyleColors::cardBlueDeep : StyleColors::cardBlueBright;
}

QString BillingChip::styleSheet(const QString& useType)
{
    QColor tint = isCoins(useType) ? StyleColors::coinGold : StyleColors::cardBlue;
    tint.setAlpha(tintAlpha);
    return Style::chip(tint, textColor(useType));
}
