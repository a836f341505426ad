#pragma once

#include "api_call.h"
#include "envelope.h"

struct SimContext;
struct UserRecord;

// Daily check-in (one claim per calendar day over the scenario's days) and
// invitations (own code, reward tiers, using someone's code, records).
class ActivityService {
public:
    explicit ActivityService(SimContext &ctx);

    ApiResult getcheckinlist(const ApiCall &call);
    ApiResult checkinprize(const ApiCall &call);
    ApiResult getinvitecode(const ApiCall &call);
    ApiResult checkinvitecode(const ApiCall &call);
    ApiResult getinviterecord(const ApiCall &call);

private:
    int activityDay(const UserRecord &u) const;
    bool checkedInToday(const UserRecord &u) const;
    QString inviteRefusal(const UserRecord &u, const QString &code, const QString &ciphertext) const;
    QString grant(UserRecord &u, const QJsonObject &sale, const QString &cardName);
    void rewardInviter(UserRecord &inviter);

    SimContext &m_ctx;
};
