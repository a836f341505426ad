#pragma once

#include "ui/home/page.h"
#include "ui/home/popup_stack.h"

class FrameLink;
class QWidget;

// Every page and popup screen of the main frame, one line each. A screen is
// made as a child of `parent` and reaches the frame only through `frame`.
namespace ScreenRegistry {

using Factory = QWidget* (*)(QWidget* parent, FrameLink* frame);

// Never null: every page has a screen.
Factory page(Page page);
// Null for a popup without a screen yet; the frame refuses to show it.
Factory popup(Popup popup);

} // namespace ScreenRegistry
