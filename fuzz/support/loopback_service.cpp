#include "loopback_service.h"

#include "fuzz_app.h"

#include "net/request/request_layer.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdlib>

namespace {

// The shipped configuration with the server swapped for the loopback one.
QString writeConfig(const QString& serverUrl)
{
    QFile shipped(QStringLiteral(":/static/config.json"));
    if (!shipped.open(QIODevice::ReadOnly))
        std::abort();
    QJsonObject config = QJsonDocument::fromJson(shipped.readAll()).object();
    config.insert(QStringLiteral("server_url"), serverUrl);
    const QString path = QDir(FuzzApp::folder()).filePath(QStringLiteral("config.json"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        std::abort();
    file.write(QJsonDocument(config).toJson());
    return path;
}

} // namespace

LoopbackService& LoopbackService::start()
{
    FuzzApp::start();
    // Reachable through the static for the whole run: not a leak.
    static LoopbackService* const service = new LoopbackService;
    return *service;
}

LoopbackService::LoopbackService()
    : m_config(
        std::make_unique<ClientConfig>(writeConfig(m_server.url()), [](QStringList) -> QCoro::Task<RegCommandResult> {
            // No registry: the configuration keeps the file's client key.
            co_return RegCommandResult(1);
        }))
{
    RequestLayer& layer = RequestLayer::shared();
    layer.useConfig(m_config.get());
    layer.setFeedback(&m_feedback);
}

void LoopbackService::answerWith(int status, const QByteArray& body)
{
    m_server.setAnswer(status, body);
}
