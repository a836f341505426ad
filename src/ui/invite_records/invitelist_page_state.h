#pragma once

#include <QCoroTask>
#include <QJsonArray>
#include <QObject>

class TaskLife;

// The invite records' list: the records of the last answer and its total.
class InvitelistPageState : public QObject {
    Q_OBJECT
public:
    explicit InvitelistPageState(QObject* parent);

    const QJsonArray& records() const { return m_records; }
    qint64 total() const { return m_total; }
    void setRecords(QJsonArray records, qint64 total);

    // Fetches one page (getDataList); the last answer wins.
    void getDataList(int page);

Q_SIGNALS:
    void changed();

private:
    QCoro::Task<void> getInviterecordFn(TaskLife life, int page);

    QJsonArray m_records;
    qint64 m_total = 0;
};
