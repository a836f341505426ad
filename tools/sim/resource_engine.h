#pragma once

#include "api_call.h"
#include "envelope.h"
#include "zone_runtime.h"

#include <QSet>

struct SimContext;
struct UserRecord;

// The life of a user's resource, decided here: apply -> applying or queue ->
// applySuccess -> (queryresource) inuse -> free, with billing while in use.
// Preparation, queue turnover and billing each run on their lane of the
// simulated clock. An operator hold keeps a user in state 1, 4, 6 or 2.
class ResourceEngine {
public:
    static constexpr int kFree = 0;
    static constexpr int kApplying = 1;
    static constexpr int kInUse = 2;
    static constexpr int kError = 3;
    static constexpr int kQueue = 4;
    static constexpr int kApplySuccess = 6;

    explicit ResourceEngine(SimContext& ctx);

    void reset();
    ApiResult applyresource(const ApiCall& call);
    ApiResult queryresource(const ApiCall& call);
    ApiResult releaseresource(const ApiCall& call);

    // What the user record shows for the resource.
    qint64 queueNo(const UserRecord& u) const;
    qint64 useTimeSeconds(const UserRecord& u) const;
    const ZoneRuntime& zones() const { return m_zones; }
    QJsonObject zonesState() const;
    // Brings preparation, queues and billing up to now; returns whether anything changed.
    bool tick();

    // Operator side.
    static bool holdsResource(int state);
    // Frees the user's machine or place in line; records the session's cost.
    void finish(UserRecord& u, int endState, bool pushShutdown, const QString& why);
    // Gives a free user a place in a zone, in `state` (1, 2, 4 or 6).
    void place(UserRecord& u, const QJsonObject& zone, int useType, int state);
    // Moves a user who holds a resource to `state` within their zone.
    void moveTo(UserRecord& u, int state);
    void setHold(UserRecord& u, int state); // 0 lifts the hold
    void failNextApply(qint64 zoneId) { m_failNextApply.insert(zoneId); }
    QString configureZone(qint64 zoneId, const QJsonObject& args);

private:
    void setState(UserRecord& u, int state);
    void enter(UserRecord& u, int state);
    void startUse(UserRecord& u);
    void recordCost(UserRecord& u);
    void givenMachines(const QList<qint64>& uids);
    bool advancePreparation(UserRecord& u, qint64 nowPrepareMs);
    bool advanceBilling(UserRecord& u, qint64 nowBillingMs);

    SimContext& m_ctx;
    ZoneRuntime m_zones;
    QSet<qint64> m_failNextApply; // zones whose next preparation fails
};
