#pragma once

#include "api_answers.h"
#include "stub_http_server.h"

#include "ui/shell/root_controller.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QStringList>

#include <memory>

namespace stubbed_root {

// What the stub's QR poll answers once user 7 scanned: a login with a phone.
inline QJsonObject loginAnswer()
{
    return QJsonObject{{QStringLiteral("uid"), 7},
                       {QStringLiteral("token"), QStringLiteral("t-7")},
                       {QStringLiteral("phone"), QStringLiteral("13800138000")},
                       {QStringLiteral("is_login"), 0}};
}

// Works on its own copy, so the caller's object stays as it was; a key already there is replaced.
inline QJsonObject withField(QJsonObject map, const QString& key, const QJsonValue& value)
{
    map.insert(key, value);
    return map;
}

// A root controller on a stub server whose login code is scanned at once by
// user 7 (answer `scan`); kills and binding checks are counted.
struct StubbedRoot {
    // Members are destroyed in reverse order: the controller goes before the world, and the world
    // before the server whose address it was given.
    StubHttpServer server;
    std::unique_ptr<StubWorld> world;
    std::unique_ptr<RootController> controller;
    QStringList kills;
    int bindingChecks = 0;

    explicit StubbedRoot(const QJsonObject& scan = loginAnswer(), int pushStartDelayMs = 50)
    {
        server.answerJson(
            apiPath(QStringLiteral("getwxqrcode")),
            {stub_api::ok(QJsonObject{{QStringLiteral("qrcode_buff"), QStringLiteral("data:image/png;base64,iVBORw0K")},
                                      {QStringLiteral("expire_seconds"), 120}})});
        server.answerJson(apiPath(QStringLiteral("checkwxqrcodeinfo")), {stub_api::ok(scan)});
        const QJsonObject record{
            {QStringLiteral("uid"), 7},       {QStringLiteral("phone"), QStringLiteral("13800138000")},
            {QStringLiteral("res_state"), 0}, {QStringLiteral("coin"), 10},
            {QStringLiteral("duration"), 5},  {QStringLiteral("wx_openid"), QStringLiteral("o-7")}};
        server.answerJson(apiPath(QStringLiteral("getuserinfo")), {stub_api::ok(record)});
        world = std::make_unique<StubWorld>(server.url());
        controller = std::make_unique<RootController>();
        controller->setIntervals({.qrTickMs = 1000,
                                  .loginPollMs = 100,
                                  .userPollMs = 150,
                                  .pushStartDelayMs = pushStartDelayMs,
                                  .newQrDelayMs = 50});
        RootServices services;
        // Both callbacks hold `this`, so the object must stay at its address while the controller
        // can call them.
        services.killFlow = [this](const QString& reason) { kills << reason; };
        services.checkAndBind = [this](QJsonObject) -> QCoro::Task<bool> {
            ++bindingChecks;
            co_return true;
        };
        controller->setServices(services);
    }

    // Scripts uid 0 for the poll, where the constructor scripted the login of user 7.
    void stopScanning()
    {
        server.answerJson(apiPath(QStringLiteral("checkwxqrcodeinfo")),
                          {stub_api::ok(QJsonObject{{QStringLiteral("uid"), 0}})});
    }

    // What the log says after the latest logout began.
    QString logSinceLogout() const
    {
        const QString text = world->logText();
        // After two logouts the text starts at the second one, marker included; an empty result
        // means that no logout was logged.
        const qsizetype at = text.lastIndexOf(QStringLiteral("Main handleLogout --->"));
        return at < 0 ? QString() : text.mid(at);
    }
};

} // namespace stubbed_root

using stubbed_root::StubbedRoot;
