#include "ui/widgets/round_progress_bar.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

RoundProgressBar::RoundProgressBar(QWidget* parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_NoSystemBackground);
}

void RoundProgressBar::setValue(double value)
{
    m_value = std::clamp(value, 0.0, 1.0);
    update();
}

void RoundProgressBar::setColors(const QColor& track, const QColor& bar)
{
    m_track = track;
    m_bar = bar;
    update();
}

void RoundProgressBar::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal radius = height() / 2.0;
    QPainterPath track;
    track.addRoundedRect(QRectF(rect()), radius, radius);
    painter.fillPath(track, m_track);
    // The bar is clipped by the track, so a short bar keeps the round left end.
    painter.setClipPath(track);
    painter.fillRect(QRectF(0, 0, width() * m_value, height()), m_bar);
}
