#pragma once

#include <QColor>
#include <QSize>
#include <QWidget>

class PicturePanel;
class QPushButton;

// A popup of the main frame on a dimmed layer of its own: it fills its
// parent, paints the layer in one colour and swallows every press that is
// not for its controls, and centres a panel on a background picture with a
// close icon beside the panel's top right corner. The close icon is named
// "close", so Escape presses it while the popup holds the keyboard.
class PicturePopup : public QWidget {
    Q_OBJECT
public:
    struct Look {
        QSize panelSize;
        QString background;
        QColor veil;
        int closeSize = 32;
        int closeGap = 8;
    };

    PicturePopup(QWidget* parent, const Look& look);

    PicturePanel* panel() const { return m_panel; }
    QPushButton* closeButton() const { return m_close; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void placePanel();

    Look m_look;
    PicturePanel* m_panel = nullptr;
    QPushButton* m_close = nullptr;
};
