#pragma once

#include <QJsonObject>
#include <QString>

struct UserRecord;

// A prize of the service, {sale_type, sale_value, sale_period}: sale_type
// 101 is play time in minutes on a card valid sale_period hours, any other
// type is coins.
class Prize {
public:
    static constexpr int kMinutes = 101;

    // "30分钟" or "20金币".
    static QString text(const QJsonObject& sale);
    // Credits the prize to the user and returns its text.
    static QString credit(UserRecord& user, const QJsonObject& sale, const QString& cardName, qint64 nowEpochMs);
};
