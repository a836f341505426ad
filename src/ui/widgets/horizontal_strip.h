#pragma once

#include <QScrollArea>

class QHBoxLayout;

// A row of cards that scrolls sideways: no visible bar, and the mouse wheel
// moves it left and right. The cards go into `row()`; the strip has no fill.
class HorizontalStrip : public QScrollArea {
    Q_OBJECT
public:
    HorizontalStrip(QWidget* parent, QSize size, int spacing);

    QWidget* content() const { return m_content; }
    QHBoxLayout* row() const { return m_row; }
    // Deletes every card.
    void clear();

protected:
    void wheelEvent(QWheelEvent* event) override;

private:
    QWidget* m_content = nullptr;
    QHBoxLayout* m_row = nullptr;
};
