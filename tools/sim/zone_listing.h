#pragma once

#include "api_call.h"
#include "envelope.h"

struct SimContext;
class ZoneRuntime;

// What the client sees of scenes and zones: bizscenelist and zonelist, with
// each zone's queue as the zone runtime has it and the probe addresses of
// its carriers (left out for a zone switched to "no dial points").
class ZoneListing {
public:
    ZoneListing(SimContext& ctx, const ZoneRuntime& zones);

    ApiResult bizscenelist(const ApiCall& call) const;
    ApiResult zonelist(const ApiCall& call) const;

private:
    QJsonObject zoneForClient(const QJsonObject& zone) const;
    QString dialPoints(qint64 zoneId, int op) const;

    SimContext& m_ctx;
    const ZoneRuntime& m_zones;
};
