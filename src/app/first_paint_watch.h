#pragma once

#include <QObject>
#include <QTimer>

#include <functional>

class QWidget;

// Runs a callback once a window's first frame has been painted and handed to
// the display, so work the first frame does not need can wait for it. A
// window that is never painted (minimised, no display) still gets the
// callback after a grace period, unless the caller waits for the paint only.
class FirstPaintWatch : public QObject {
    Q_OBJECT
public:
    static constexpr int defaultGraceMs = 1000;

    // Owned by `window`; deletes itself after the callback. A grace of 0
    // waits for the paint however long it takes.
    static void watch(QWidget* window, int graceMs, std::function<void()> afterPaint);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    FirstPaintWatch(QWidget* window, int graceMs, std::function<void()> afterPaint);
    void done();

    std::function<void()> m_afterPaint;
    QTimer m_grace;
    bool m_painted = false;
};
