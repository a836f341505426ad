#pragma once

#include "ui/widgets/confirm_dialog.h"

// What the flow's dialogs share: the card and button sizes of the banded
// confirmation, and their colours by the shared state's theme mode. The
// light skin uses fixed light colours; any other mode takes the theme's
// `home` group.
namespace FlowDialogLook {

inline constexpr QSize cardSize{400, 160};
inline constexpr int cornerRadius = 8;
// The grey of the end dialog's message, the same in both skins.
inline constexpr QRgb logoutTextGrey = 0xFF78808F;

// Two buttons ("取消" and the action) at the ends of the button row.
ConfirmLook twoButtons();
// One wide button ("关闭") across the button row.
ConfirmLook oneButton();
// Keeps the text and the buttons off the card's side edges.
void inset(ConfirmDialog* dialog);

bool lightMode();
ConfirmColors colors();

} // namespace FlowDialogLook
