/*
 * Formats a time point as local text, leaving the milliseconds to QDateTime, which holds nothing
 * finer, and adding the remaining microseconds by hand.
 */
#include "net/report/report_date.h"

#include <QDateTime>

QString reportDate(std::chrono::system_clock::time_point time)
{
    const qint64 micros = std::chrono::duration_cast<std::chrono::microseconds>(time.time_since_epoch()).count();
    const QDateTime local = QDateTime::fromMSecsSinceEpoch(micros / 1000);
    QString text = local.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
    // 1,234,567 µs is 1,234 ms with 567 left, so the fraction reads ".234567"; a rest of 5 is
    // padded to "005" to keep its place value.
    const qint64 subMillisecond = micros % 1000;
    if (subMillisecond != 0)
        text += QStringLiteral("%1").arg(subMillisecond, 3, 10, QLatin1Char('0'));
    return text;
}
