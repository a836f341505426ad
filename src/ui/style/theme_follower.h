#pragma once

#include <functional>

class QObject;

namespace Style {

// Runs `applyTheme` now and again each time the theme mode changes, for as
// long as `screen` lives. Other changes of the shared state do not run it:
// a screen refreshes its data on those separately, without touching styles.
void followTheme(QObject* screen, std::function<void()> applyTheme);

// The same for a screen's own member: Style::followTheme(this, &Screen::applyTheme).
template <typename Screen> void followTheme(Screen* screen, void (Screen::*applyTheme)())
{
    followTheme(screen, [screen, applyTheme] { (screen->*applyTheme)(); });
}

} // namespace Style
