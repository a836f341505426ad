#pragma once

#include "sim_process.h"

#include "core/config/client_config.h"
#include "core/log/local_logger.h"
#include "core/state/global_notify.h"
#include "core/state/global_state.h"
#include "core/state/names.h"
#include "core/state/preference_store.h"
#include "ui/shell/root_controller.h"

#include <QCoroTask>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QUuid>

#include <memory>

namespace root_world {

// One client world against a fresh simulator: its own configuration,
// preference file and log, and a controller whose kills are only recorded.
class RootWorld {
public:
    explicit RootWorld(const QStringList& simArguments = {})
    {
        ready = sim.start(simArguments);
        const QString configPath = dir.filePath(QStringLiteral("config.json"));
        writeClientConfig(configPath);
        ClientConfig::resetShared(configPath, [](QStringList) -> QCoro::Task<RegCommandResult> {
            co_return RegCommandResult{1, QString()};
        });
        PreferenceStore::instance().useLocation(dir.filePath(QStringLiteral("prefs.ini")),
                                                QStringLiteral("halvane-root-test-") + QUuid::createUuid().toString(QUuid::Id128));
        LocalLogger::initAt(dir.filePath(QStringLiteral("logs")), QDateTime::currentDateTime());
        GlobalNotify& shared = GlobalNotify::instance();
        shared.setLoginState(LOGIN_STATE::NOT_LOGIN);
        shared.setLoginType(LOGIN_TYPE::QRCODE);
        shared.setWxQrcode(QString());
        shared.setAutoLogin(false);
    }

    std::unique_ptr<RootController> makeController()
    {
        auto controller = std::make_unique<RootController>();
        controller->setIntervals({.qrTickMs = 50, .loginPollMs = 100, .userPollMs = 150, .pushStartDelayMs = 50, .newQrDelayMs = 50});
        RootServices services;
        services.killFlow = [this](const QString& reason) { kills << reason; };
        controller->setServices(services);
        return controller;
    }

    void writeClientConfig(const QString& path) const
    {
        const QJsonObject file{
            {"server_url", sim.apiUrl()},
            {"access_key", "halvane-dev-access"},
            {"client_key", "CK-test"},
            {"net_type", 1},
            {"bit_rate", QJsonArray{QJsonObject{{"name", "流畅"}, {"value", "2500000-1"}},
                                    QJsonObject{{"name", "高清"}, {"value", "4500000-2"}}}},
            {"ws_url", sim.pushUrl()},
            {"show_shop", "1"},
            {"show_checkin", "1"},
            {"report_url", sim.reportsUrl(QStringLiteral("/report"))},
            {"report_name", "halvane_client"},
            {"report_flow_url", sim.reportsUrl(QStringLiteral("/flowreport"))},
            {"reportflow_name", "halvane_flow"},
            {"updater_version", "1.0.0"},
        };
        QFile out(path);
        if (out.open(QIODevice::WriteOnly | QIODevice::Truncate))
            out.write(QJsonDocument(file).toJson());
    }

    QString logText() const
    {
        QFile file(LocalLogger::currentFile());
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    // Scans the current login code as a user with that phone.
    qint64 scan(const QString& phone)
    {
        const QJsonObject answer = sim.adminPost(QStringLiteral("/sim/scan"),
                                            QJsonObject{{"uuid", GlobalState::uuid()}, {"phone", phone}});
        return answer.value(QStringLiteral("uid")).toInteger();
    }

    QTemporaryDir dir;
    SimServerProcess sim;
    bool ready = false;
    QStringList kills;
};

inline bool loggedIn()
{
    return GlobalNotify::instance().loginState() == LOGIN_STATE::LOGIN_AUTH;
}

} // namespace root_world

using root_world::RootWorld;
using root_world::loggedIn;
