#pragma once

#include <QColor>

// The design's fixed colours, the same in both skins, each named once for
// what it is. Colours that differ between the skins come from the typed
// theme; these are for what the theme does not name.
namespace StyleColors {

// 0xAARRGGBB, as the design writes them.
constexpr QColor argb(QRgb value)
{
    return QColor(qRed(value), qGreen(value), qBlue(value), qAlpha(value));
}

// ---- the accent ------------------------------------------------------------

// Buttons, selections and marks of dialogs and the zone page.
inline constexpr QColor accent = argb(0xFF006BFD);
// The accent button while it cannot be pressed.
inline constexpr QColor accentPale = argb(0xFFC1D7F7);
// A scene's main button while its machine is not ready, and its lettering
// where the skin's own would not read on it (the light skin).
inline constexpr QColor accentDimmed = argb(0x2D5096FF);
inline constexpr QColor accentDimmedText = argb(0xFF3A78E0);
// The login window's own accent: tabs, links, "登录" and "绑定".
inline constexpr QColor loginAccent = argb(0xFF2F6BFF);
// The login window's brand column.
inline constexpr QColor loginColumn = argb(0xFF1B2A4A);

// ---- cards and their lettering ---------------------------------------------

// The darkest tone: a dark card where a skin has none, and the lettering of
// a light card's title.
inline constexpr QColor night = argb(0xFF131921);
// A dialog card where the skin names no panel colour.
inline constexpr QColor darkPanel = argb(0xFF262A32);
// The light look of the close and logout confirmation.
inline constexpr QColor paleCard = argb(0xFFF5F6F7);
inline constexpr QColor charcoal = argb(0xFF333333);
inline constexpr QColor nearBlack = argb(0xFF1A1A1A);
// The quiet "取消" of the light dialogs and of the kick prompt.
inline constexpr QColor cancelGrey = argb(0xFFE5E5E5);
inline constexpr QColor kickCancelGrey = argb(0xFFDCDDE0);
// White at decreasing strength: secondary text, quiet fills, inactive marks.
inline constexpr QColor softWhite = argb(0xCCFFFFFF);
inline constexpr QColor dimWhite = argb(0xA8FFFFFF);
inline constexpr QColor dotWhite = argb(0x6EFFFFFF);
inline constexpr QColor faintWhite = argb(0x19FFFFFF);
// The veil over an expired login code.
inline constexpr QColor codeVeilWhite = argb(0xE6FFFFFF);
// The half-dark veil under dialogs, and the toast's shadow.
inline constexpr QColor veilBlack = argb(0x80000000);
inline constexpr QColor shadowBlack = argb(0x3C000000);

// ---- greys -----------------------------------------------------------------

// Secondary text and counting controls of the login forms.
inline constexpr QColor mutedGrey = argb(0xFF9B9FA8);
// The end dialog's message, an unselected carrier tab, an empty radio ring.
inline constexpr QColor slateGrey = argb(0xFF78808F);
// The real-name form's notes.
inline constexpr QColor descriptionGrey = argb(0xFF8A8F99);
// The message of the close and logout confirmation.
inline constexpr QColor bodyGrey = argb(0xFF999999);
// "no scenes" on the home page.
inline constexpr QColor emptyGrey = argb(0xFF6C6C6C);
// The empty login code square.
inline constexpr QColor squareGrey = argb(0xFFE5E6EB);
// The toast's frame.
inline constexpr QColor toastBorder = argb(0xA7D4D4D4);

// ---- signals ---------------------------------------------------------------

// Download progress and its status text.
inline constexpr QColor progressOrange = argb(0xFFFF9534);
// A scene's minutes left.
inline constexpr QColor minutesOrange = argb(0xFFFF8800);
// The place in the queue.
inline constexpr QColor queueRed = argb(0xFFFF3B30);
// The zone page's connection note.
inline constexpr QColor noteRed = argb(0xFFFA514B);
// The low-balance warning and its tinted box.
inline constexpr QColor warningRed = argb(0xFFF5564F);
inline constexpr QColor warningTint = argb(0x24F5564F);
// Toast lettering, deep enough to read on the white box (at least 4.5:1).
inline constexpr QColor successGreen = argb(0xFF018F0F);
inline constexpr QColor errorRed = argb(0xFFD32F2F);
inline constexpr QColor warningOrange = argb(0xFFB35900);
// A held machine's card: its frame and badge, and the badge's lettering.
inline constexpr QColor heldCyan = argb(0xFF49EAEA);
inline constexpr QColor heldInk = argb(0xFF06383A);
// The zone page's badges: the lowest delay and the shortest queue.
inline constexpr QColor lowestDelayBadge = argb(0xFF38D0AF);
inline constexpr QColor shortQueueBadge = argb(0xFF5240FF);
// The tiles of an invitation code.
inline constexpr QColor digitTile = argb(0xFF00FFB7);
// The account card's buttons, a warm gradient from left to right.
inline constexpr QColor cardGradientFrom = argb(0xFFFF5A3C);
inline constexpr QColor cardGradientTo = argb(0xFFFF9A3C);

// ---- activities (check-in, invitations, new-user gift) -------------------
// Their panels lie on light pictures of their own in both skins, so their
// lettering is fixed too.

// The lettering on the activity pictures.
inline constexpr QColor activityInk = argb(0xFF333333);
inline constexpr QColor activityInkSoft = argb(0xFF6B5E57);
// The check-in count, the current day's frame, the gift's value.
inline constexpr QColor activityRed = argb(0xFFD0261C);
// The current day's card ground, and the other days' frame and ground.
inline constexpr QColor signInRedGround = argb(0xFFFFF0EC);
inline constexpr QColor signInPaleFrame = argb(0xFFF3DED6);
inline constexpr QColor signInCard = argb(0xFFFFFFFF);
// The cover over a checked-in day.
inline constexpr QColor signInStampCover = argb(0x99FFFFFF);
// The invitation ladder's reached and open progress (the design's own).
inline constexpr QColor inviteReached = argb(0xFF7B3BFF);
inline constexpr QColor invitePale = argb(0xFFEBD5FF);
// Links and buttons of the invitation page, deep enough to read on its ground.
inline constexpr QColor inviteLink = argb(0xFF6A2BE8);
// A tier card's ground and its ribbon.
inline constexpr QColor inviteTierCard = argb(0xFFFFFFFF);
inline constexpr QColor inviteRibbon = argb(0xFFC43E12);
// The layers under the activity popups: black at 45 %, 54 % and 65 %.
inline constexpr QColor signInVeil = argb(0x73000000);
inline constexpr QColor activityVeil = argb(0x8A000000);
inline constexpr QColor prizeDialogVeil = argb(0xA6000000);

// ---- billing chips ---------------------------------------------------------

// Coins in gold, time cards in blue; the lettering takes a shade of each hue
// that reads on the tinted chip in either skin.
inline constexpr QColor coinGold = argb(0xFFFFA41C);
inline constexpr QColor coinGoldDeep = argb(0xFF8F5300);
inline constexpr QColor cardBlue = argb(0xFF3D8BFF);
inline constexpr QColor cardBlueDeep = argb(0xFF1A5FCC);
inline constexpr QColor cardBlueBright = argb(0xFF7DB3FF);

// ---- the store and the payment popup ----------------------------------------

// Badges of store cards, prices on light cards, and the payment popup's
// amount and agreement link (white lettering on it reads at 5:1).
inline constexpr QColor storeRed = argb(0xFFD4262C);
// Prices on dark cards.
inline constexpr QColor storeRedBright = argb(0xFFFF7A6E);
// Secondary lettering on light store cards and on the payment popup.
inline constexpr QColor storeMutedInk = argb(0xFF5E6470);
// The layer under the payment popup: black at 54 %.
inline constexpr QColor payVeil = argb(0x8A000000);
// The second line on the cover of an expired payment code (codeVeilWhite).
inline constexpr QColor payCodeRenew = argb(0xFF0057D9);

} // namespace StyleColors
