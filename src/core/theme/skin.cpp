/*
 * Turns stored mode text into a Skin by exact, case-sensitive comparison.
 */
#include "core/theme/skin.h"

#include "core/state/names.h"

Skin skinOfMode(const QString& mode)
{
    if (mode == THEME_MODE::DARK)
        return Skin::dark;
    if (mode == THEME_MODE::LIGHT)
        return Skin::light;
    return Skin::other;
}
