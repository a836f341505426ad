#pragma once

#include <QAbstractButton>
#include <QColor>

// A square "×" button drawn with two strokes in one colour. It is the
// "close" button of its dialog: Escape presses it, and it is read as "关闭".
class CloseCross : public QAbstractButton {
    Q_OBJECT
public:
    CloseCross(QWidget* parent, int size);

    void setColor(const QColor& color);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_color = Qt::white;
};
