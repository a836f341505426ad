#pragma once

#include "api_answers.h"
#include "stub_http_server.h"

#include "ui/home/home_model.h"
#include "ui/widgets/dialog_closer.h"
#include "ui/widgets/global_toast.h"

#include <QJsonObject>
#include <QLabel>
#include <QStringList>
#include <QWidget>

#include <memory>

namespace settings_world {

// A logged-in user as the main frame holds it.
inline QJsonObject frameRecord()
{
    return QJsonObject{{QStringLiteral("uid"), 10001},          {QStringLiteral("name"), QStringLiteral("云端旅人")},
                       {QStringLiteral("coin"), 120},           {QStringLiteral("duration"), 300},
                       {QStringLiteral("res_state"), 0},        {QStringLiteral("is_real_name"), 1},
                       {QStringLiteral("wx_openid"), QString()}};
}

// A window of the main window's size showing toasts, a stub server behind
// the request layer and the main frame's model, whose requests to the root
// are recorded and whose shared dialogs a logout's closer keeps.
class SettingsWorld {
public:
    explicit SettingsWorld(const QJsonObject& extraConfig = {})
        : stub(server.url(), extraConfig)
    {
        window.setFixedSize(1200, 700);
        window.show();
        GlobalToast::setHost(&window);
        HomeCallbacks callbacks;
        callbacks.toMethod = [this](MethodName name, const QJsonValue&) { rootMethods << MethodNames::text(name); };
        callbacks.openSharedDialog = [this](SharedDialog kind, DialogFrame* dialog) { closer.opened(kind, dialog); };
        model = std::make_unique<HomeModel>(callbacks, frameRecord());
    }
    ~SettingsWorld() { GlobalToast::setHost(nullptr); }
    SettingsWorld(const SettingsWorld&) = delete;
    SettingsWorld& operator=(const SettingsWorld&) = delete;

    QStringList toasts() const
    {
        QStringList out;
        for (QLabel* toast : window.findChildren<QLabel*>(QStringLiteral("globalToast")))
            out << toast->text();
        return out;
    }

    // Declared first: the stub world points the request layer at it.
    StubHttpServer server;
    StubWorld stub;
    QWidget window;
    DialogCloser closer;
    std::unique_ptr<HomeModel> model;
    QStringList rootMethods;
};

} // namespace settings_world

using settings_world::SettingsWorld;
