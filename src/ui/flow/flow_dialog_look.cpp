/*
 * Builds the sizes and colours of the banded confirmation from one card size and one side margin.
 * The two look functions differ only in button width, and inset applies the same margin to the
 * live dialog, so look and inset belong together. Colours are worked out at each call from the
 * shared theme mode.
 */
#include "ui/flow/flow_dialog_look.h"

#include "core/state/global_notify.h"
#include "core/state/names.h"

#include <QLabel>
#include <QLayout>

namespace {

constexpr int sideMargin = 20;
constexpr int buttonHeight = 36;
constexpr int twoButtonWidth = 170;
// 400 - 2 * 20 = 360, the card's width between its side margins.
constexpr int wideButtonWidth = FlowDialogLook::cardSize.width() - 2 * sideMargin;

ConfirmLook bandedLook(const ButtonShape& cancel, const ButtonShape& confirm)
{
    return {
        .arrangement = ConfirmArrangement::Banded,
        .card = FlowDialogLook::cardSize,
        .cornerRadius = FlowDialogLook::cornerRadius,
        .cancel = cancel,
        .confirm = confirm,
        .textPixelSize = 14,
        .titlePixelSize = 16,
        .titleWeight = 800,
    };
}

ConfirmColors lightColors()
{
    return {
        .card = Qt::white,
        .title = QColor::fromRgba(0xFF131921),
        .text = QColor::fromRgba(0xFF333333),
        .cancelBackground = QColor::fromRgba(0xFFE5E5E5),
        .cancelText = QColor::fromRgba(0xFF1A1A1A),
    };
}

ConfirmColors themeColors(const ThemeHome& home)
{
    // The colours written as eight hex digits carry alpha first: 0x19FFFFFF is white at 25/255,
    // about 10 percent.
    return {
        .card = Style::themed(home.regionBg, QColor::fromRgba(0xFF262A32)),
        .title = Style::themed(home.text, Qt::white),
        .text = Style::themed(home.text_desc, QColor::fromRgba(0xA8FFFFFF)),
        .cancelBackground = Style::themed(home.text_bg, QColor::fromRgba(0x19FFFFFF)),
        .cancelText = Style::themed(home.text, Qt::white),
    };
}

} // namespace

namespace FlowDialogLook {

ConfirmLook twoButtons()
{
    // 170 - 20 / 2 = 160 per button, so two take 320 of the 360 between the margins and 40 stay
    // free in the middle.
    const ButtonShape button{.size = {twoButtonWidth - sideMargin / 2, buttonHeight}, .radius = 5};
    return bandedLook(button, button);
}

ConfirmLook oneButton()
{
    const ButtonShape wide{.size = {wideButtonWidth, buttonHeight}, .radius = 5};
    return bandedLook(wide, wide);
}

void inset(ConfirmDialog* dialog)
{
    dialog->textLabel()->setContentsMargins(sideMargin, 0, sideMargin, 0);
    // The row may have no layout, and then only the text is inset.
    if (QLayout* row = dialog->buttonRow()->layout())
        row->setContentsMargins(sideMargin, 0, sideMargin, 0);
}

bool lightMode()
{
    return GlobalNotify::instance().themeMode() == QLatin1String(THEME_MODE::LIGHT);
}

ConfirmColors colors()
{
    return lightMode() ? lightColors() : themeColors(GlobalNotify::instance().theme().home);
}

} // namespace FlowDialogLook
