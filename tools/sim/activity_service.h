#pragma once

#include "api_call.h"
#include "envelope.h"

#include <optional>

struct SimContext;
struct UserRecord;

// Daily check-in (one claim per day of the simulated calendar over the
// scenario's days) and invitations (own code, reward ladder, using
// someone's code, records of what the inviter got for each person).
class ActivityService {
public:
    explicit ActivityService(SimContext& ctx);

    ApiResult getcheckinlist(const ApiCall& call);
    ApiResult checkinprize(const ApiCall& call);
    ApiResult getinvitecode(const ApiCall& call);
    ApiResult checkinvitecode(const ApiCall& call);
    ApiResult getinviterecord(const ApiCall& call);

    // Operator: {"uid","count","day"} (see CheckinProgress::set).
    ApiResult setCheckin(const QJsonObject& args);
    // Operator: {"uid","count"?,"name"?,"prize"?}: people join with the
    // user's code; the inviter gets the rewards as for a real invitation.
    ApiResult addInvitees(const QJsonObject& args);

private:
    QString inviteRefusal(const UserRecord& u, const QString& code, const QString& ciphertext) const;
    // Records a new invitee of `inviter` and grants the inviter's rewards; the
    // record shows what the inviter got unless the operator gives `prizeShown`.
    void recordInvitee(UserRecord& inviter, const QString& name, qint64 registeredEpochMs,
                       const std::optional<QJsonValue>& prizeShown);
    int checkinDays() const;

    SimContext& m_ctx;
};
