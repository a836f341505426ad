#pragma once

#include "core/theme/skin.h"
#include "ui/widgets/confirm_dialog.h"

// The one look of the banded confirmations: the flow's dialogs and the close
// and logout confirmation share the card, the bands and the lettering; the
// light skin has fixed light colours, any other skin the theme's `home`
// group.
namespace BandedDialogLook {

inline constexpr QSize cardSize{400, 160};
inline constexpr int cornerRadius = 8;

// Two buttons ("取消" and the action) at the ends of a row kept off the card's
// sides by inset().
ConfirmLook twoButtons();
// One wide button ("关闭") across a row kept off the sides by inset().
ConfirmLook oneButton();
// Two buttons reaching the card's sides (the close and logout confirmation).
ConfirmLook twoButtonsEdgeToEdge();
// Keeps the text and the buttons off the card's side edges.
void inset(ConfirmDialog* dialog);

// The flow dialogs' colours in `skin`.
ConfirmColors colors(Skin skin);
// The close and logout confirmation: in the light skin a paler card with a
// softer title; in every skin a grey message.
ConfirmColors confirmationColors(Skin skin);

} // namespace BandedDialogLook
