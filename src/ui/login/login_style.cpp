/*
 * Builds style sheet strings for the login panels from fixed colours and the theme's optional
 * ones, where an unset colour falls back to a given default.
 */
#include "ui/login/login_style.h"

namespace LoginStyle {

QColor accentBlue()
{
    // fromRgba() reads 0xAARRGGBB with the alpha, here FF for opaque.
    return QColor::fromRgba(0xFF2F6BFF);
}

QColor mutedGrey()
{
    return QColor::fromRgba(0xFF9B9FA8);
}

QColor squareGrey()
{
    return QColor::fromRgba(0xFFE5E6EB);
}

QString cssColor(const ThemeColor& color, const QColor& fallback)
{
    return color.value_or(fallback).name(QColor::HexArgb);
}

QString fieldCss(const ThemeLogin& login)
{
    // An unset border becomes none; a 1 px border in squareGrey() reads 1px solid #ffe5e6eb.
    const QString border = login.loginRightInputBorder
        ? QStringLiteral("%1px solid %2")
              .arg(login.loginRightInputBorder->width)
              .arg(login.loginRightInputBorder->color.name(QColor::HexArgb))
        : QStringLiteral("none");
    return QStringLiteral("background: %1; border: %2; border-radius: 4px; color: %3; font-size: 14px;")
        .arg(cssColor(login.loginRightInputBg, Qt::transparent), border,
             cssColor(login.fontNormal, Qt::white));
}

QString textCss(int pixelSize, const QColor& color, int weight)
{
    return QStringLiteral("color: %1; font-size: %2px; font-weight: %3; background: transparent;")
        .arg(color.name(QColor::HexArgb))
        .arg(pixelSize)
        .arg(weight);
}

QString buttonCss()
{
    // While pressed, the fill is the accent with its HSV value divided by 1.15: 255 drops to about
    // 222.
    return QStringLiteral("QPushButton { background: %1; color: #FFFFFFFF; font-size: 16px; font-weight: 700;"
                          " border: none; border-radius: 4px; }"
                          " QPushButton:pressed { background: %2; }")
        .arg(accentBlue().name(QColor::HexArgb), accentBlue().darker(115).name(QColor::HexArgb));
}

} // namespace LoginStyle
