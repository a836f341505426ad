#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>

// The prize a check-in granted, as the result dialog shows it: type, value
// and validity period (hours) as texts, the first entry of the
// `checkinprize` answer's `sale_info`.
struct SignInPrize {
    QString saleType;
    QString saleValue;
    QString salePeriod;

    // Empty when the answer holds no granted prize.
    static std::optional<SignInPrize> fromAnswer(const QJsonObject& body);

    bool isTime() const;
    // "checkinprize fn saleType= 101 saleValue= 60 salePeriod= 72"
    QString logLine() const;
    // "72小时" up to 72 hours, "4天" beyond (days rounded up).
    QString periodText() const;
    // "成功领取60分钟体验时长!" ("金币" for coins).
    QString title() const;
    // "仅限72小时内有效,立即前往体验" for play time, "立即前往体验" for coins
    // (and for play time without a period in whole hours).
    QString note() const;
};
