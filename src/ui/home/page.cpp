/*
 * Turns menu text into a page, with settings for empty or unknown text.
 */
#include "ui/home/page.h"

namespace Pages {

Page fromMenuText(const QString& index)
{
    if (index == QLatin1String("0"))
        return Page::home;
    if (index == QLatin1String("1"))
        return Page::store;
    return Page::settings;
}

} // namespace Pages
