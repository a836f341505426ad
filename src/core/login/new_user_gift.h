#pragma once

#include "core/state/preference_keys.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

#include <optional>

// The new-user gift marker that the main frame turns into its gift popup:
// "<sale_type>-<sale_value>-<sale_period>" of the first sale of the first prize.
struct NewUserGiftMarker {
    QString text;
    // Why no marker could be built from a non-empty list; empty when text is set.
    QString error;
};

// Where the marker is stored.
inline constexpr QLatin1String newUserGiftKey = PrefKey::new_user_ctivity;
// Hours of a gift whose sale names no period.
inline constexpr const char* defaultGiftPeriod = "24";

NewUserGiftMarker newUserGiftMarker(const QJsonArray& prizeList);

// Takes the login answer's "prize_list"; when it has items, logs `logPrefix`
// followed by the list and stores the marker. A malformed list is logged as
// "new user activity err " and stores nothing; it never stops the login.
void storeNewUserGift(const QJsonObject& loginBody, const QString& logPrefix);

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
