#pragma once

#include <QString>

// The main frame's pages; the side menu lists them in this order.
enum class Page { home, store, settings };

namespace Pages {

inline constexpr int count = 3;
static_assert(int(Page::settings) + 1 == count, "every page has its side-menu entry");

// The side-menu entry that shows the page.
constexpr int menuIndex(Page page)
{
    return int(page);
}

// A side-menu index as the menu hands it over ("0", "1", "2"): "0" the home
// page, "1" the store, anything else the settings page.
Page fromMenuText(const QString& index);

} // namespace Pages
