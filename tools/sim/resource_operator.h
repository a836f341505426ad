#pragma once

#include "envelope.h"

#include <QJsonObject>

struct SimContext;
struct UserRecord;
class ResourceEngine;

// The operator's hand on resources (/sim/resource and /sim/zone):
//   {"uid","action":"error"}    state 3, machine freed, SHUTDOWN if one was held
//   {"uid","action":"release"}  state 0, SHUTDOWN
//   {"uid","action":"ready"}    skip preparation or line: state 6
//   {"uid","action":"hold","state":N,"zone_id"?,"type"?}  keep the user in
//       N (1, 4, 6 or 2), moving them there first; a free user needs zone_id
//   {"uid","action":"unhold"}   lift the hold; timing goes on from now
//   {"zone_id","action":"fail_apply"}  the zone's next preparation ends in 3
class ResourceOperator {
public:
    ResourceOperator(SimContext& ctx, ResourceEngine& engine);

    ApiResult operate(const QJsonObject& args);
    // {"zone_id", "machines"?, "busy"?, "waiting"?, "turnover_seconds"?, "no_dial_points"?}
    ApiResult configureZone(const QJsonObject& args);

private:
    ApiResult hold(UserRecord& u, const QJsonObject& args);
    ApiResult ready(UserRecord& u);

    SimContext& m_ctx;
    ResourceEngine& m_engine;
};
