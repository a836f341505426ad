#pragma once

#include <QString>

#include <optional>

// The new-user gift as the popup shows it, from the stored "type-value-hours" text.
struct NewUserGift {
    QString saleType;
    QString saleValue;
    QString salePeriodText;

    // Empty for an empty or malformed text.
    static std::optional<NewUserGift> fromStoredText(const QString& stored);
    // Up to 72 hours in hours ("48小时"), beyond that in whole days rounded up ("4天").
    static QString periodText(int hours);
};
