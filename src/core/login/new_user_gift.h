#pragma once

#include "core/state/preference_keys.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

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
