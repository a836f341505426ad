#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

// Measures how long the event loop goes without coming back: a precise
// one-millisecond timer notes how late each of its turns comes. A turn that
// comes 30 ms late means the loop was held for about 30 ms.
class StallWatch : public QObject {
    Q_OBJECT
public:
    static constexpr int overMs = 16;

    explicit StallWatch(QObject* parent = nullptr);

    void start();
    void stop();

    // The longest hold seen, in milliseconds.
    double longestMs() const { return m_longestNs / 1e6; }
    // How many holds were longer than overMs.
    int overCount() const { return m_overCount; }

Q_SIGNALS:
    void turned();

private:
    void onTurn();

    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_lastNs = 0;
    qint64 m_longestNs = 0;
    int m_overCount = 0;
};
