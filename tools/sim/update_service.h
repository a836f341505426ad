#pragma once

#include "http_reply.h"
#include "http_request.h"

#include <QByteArray>
#include <QJsonObject>
#include <QObject>

struct SimContext;

// The update service (GET /v1/apk-config-manager/upgrade/info, answering
// under "data") and the archive download at /download/halvane.zip with
// HTTP range requests and an optional speed limit.
class UpdateService : public QObject {
    Q_OBJECT
public:
    static constexpr const char* kArchivePath = "/download/halvane.zip";

    explicit UpdateService(SimContext& ctx, QObject* parent = nullptr);

    void reset();
    void upgradeInfo(const HttpRequest& request, const HttpReply& reply);
    void download(const HttpRequest& request, const HttpReply& reply);
    // args: {"enabled", "version", "force_upgrade", "rate"}; returns an error text.
    QString configure(const QJsonObject& args);
    QJsonObject describe();

private:
    const QByteArray& archive();
    void stream(const HttpReply& reply, qint64 from, qint64 length);

    SimContext& m_ctx;
    bool m_enabled = false;
    QString m_version;
    bool m_force = false;
    qint64 m_rate = 0;
    QByteArray m_archive;
};
