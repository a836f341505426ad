#pragma once

#include <QList>
#include <QString>

// What /proc tells about one running process: its resident memory now and at
// its peak, the processor time it used, and the processes it started.
class ProcessMeter {
public:
    explicit ProcessMeter(qint64 pid);

    // VmRSS in bytes; 0 when the process is gone.
    qint64 residentBytes() const;
    // VmHWM in bytes; 0 when the process is gone.
    qint64 peakResidentBytes() const;
    // User and system time in seconds so far; -1 when the process is gone.
    double cpuSeconds() const;
    // Direct children whose command name is `name`.
    QList<qint64> childrenNamed(const QString& name) const;

private:
    qint64 statusBytes(const QByteArray& field) const;

    qint64 m_pid;
};
