#include "ui/style/theme_follower.h"

#include "core/state/global_notify.h"

namespace Style {

void followTheme(QObject* screen, std::function<void()> applyTheme)
{
    GlobalNotify& shared = GlobalNotify::instance();
    applyTheme();
    // The mode, not the table: an unknown mode shares the dark table but not
    // every mode-dependent look (the title bar's minimise bar).
    QObject::connect(&shared, &GlobalNotify::changed, screen,
                     [applied = shared.themeMode(), apply = std::move(applyTheme)]() mutable {
                         const QString mode = GlobalNotify::instance().themeMode();
                         if (mode == applied)
                             return;
                         applied = mode;
                         apply();
                     });
}

} // namespace Style
