#pragma once

#include <QPushButton>
#include <QTest>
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

// The same, made the active window: focus changes and keys go as they do for
// a user.
inline std::unique_ptr<QWidget> makeActiveWindow()
{
    auto window = makeWindow();
    window->activateWindow();
    if (!QTest::qWaitForWindowActive(window.get()))
        qWarning("the test window did not become active");
    return window;
}

// A key typed where the window's focus is.
inline void type(QWidget* window, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QWidget* focus = window->focusWidget();
    QTest::keyClick(focus ? focus : window, key, modifiers);
}

// Whether `widget` is `overlay` or lies inside it.
inline bool inside(const QWidget* overlay, const QWidget* widget)
{
    return overlay && widget && (widget == overlay || overlay->isAncestorOf(widget));
}

// The object name of the window's focus widget; empty when none has it.
inline QString focusName(const QWidget* window)
{
    return window->focusWidget() ? window->focusWidget()->objectName() : QString();
}

// The push button of that object name under `parent`, or null.
inline QPushButton* button(QWidget* parent, const char* name)
{
    return parent->findChild<QPushButton*>(QLatin1String(name));
}

} // namespace test_window
