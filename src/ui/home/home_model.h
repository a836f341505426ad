#pragma once

#include "ui/home/home_callbacks.h"
#include "ui/home/method_name.h"

#include <QCoroTask>
#include <QJsonArray>
#include <QJsonObject>
#include <QObject>

class HomeLoader;
class HomeNavigation;
class LaunchSchedule;
class UserEventSender;

// The main frame's state and duties that are not drawing. The per-login
// loads, the page and popup state and the user events are parts of their
// own; this model holds the frame's data, answers `toMethod`, acts on pushed
// and streaming-client messages, notices payments and runs the confirmed
// logout.
class HomeModel : public QObject {
    Q_OBJECT
public:
    HomeModel(HomeCallbacks callbacks, QJsonObject userRecord, QObject* parent = nullptr);

    // Loads the per-login data, subscribes to the event bus and shows a
    // waiting new-user gift.
    void start();

    // The root controller's newer record (every user poll).
    void setUserRecordFromRoot(QJsonObject record);

    // What pages and popups ask of the frame.
    void toMethod(MethodName name, const QJsonValue& data);

    // What the logout confirmation is opened for.
    struct LogoutState {
        int resState = -1;
        qint64 zoneId = -1;
    };
    // Reads res_state and zone_id, writing -1 into the record where absent.
    LogoutState logoutStateNow();
    // Ends the held machine in a zone; false when the user went on without
    // the release (the frame asks what to do when it fails).
    using EndHeld = std::function<QCoro::Task<bool>(qint64 zoneId)>;
    // What "确定" of the logout confirmation runs, for the state it was opened with.
    QCoro::Task<void> confirmLogout(LogoutState shown, EndHeld endHeld);

    HomeNavigation* navigation() const { return m_navigation; }
    // The pending start of the streaming client, for the home card and the queue panel.
    LaunchSchedule* launches() const { return m_launches; }
    // The flow ended here (a release answered): no pending start may follow.
    void flowEnded(const QString& why);
    // The root controller's callbacks, for the pages that open shared dialogs
    // or kill the streaming client.
    const HomeCallbacks& callbacks() const { return m_callbacks; }
    UserEventSender* userEvents() const { return m_userEvents; }
    const QJsonObject& userRecord() const { return m_userRecord; }
    QString showShop() const { return m_showShop; }
    const QJsonArray& bannerList() const { return m_bannerList; }
    const QJsonObject& newUserGift() const { return m_newUserGift; }

Q_SIGNALS:
    void changed();
    // The root controller handed a record down, new or not: a page that
    // changed its own copy locally takes it again.
    void rootRecordArrived();
    // The home page's current zone should become this one.
    void curRegionRequested(const QJsonValue& zone);
    // A page asked to log out: the frame shows the confirmation.
    void logoutRequested();

private:
    void subscribe();
    void onWsMsg(const QString& topic, const QVariant& data);
    void onFmMsg(const QString& topic, const QVariant& data);
    void onOwnUserRecord(const QJsonObject& answer);
    void showNewUserActivity();
    void toJudyPayResult(QJsonObject& record);
    void askRootForUserInfo();
    void killFlow(const QString& reason) const;
    // A record whose machine is not ready (or gone) cancels a pending start.
    void cancelLaunchesUnlessReady();
    bool machineReady(qint64 zoneId) const;

    HomeCallbacks m_callbacks;
    HomeNavigation* m_navigation = nullptr;
    LaunchSchedule* m_launches = nullptr;
    HomeLoader* m_loader = nullptr;
    UserEventSender* m_userEvents = nullptr;
    QJsonObject m_userRecord;
    QString m_showShop = QStringLiteral("1");
    QJsonArray m_bannerList;
    QJsonObject m_newUserGift;
};
