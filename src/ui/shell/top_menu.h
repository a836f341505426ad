#pragma once

#include <QWidget>

class QLabel;
class QPushButton;

// The client's own title bar: a 30 px strip that drags the window, with the
// minimise and close controls at its right end.
class TopMenu : public QWidget {
    Q_OBJECT
public:
    static constexpr int stripHeight = 30;

    explicit TopMenu(QWidget* parent = nullptr);

    void refresh();

Q_SIGNALS:
    void closeRequested();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void placeControls();

    QPushButton* m_minimise = nullptr;
    QPushButton* m_close = nullptr;
    QPoint m_dragOffset;
    bool m_dragging = false;
};
