#pragma once

#include "api_call.h"
#include "envelope.h"
#include "zone_runtime.h"

#include <QObject>
#include <QSet>

class QTimer;
struct SimContext;
struct UserRecord;

// The life of a user's resource, decided here: apply -> applying or queue ->
// applySuccess -> (queryresource) inuse -> free, with billing in simulated
// time while in use. Scenes and zones are listed here as well.
class ResourceEngine : public QObject {
    Q_OBJECT
public:
    static constexpr int kFree = 0;
    static constexpr int kApplying = 1;
    static constexpr int kInUse = 2;
    static constexpr int kError = 3;
    static constexpr int kQueue = 4;
    static constexpr int kApplySuccess = 6;

    explicit ResourceEngine(SimContext &ctx, QObject *parent = nullptr);

    void reset();
    ApiResult bizscenelist(const ApiCall &call);
    ApiResult zonelist(const ApiCall &call);
    ApiResult applyresource(const ApiCall &call);
    ApiResult queryresource(const ApiCall &call);
    ApiResult releaseresource(const ApiCall &call);

    // What the user record shows for the resource.
    int queueNo(const UserRecord &u) const;
    qint64 useTimeSeconds(const UserRecord &u) const;
    // Operator actions: "error", "release", "ready" for a user;
    // "fail_apply" for a zone (its next preparation ends in error).
    ApiResult operate(const QJsonObject &args);
    QJsonObject zonesState() const;
    void tick();

private:
    QJsonObject zoneForClient(const QJsonObject &zone) const;
    QString dialPoints(qint64 zoneId, int op) const;
    void setState(UserRecord &u, int state);
    void startUse(UserRecord &u);
    bool bill(UserRecord &u, qint64 now);
    // Frees the user's machine or queue place; records the session's cost.
    void finish(UserRecord &u, int endState, bool pushShutdown, const QString &why);
    void recordCost(UserRecord &u);

    SimContext &m_ctx;
    ZoneRuntime m_zones;
    QSet<qint64> m_failNextApply;   // zones whose next preparation fails
    QTimer *m_timer;
};
