#pragma once

#include <QElapsedTimer>
#include <QList>
#include <QString>
#include <QtGlobal>

// Collects the client's log lines (as the log facade echoes them to the
// console) while it lives, each with the time it was written.
class LogCapture {
public:
    struct Line {
        qint64 ms;
        QString level; // "info", "error" or "trace"
        QString text;
    };

    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    QList<Line> lines() const { return m_lines; }
    // Lines whose text starts with `prefix`.
    QList<Line> matching(const QString& prefix) const;
    bool contains(const QString& prefix) const { return !matching(prefix).isEmpty(); }
    qint64 now() const { return m_clock.elapsed(); }

private:
    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& message);

    QElapsedTimer m_clock;
    QList<Line> m_lines;
    QtMessageHandler m_previous = nullptr;
};
