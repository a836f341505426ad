#pragma once

#include "envelope.h"

#include <QJsonArray>
#include <QJsonObject>

struct SimContext;
struct UserRecord;
class ProfileService;
class PushHub;

// Users as the operator sees and changes them (/sim/users and the users of
// /sim/state). POST /sim/users:
//   {"uid"?, "phone"?, "name"?, "coin"?, "duration"?, "is_real_name"?,
//    "wx_openid"?, "headerurl"?, "gift_given"?, "add_card"?, "remove_card"?}
// Without uid a user is made. null for name, phone, wx_openid or headerurl
// leaves that field out of the user record. duration N replaces the time
// cards by one card of N minutes (0: none); -1 makes the record say -1.
// add_card {"name"?, "minutes", "valid_minutes"? | "valid_hours"?} adds one
// card (negative validity: already expired); remove_card takes a card id.
class AdminUsers {
public:
    AdminUsers(SimContext& ctx, const ProfileService& profile, const PushHub& push);

    ApiResult upsert(const QJsonObject& body);
    QJsonArray describeAll() const;
    QJsonArray cardsOf(const UserRecord& u) const;

private:
    void changeFields(UserRecord& u, const QJsonObject& body) const;
    QString changeCards(UserRecord& u, const QJsonObject& body, QString* addedId) const;
    QJsonObject describe(const UserRecord& u) const;

    SimContext& m_ctx;
    const ProfileService& m_profile;
    const PushHub& m_push;
};
