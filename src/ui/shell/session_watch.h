#pragma once

#include <QCoroTask>
#include <QJsonObject>
#include <QObject>
#include <QTimer>

#include <functional>

// The watch over a login: polls the user record while logged in, and kills
// the streaming client when a poll shows the balance ran out or when seven
// heartbeats in a row find no machine held. It keeps the root controller's
// copy of the user record, which the login steps also replace.
class SessionWatch : public QObject {
    Q_OBJECT
public:
    using KillFlow = std::function<void(const QString& reason)>;

    // `killFlow` ends the streaming client; the reason is logged by it.
    explicit SessionWatch(KillFlow killFlow, QObject* parent = nullptr);

    void setPollInterval(int ms) { m_pollMs = ms; }

    // Starts the user poll (cancelling a running one).
    void start();
    // Cancels the poll; the network counts as reachable again.
    void stop();
    // One poll at once, besides the timer.
    void pollNow();

    const QJsonObject& userRecord() const { return m_userRecord; }
    void setUserRecord(QJsonObject record);
    // A record that has not been loaded yet.
    static QJsonObject unloadedRecord();

    bool networkOk() const { return m_networkOk; }
    int disconnectCount() const { return m_disconnectCount; }

Q_SIGNALS:
    void userRecordChanged();
    // The service says this login is no longer valid.
    void loginEnded();

private:
    QCoro::Task<void> getUserInfoFn();
    void applyRecord(QJsonObject record);
    void toJudyUserResult(QJsonObject& record);
    void checkUserIsFree();
    void onFmMsg(const QString& topic, const QVariant& data);

    KillFlow m_killFlow;
    QTimer m_poll;
    // Polls overlap (a 2 s period, a 10 s time-out): each is numbered, and an
    // answer older than the record in use is dropped, so the state never
    // steps back (6, 4, 6 would launch twice).
    quint64 m_pollsStarted = 0;
    quint64 m_recordFromPoll = 0;
    int m_pollMs = 2000;
    QJsonObject m_userRecord;
    bool m_networkOk = true;
    int m_disconnectCount = 0;
};
