#pragma once

#include <QSize>
#include <QWidget>

class BlurVeil;
class DialogCard;
class KeyboardHold;

// The frame of every dialog and overlay: fills its parent (the window, or a
// layer of the root screen), covers what lies beneath with the blurred
// half-dark veil and centres a card of a given size and corner radius. A click
// outside the card does nothing, and while it is shown it holds the keyboard
// (see KeyboardHold; subclasses name the button Escape presses). Shown as a
// child, never as a top-level, and never run with exec(): callers await
// `finished`.
class DialogFrame : public QWidget {
    Q_OBJECT
public:
    DialogFrame(QWidget* parent, QSize cardSize, int cornerRadius);

    DialogCard* card() const { return m_card; }
    BlurVeil* veil() const { return m_veil; }
    KeyboardHold* keyboardHold() const { return m_keyboard; }
    bool isClosing() const { return m_closing; }

    // Emits finished(result) once, hides the frame and deletes it later.
    // Later calls do nothing.
    void close(int result);

Q_SIGNALS:
    void finished(int result);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void fillParent();
    void placeChildren();

    BlurVeil* m_veil = nullptr;
    DialogCard* m_card = nullptr;
    KeyboardHold* m_keyboard = nullptr;
    bool m_closing = false;
};
