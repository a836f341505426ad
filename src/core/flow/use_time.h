#pragma once

#include <QJsonObject>
#include <QString>

// Seconds of use split into whole hours and the whole minutes left over, as
// the home card and the queue panel show them.
struct UseTime {
    qint64 hours = 0;
    qint64 minutes = 0;

    // The record's `use_time` (0 when missing). A negative use time counts
    // as none: the server never means it, and it must not show "-1".
    static UseTime fromRecord(const QJsonObject& user);
    static UseTime fromSeconds(qint64 seconds);

    // Each part with at least two digits ("07", "12", "123").
    QString hoursText() const;
    QString minutesText() const;
};
