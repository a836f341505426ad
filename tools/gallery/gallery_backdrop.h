#pragma once

class QWidget;

// A stand-in page under dialogs and overlays (blocks and text in the current
// theme), so the blurred veil has something to show. Fills the window.
QWidget* galleryBackdrop(QWidget* window);
