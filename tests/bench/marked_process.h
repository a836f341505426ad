#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPair>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>

// A program started by the bench with its start-up marks switched on: the
// spawn time is taken on CLOCK_MONOTONIC just before the process is created,
// and every "HALVANE_MARK <phase> <ns>" line it writes to stderr is kept, so
// the time from spawn to any phase is measured on one clock for every
// program alike.
class MarkedProcess : public QObject {
    Q_OBJECT
public:
    using Mark = QPair<QByteArray, qint64>;

    explicit MarkedProcess(QObject* parent = nullptr);
    ~MarkedProcess() override;

    void setEnvironment(const QProcessEnvironment& environment);
    void setWorkingDirectory(const QString& folder);
    // `marks` is the switch's value: "1" keeps the program running, "quit"
    // ends it after its first frame.
    bool start(const QString& program, const QByteArray& marks);

    qint64 pid() const { return m_process.processId(); }
    qint64 spawnNs() const { return m_spawnNs; }
    // The time of `phase`, waiting for it up to `timeoutMs`; -1 when the
    // program ended or the wait ran out first.
    qint64 waitForMark(const QByteArray& phase, int timeoutMs);
    const QList<Mark>& marks() const { return m_marks; }
    bool waitForExit(int timeoutMs);
    // SIGTERM, then SIGKILL when it does not go.
    void stop();

    static qint64 monotonicNs();

private:
    void readErrors();
    qint64 markTime(const QByteArray& phase) const;

    QProcess m_process;
    qint64 m_spawnNs = 0;
    QByteArray m_pending;
    QList<Mark> m_marks;
};
