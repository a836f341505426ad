/*
 * Supplies the measurements and colours that give a ConfirmDialog its banded look. The three look
 * functions differ only in the button width they pass to one shared builder. Both colour functions
 * start from the same light or theme palette, and the second then overrides parts of it. Nothing
 * is kept between calls, so a dialog must ask for its colours again after a skin change.
 */
#include "ui/widgets/banded_dialog_look.h"

#include "core/state/global_notify.h"
#include "ui/style/style.h"
#include "ui/style/style_colors.h"

#include <QLabel>
#include <QLayout>

namespace {

constexpr int sideMargin = 20;
constexpr int buttonHeight = 36;
constexpr int edgeToEdgeButtonWidth = 170;
// 170 - 20 / 2 = 160: two such buttons and both side margins take 360 of the card's 400 px, which
// leaves 40 px between the buttons.
constexpr int insetButtonWidth = edgeToEdgeButtonWidth - sideMargin / 2;
constexpr int wideButtonWidth = BandedDialogLook::cardSize.width() - 2 * sideMargin;

ConfirmLook bandedLook(int buttonWidth)
{
    const ButtonShape button{.size = {buttonWidth, buttonHeight}, .radius = 5};
    return {
        .arrangement = ConfirmArrangement::Banded,
        .card = BandedDialogLook::cardSize,
        .cornerRadius = BandedDialogLook::cornerRadius,
        .cancel = button,
        .confirm = button,
        .textPixelSize = 14,
        .titlePixelSize = 16,
        .titleWeight = 800,
    };
}

ConfirmColors lightColors()
{
    return {
        .card = Qt::white,
        .title = StyleColors::night,
        .text = StyleColors::charcoal,
        .cancelBackground = StyleColors::cancelGrey,
        .cancelText = StyleColors::nearBlack,
    };
}

ConfirmColors themeColors(const ThemeHome& home)
{
    return {
        .card = Style::themed(home.regionBg, StyleColors::darkPanel),
        .title = Style::themed(home.text, Qt::white),
        .text = Style::themed(home.text_desc, StyleColors::dimWhite),
        .cancelBackground = Style::themed(home.text_bg, StyleColors::faintWhite),
        .cancelText = Style::themed(home.text, Qt::white),
    };
}

} // namespace

namespace BandedDialogLook {

ConfirmLook twoButtons()
{
    return bandedLook(insetButtonWidth);
}

ConfirmLook oneButton()
{
    return bandedLook(wideButtonWidth);
}

ConfirmLook twoButtonsEdgeToEdge()
{
    return bandedLook(edgeToEdgeButtonWidth);
}

// Made for the banded arrangement, where label and row are as wide as the card: the margins go
// inside them, so the text wraps at 400 - 40 = 360 px.
void inset(ConfirmDialog* dialog)
{
    dialog->textLabel()->setContentsMargins(sideMargin, 0, sideMargin, 0);
    if (QLayout* row = dialog->buttonRow()->layout())
        row->setContentsMargins(sideMargin, 0, sideMargin, 0);
}

ConfirmColors colors(Skin skin)
{
    // Outside the light skin the colours come from the theme current at the call, whatever `skin`
    // says.
    return skin == Skin::light ? lightColors() : themeColors(GlobalNotify::instance().theme().home);
}

ConfirmColors confirmationColors(Skin skin)
{
    // The qualifier is needed: the new variable already hides the function of the same name in its
    // own initialiser.
    ConfirmColors colors = BandedDialogLook::colors(skin);
    if (skin == Skin::light) {
        colors.card = StyleColors::paleCard;
        colors.title = StyleColors::charcoal;
    }
    colors.text = StyleColors::bodyGrey;
    return colors;
}

} // namespace BandedDialogLook
