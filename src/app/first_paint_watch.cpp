/*
 * Waits for the window's first paint event or the grace timer, whichever comes first; both end in
 * done(), which runs the callback once and schedules the object's deletion.
 */
#include "first_paint_watch.h"

#include <QEvent>
#include <QWidget>

void FirstPaintWatch::watch(QWidget* window, int graceMs, std::function<void()> afterPaint)
{
    new FirstPaintWatch(window, graceMs, std::move(afterPaint));
}

FirstPaintWatch::FirstPaintWatch(QWidget* window, int graceMs, std::function<void()> afterPaint)
    : QObject(window)
    , m_afterPaint(std::move(afterPaint))
{
    window->installEventFilter(this);
    if (graceMs <= 0)
        return;
    m_grace.setSingleShot(true);
    m_grace.setInterval(graceMs);
    connect(&m_grace, &QTimer::timeout, this, &FirstPaintWatch::done);
    m_grace.start();
}

bool FirstPaintWatch::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Paint && !m_painted) {
        m_painted = true;
        watched->removeEventFilter(this);
        // Queued: the frame reaches the display when the paint that is
        // starting now has been flushed, at the end of this delivery.
        QMetaObject::invokeMethod(this, &FirstPaintWatch::done, Qt::QueuedConnection);
    }
    // The event is only observed; returning true would keep the window from painting.
    return false;
}

void FirstPaintWatch::done()
{
    // The timer may fire while the queued call is pending, so an emptied callback marks the second
    // arrival.
    if (!m_afterPaint)
        return;
    m_grace.stop();
    // Held in a local because the callback may destroy the window, and this object with it.
    const std::function<void()> afterPaint = std::exchange(m_afterPaint, nullptr);
    deleteLater();
    afterPaint();
}
