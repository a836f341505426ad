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

using namespace Qt::StringLiterals;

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
            {u"server_url"_s, sim.apiUrl()},
            {u"access_key"_s, u"halvane-dev-access"_s},
            {u"client_key"_s, u"CK-test"_s},
            {u"net_type"_s, 1},
            {u"bit_rate"_s, QJsonArray{QJsonObject{{u"name"_s, u"流畅"_s}, {u"value"_s, u"2500000-1"_s}},
                                    QJsonObject{{u"name"_s, u"高清"_s}, {u"value"_s, u"4500000-2"_s}}}},
            {u"ws_url"_s, sim.pushUrl()},
            {u"show_shop"_s, u"1"_s},
            {u"show_checkin"_s, u"1"_s},
            {u"report_url"_s, sim.reportsUrl(QStringLiteral("/report"))},
            {u"report_name"_s, u"halvane_client"_s},
            {u"report_flow_url"_s, sim.reportsUrl(QStringLiteral("/flowreport"))},
            {u"reportflow_name"_s, u"halvane_flow"_s},
            {u"updater_version"_s, u"1.0.0"_s},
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
                                            QJsonObject{{u"uuid"_s, GlobalState::uuid()}, {u"phone"_s, phone}});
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
