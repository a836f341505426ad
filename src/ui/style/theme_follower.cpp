#include "ui/style/theme_follower.h"

#include "core/state/global_notify.h"

namespace Style {

void followTheme(QObject* screen, std::function<void()> applyTheme)
{
    GlobalNotify& shared = GlobalNotify::instance();
    applyTheme();
    // The skin, not the table: an unknown mode shares the dark table but not
    // every skin-dependent look (the title bar's minimise bar).
    QObject::connect(&shared, &GlobalNotify::changed, screen,
                     [applied = shared.skin(), apply = std::move(applyTheme)]() mutable {
                         const Skin skin = GlobalNotify::instance().skin();
                         if (skin == applied)
                             return;
                         applied = skin;
                         apply();
                     });
}

} // namespace Style
