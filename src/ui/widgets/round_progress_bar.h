#pragma once

#include <QColor>
#include <QWidget>

// A flat progress bar with round ends: a track and a bar filled to value (0..1).
class RoundProgressBar : public QWidget {
    Q_OBJECT
public:
    explicit RoundProgressBar(QWidget* parent = nullptr);

    void setValue(double value);
    double value() const { return m_value; }
    void setColors(const QColor& track, const QColor& bar);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double m_value = 0;
    QColor m_track = Qt::white;
    QColor m_bar = Qt::blue;
};
