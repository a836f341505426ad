#pragma once

#include "ui/home/frame_link.h"
#include "ui/home/home_callbacks.h"
#include "ui/home/method_name.h"

#include <QCoroTask>
#include <QJsonArray>
#include <QJsonObject>

class HomeLoader;
class HomeNavigation;
class LaunchSchedule;
class UserEventSender;

// The main frame's state and duties that are not drawing. The per-login
// loads, the page and popup state and the user events are parts of their
// own; this model holds the frame's data, answers `toMethod`, acts on pushed
// and streaming-client messages, notices payments and runs the confirmed
// logout. Screens see it only as their FrameLink.
class HomeModel : public FrameLink {
    Q_OBJECT
public:
    HomeModel(HomeCallbacks callbacks, QJsonObject userRecord, QObject* parent = nullptr);

    // Loads the per-login data, subscribes to the event bus and shows a
    // waiting new-user gift.
    void start();

    // The root controller's newer record (every user poll).
    void setUserRecordFromRoot(QJsonObject record);

    // What pages and popups ask of the frame.
    void toMethod(MethodName name, const QJsonValue& data) override;
    void setPageFn(const QString& name, const QJsonObject& data = {}) override;
    const QJsonObject& regionData() const override;
    void closePopupFn() override;
    void closeInvitePopupFn() override;
    void toRechargeFn(const QJsonObject& item) override;
    const QJsonObject& paymentData() const override;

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
    LaunchSchedule* launches() const override { return m_launches; }
    void flowEnded(const QString& why) override;
    void openSharedDialog(SharedDialog kind, DialogFrame* dialog) override;
    void killFlow(const QString& reason) override;
    void launchFlow(const QJsonObject& startFlowBody) override;
    // Without the root's check (a frame made on its own) every account counts as bound.
    QCoro::Task<bool> checkAndBind(QJsonObject record) override;
    // The root controller's callbacks.
    const HomeCallbacks& callbacks() const { return m_callbacks; }
    // The frame's own binding check, used when the root hands none.
    void setCheckAndBindFallback(std::function<QCoro::Task<bool>(QJsonObject record)> check);
    UserEventSender* userEvents() const { return m_userEvents; }
    const QJsonObject& userRecord() const override { return m_userRecord; }
    bool showShop() const override { return m_showShop; }
    const QJsonArray& bannerList() const override { return m_bannerList; }
    const QJsonObject& newUserGift() const override { return m_newUserGift; }

Q_SIGNALS:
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
    // A record whose machine is not ready (or gone) cancels a pending start.
    void cancelLaunchesUnlessReady();
    bool machineReady(qint64 zoneId) const;

    HomeCallbacks m_callbacks;
    HomeNavigation* m_navigation = nullptr;
    LaunchSchedule* m_launches = nullptr;
    HomeLoader* m_loader = nullptr;
    UserEventSender* m_userEvents = nullptr;
    QJsonObject m_userRecord;
    bool m_showShop = true;
    QJsonArray m_bannerList;
    QJsonObject m_newUserGift;
};
