/*
 * Gives report bodies a form that can be compared as exact text. withoutClock puts the words DATE
 * and STAMP into a captured body, while flowBody and eventBody build the expected text with those
 * words already in place. Field order, spacing and line endings therefore count in the comparison.
 */
#include "report_body_form.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>

// Replaces the values that change with the clock by fixed words, after
// checking their form, so the rest of a body can be compared byte for byte.
QString withoutClock(QString body)
{
    // Three or six fractional digits match, as in 03:04:05.678 and 03:04:05.678901. A value in
    // another form is left alone and so shows up as a difference.
    static const QRegularExpression date(
        QStringLiteral(R"re("(date|applayTime)":"\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2}\.(\d{3}|\d{6})")re"));
    static const QRegularExpression stamp(QStringLiteral(R"re("(report_timestamp|timestamp)":(\d{13}))re"));
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    for (auto it = stamp.globalMatch(body); it.hasNext();) {
        const qint64 value = it.next().captured(2).toLongLong();
        // A stamp more than 60 seconds from now, in either direction, puts a notice before the
        // body, so the caller's comparison fails and shows why.
        if (qAbs(now - value) > 60'000)
            return QStringLiteral("timestamp far from now: ") + body;
    }
    // \1 puts the captured key back, so one pattern serves both names. STAMP stands without quotes
    // because the value it replaces is a number.
    body.replace(date, QStringLiteral(R"("\1":"DATE")"));
    body.replace(stamp, QStringLiteral(R"("\1":STAMP)"));
    return body;
}

QString flowBody(const QString& flowId, const QString& userId, const QString& desc)
{
    return QStringLiteral(
               R"({"area_type":0,"roomid":0,"flow_id":"%1","user_id":"%2","game_id":0,"vmid":0,"client_address":"",)"
               R"("client_ipv6_address":"","client_isp":"","client_country":"","client_province":"","client_city":"",)"
               R"("stream_method":"","stream_address":"","stream_portseg":0,"report_timestamp":STAMP,"timestamp":STAMP,)"
               R"("date":"DATE","target_uuid":0,"applayTime":"DATE","device_id":"","biz_type":0,)"
               R"("sdk_type":"korvi_client","session_id":"","join_method":"","event":6610020,"desc":"%3"})")
        .arg(flowId, userId, desc);
}

QString eventBody(const QString& version, qint64 uid, const QString& machineId, const QString& flowId,
                  const QString& phone, const QString& customParams)
{
    // The message is written as a JSON string, escapes included.
    const QByteArray array = QJsonDocument(QJsonArray{customParams}).toJson(QJsonDocument::Compact);
    // Qt writes whole JSON documents, so the string is wrapped in an array to get it quoted and
    // escaped. Dropping the first and last byte removes the brackets: ["a\"b"] leaves "a\"b".
    const QString message = QString::fromUtf8(array.mid(1, array.size() - 2));
    // The last four values go in through a single arg() call, so a %1 inside the message is not
    // taken for a placeholder.
    return QStringLiteral(R"({"accessKey":"test-access","version":"%1","uid":%2,"machine_id":"%3","platform":"window",)"
                          R"("flow_id":"%4","date":"DATE","phone":"%5","client_type":"B","customParams":%6})")
               .arg(version)
               .arg(uid)
               .arg(machineId, flowId, phone, message)
        + QStringLiteral("\r\n");
}
