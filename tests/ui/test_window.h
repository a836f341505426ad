#pragma once

#include <QPushButton>
#include <QWidget>

#include <memory>

namespace test_window {

// A shown window of the main window's size, for dialogs and panels to open over.
inline std::unique_ptr<QWidget> makeWindow()
{
    auto window = std::make_unique<QWidget>();
    window->setFixedSize(1200, 700);
    window->show();
    return window;
}

// The push button of that object name under `parent`, or null.
inline QPushButton* button(QWidget* parent, const char* name)
{
    return parent->findChild<QPushButton*>(QLatin1String(name));
}

} // namespace test_window
