#pragma once

#include <QString>

// The skin a stored theme mode names. Only "DARK" and "LIGHT" name one; any
// other text (empty, lower-case, a mode of a later version) is `other`: it is
// drawn with the dark table, yet the looks kept for the dark skin alone (the
// menu's selected icons, the white minimise bar) stay off, as they always have.
enum class Skin { dark, light, other };

// The one reader of the stored mode text.
Skin skinOfMode(const QString& mode);
