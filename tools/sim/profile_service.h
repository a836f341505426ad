#pragma once

#include "api_call.h"
#include "envelope.h"

struct SimContext;
class ResourceEngine;

// The user record and the small per-user endpoints: real-name check,
// rename, user configuration, banners and the client's user events.
class ProfileService {
public:
    ProfileService(SimContext& ctx, const ResourceEngine& resources);

    ApiResult getuserinfo(const ApiCall& call);
    ApiResult verifiedIdcard(const ApiCall& call);
    ApiResult rename(const ApiCall& call);
    ApiResult userconfig(const ApiCall& call);
    ApiResult bannerlist(const ApiCall& call);
    ApiResult userevent(const ApiCall& call);

    QJsonObject recordOf(qint64 uid) const;
    static bool validIdNumber(const QString& id);

private:
    SimContext& m_ctx;
    const ResourceEngine& m_resources;
};
