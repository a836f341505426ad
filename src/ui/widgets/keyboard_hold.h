#pragma once

#include <QObject>
#include <QPointer>

class QAbstractButton;
class QKeyEvent;
class QWidget;

// Makes an overlay (a dialog frame, a popup of the main frame) hold the
// keyboard while it is shown. Overlays are children in the window, never
// top-levels, so Qt's own modality does not apply.
// - On show the focus moves inside: to the first control that takes Tab
//   focus, or to the overlay itself when it has none.
// - No key reaches a widget outside it; Tab and Shift+Tab cycle inside, and a
//   focus change to a widget outside is turned back.
// - Escape clicks the escape button (the one set, else the overlay's button
//   named "close") when it is visible and enabled; without one it does nothing.
// - On hide the focus returns to the widget that had it before, if that still
//   lives and no other open overlay lies over it.
// Of several open overlays in one window, only the one drawn on top holds it.
class KeyboardHold : public QObject {
    Q_OBJECT
public:
    explicit KeyboardHold(QWidget* overlay);

    // The overlay's hold, made when it has none yet.
    static KeyboardHold* ensure(QWidget* overlay);

    void setEscapeButton(QAbstractButton* button);

    // Whether an open overlay holds the keyboard in `window`.
    static bool isHeldIn(QWidget* window) { return topmostIn(window) != nullptr; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The open overlay drawn on top in `window`, or null.
    static KeyboardHold* topmostIn(QWidget* window);
    bool isOpen() const;
    bool contains(const QWidget* widget) const;
    void opened();
    void closed();
    void takeFocusIfTopmost();
    bool filterKey(QWidget* receiver, QKeyEvent* key);
    void onFocusChanged(QWidget* now);
    void focusInside();
    void cycleFocus(bool forward);
    void pressEscape();
    QWidget* focusNow() const;
    QList<QWidget*> tabStops() const;
    bool canTakeFocus(const QWidget* widget) const;

    QWidget* m_overlay = nullptr;
    QPointer<QAbstractButton> m_escape;
    // Who had the focus before the overlay opened, and where it was inside last.
    QPointer<QWidget> m_opener;
    QPointer<QWidget> m_lastInside;
};
