#pragma once

#include "http_reply.h"

#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QString>

class EventLog;
class QTimer;

// Answers the `late` fault switch holds back: each goes out when its delay
// ends, or at once when the switch for its path is cleared, so a test can
// let an answer land exactly after what it wants to have happened first.
class LateAnswers : public QObject {
    Q_OBJECT
public:
    LateAnswers(EventLog& log, QObject* parent);

    void hold(const HttpReply& reply, const QJsonObject& answer, int status, const QString& path, qint64 seq,
              int delayMs);
    // Sends the held answers whose path the switch path covers (as fault
    // switches match paths; empty: all).
    void release(const QString& switchPath);

private:
    struct Held {
        HttpReply reply;
        QJsonObject answer;
        int status = 200;
        QString path;
        qint64 seq = 0;
        QTimer* timer = nullptr;
    };
    void send(QTimer* timer);
    void send(const Held& held);

    EventLog& m_log;
    QList<Held> m_held;
};
