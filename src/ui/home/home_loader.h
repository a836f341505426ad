#pragma once

#include "ui/home/method_name.h"
#include "ui/tasks/task_life.h"

#include <QCoroTask>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QObject>

#include <functional>
#include <optional>

// What the main frame loads once per login: the user configuration (store
// and check-in switches, protocol addresses), the banners, its own copy of
// the user record, and the new-user gift waiting in the preferences. Each
// load runs on its own, logs its own failure and hands its result over by a
// signal; whichever answers last wins for what it sets.
class HomeLoader : public QObject {
    Q_OBJECT
public:
    using RootMethod = std::function<void(MethodName name, const QJsonValue& argument)>;

    explicit HomeLoader(RootMethod rootMethod, QObject* parent = nullptr);

    // Starts the user configuration, the banners and the user record.
    void initData();
    // The gift the phone login stored ("type-value-hours"), as the popup
    // shows it; nothing when none is stored or the text is malformed.
    static std::optional<QJsonObject> newUserActivity();

Q_SIGNALS:
    // The store entries' switch: "1" shown, "0" hidden.
    void showShopLoaded(const QString& showShop);
    void bannersLoaded(const QJsonArray& banners);
    // The user-info answer as it came: the record, or an error map.
    void userRecordLoaded(const QJsonObject& answer);

private:
    QCoro::Task<void> setUserConfig(TaskLife life);
    QCoro::Task<void> userConfigFallback(TaskLife life, QString error);
    QCoro::Task<void> getBannerlistFn(TaskLife life);
    QCoro::Task<void> getUserInfoFn(TaskLife life);
    void askRoot(MethodName name, const QJsonValue& argument) const;

    RootMethod m_rootMethod;
};
