/*
 * Joins a simulator process, a client configured to talk to it and controllers with shortened
 * timers, so that login and push can be played through quickly. A test builds the world, checks
 * that the simulator came up, makes a controller and then scans the current login code by phone
 * number. Login state is read from process-wide singletons, so it is not tied to one world.
 */
#pragma once

#include "client_world.h"
#include "sim_process.h"

#include "core/state/global_notify.h"
#include "core/state/global_state.h"
#include "core/state/names.h"
#include "ui/shell/root_controller.h"

#include <QJsonObject>
#include <QStringList>

#include <memory>

using namespace Qt::StringLiterals;

namespace root_world {

// One client world against a fresh simulator, with a controller whose kills
// are only recorded.
class RootWorld {
public:
    explicit RootWorld(const QStringList& simArguments = {})
    {
        // Started first because the URLs below are asked of the simulator. A failed start doesn't
        // stop the constructor; it only leaves `ready` false.
        ready = sim.start(simArguments);
        client.useSharedConfig(QJsonObject{
            {QStringLiteral("server_url"), sim.apiUrl()},
            {QStringLiteral("access_key"), QStringLiteral("halvane-dev-access")},
            {QStringLiteral("client_key"), QStringLiteral("CK-test")},
            {QStringLiteral("ws_url"), sim.pushUrl()},
            {QStringLiteral("report_url"), sim.reportsUrl(QStringLiteral("/report"))},
            {QStringLiteral("report_name"), QStringLiteral("halvane_client")},
            {QStringLiteral("report_flow_url"), sim.reportsUrl(QStringLiteral("/flowreport"))},
            {QStringLiteral("reportflow_name"), QStringLiteral("halvane_flow")},
        });
        client.startLog();
    }

    std::unique_ptr<RootController> makeController()
    {
        auto controller = std::make_unique<RootController>();
        // Millisecond intervals let a test see several polls within a second: at 100 ms, about ten
        // login polls.
        controller->setIntervals(
            {.qrTickMs = 50, .loginPollMs = 100, .userPollMs = 150, .pushStartDelayMs = 50, .newQrDelayMs = 50});
        RootServices services;
        // The callback captures this world, so the controller must not call it after the world is
        // gone.
        services.killFlow = [this](const QString& reason) { kills << reason; };
        controller->setServices(services);
        return controller;
    }

    QString logText() const { return client.logText(); }

    // Scans the current login code as a user with that phone.
    qint64 scan(const QString& phone)
    {
        // The uuid is read at the moment of the call, so a controller must already have obtained a
        // login code.
        const QJsonObject answer = sim.admin(
            QStringLiteral("scan"),
            QJsonObject{{QStringLiteral("uuid"), GlobalState::uuid()}, {QStringLiteral("phone"), phone}});
        // Gives 0 when the answer has no numeric uid.
        return answer.value(QStringLiteral("uid")).toInteger();
    }

    // Declared before the client, so it is destroyed after it.
    SimProcess sim;
    ClientWorld client;
    bool ready = false;
    QStringList kills;
};

inline bool loggedIn()
{
    return GlobalNotify::instance().loginState() == LOGIN_STATE::LOGIN_AUTH;
}

} // namespace root_world

using root_world::loggedIn;
using root_world::RootWorld;
