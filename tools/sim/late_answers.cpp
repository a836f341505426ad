/*
 * Keeps answers in a list, each with its own one-shot timer, until that timer fires or release
 * asks for them. Both ways end in send(timer), which takes the entry off the list before
 * answering, so an answer goes out once.
 */
#include "late_answers.h"

#include "event_log.h"
#include "fault_table.h"

#include <QTimer>

LateAnswers::LateAnswers(EventLog& log, QObject* parent)
    : QObject(parent)
    , m_log(log)
{
}

void LateAnswers::hold(const HttpReply& reply, const QJsonObject& answer, int status, const QString& path, qint64 seq,
                       int delayMs)
{
    auto* timer = new QTimer(this);
    timer->setSingleShot(true);
    connect(timer, &QTimer::timeout, this, [this, timer] { send(timer); });
    m_held.append(Held{reply, answer, status, path, seq, timer});
    timer->start(delayMs);
}

void LateAnswers::release(const QString& switchPath)
{
    // A copy, since send removes entries from m_held while this loop runs.
    const QList<Held> held = m_held;
    for (const Held& h : held) {
        if (switchPath.isEmpty() || FaultTable::covers(switchPath, h.path))
            send(h.timer);
    }
}

void LateAnswers::send(QTimer* timer)
{
    for (qsizetype i = 0; i < m_held.size(); ++i) {
        if (m_held.at(i).timer != timer)
            continue;
        const Held held = m_held.takeAt(i);
        held.timer->stop();
        // Deleted later because this may be running inside the timer's own timeout signal.
        held.timer->deleteLater();
        send(held);
        return;
    }
}

void LateAnswers::send(const Held& held)
{
    // Read before the write, so the log tells whether the peer was still connected at that moment.
    const bool delivered = held.reply.alive();
    held.reply.sendJson(held.answer, held.status);
    m_log.add(QStringLiteral("late_answer"),
              {{QStringLiteral("path"), held.path},
               {QStringLiteral("request_seq"), held.seq},
               {QStringLiteral("delivered"), delivered}});
}
