#pragma once

#include "ui/home/popup_stack.h"

#include <QObject>
#include <QPointer>

#include <array>
#include <functional>

class QWidget;

// The widgets of the main frame's popups, kept in step with its popup stack:
// a popup's widget is made when its flag is set and dropped when it is
// cleared, and the shown ones lie over the page in the stack's order. Each
// popup registers how its widget is made; a popup without one shows nothing.
// Every popup holds the keyboard while it is the top one (KeyboardHold);
// Escape presses its button named "close".
class PopupLayers : public QObject {
    Q_OBJECT
public:
    // Makes the popup's widget as a child of `host`; it is given the host's
    // whole area.
    using Factory = std::function<QWidget*(QWidget* host)>;

    explicit PopupLayers(QWidget* host);

    void setFactory(Popup popup, Factory factory);
    bool hasFactory(Popup popup) const;
    // Makes, drops and restacks the widgets to match `popups`.
    void sync(const PopupStack& popups);
    QWidget* widget(Popup popup) const;

private:
    QWidget* m_host = nullptr;
    std::array<Factory, PopupStack::count> m_factories;
    std::array<QPointer<QWidget>, PopupStack::count> m_widgets;
};
