#pragma once

#include "ui/home/home_callbacks.h"

#include <QCoroTask>
#include <QJsonArray>
#include <QJsonObject>
#include <QMap>
#include <QObject>
#include <QTimer>

// The main frame's state and duties that are not drawing: per-login data
// (user configuration, banners, user record), pushed and streaming-client
// messages, user events with retry, the new-user gift, page and popup
// switching, and the confirmed logout.
class HomeModel : public QObject {
    Q_OBJECT
public:
    HomeModel(HomeCallbacks callbacks, QJsonObject userRecord, QObject* parent = nullptr);

    // Loads the per-login data and subscribes to the event bus.
    void start();

    // The root controller's newer record (every user poll).
    void setUserRecordFromRoot(QJsonObject record);

    void setPageFn(const QString& name, const QJsonObject& data = {});
    void toMethod(const QString& name, const QJsonValue& data);
    void closePopupFn();
    void closeInvitePopupFn();
    void toRechargeFn(const QJsonObject& payment);
    void toShowSignIn();
    void toShowInventPage();
    void usereventFn(int code);

    // What the logout confirmation is opened for.
    struct LogoutState {
        int resState = -1;
        qint64 zoneId = -1;
    };
    // Reads res_state and zone_id, writing -1 into the record where absent.
    LogoutState logoutStateNow();
    // What "确定" of the logout confirmation runs, for the state it was opened with.
    QCoro::Task<void> confirmLogout(LogoutState shown);

    const QJsonObject& userRecord() const { return m_userRecord; }
    QString currentPage() const { return m_currentPage; }
    QString showShop() const { return m_showShop; }
    int popup(const QString& flag) const { return m_popups.value(flag, 0); }
    const QJsonArray& bannerList() const { return m_bannerList; }
    const QJsonObject& newUserGift() const { return m_newUserGift; }
    const QJsonObject& paymentData() const { return m_paymentData; }
    const QJsonObject& regionData() const { return m_regionData; }

    void setUsereventRetryMs(int ms) { m_retryMs = ms; }

Q_SIGNALS:
    void changed();
    // The left column should select this side-menu item.
    void sideMenuSelected(int index);
    // The home page's current zone should become this one.
    void curRegionRequested(const QJsonValue& zone);
    // A page asked to log out: the frame shows the confirmation.
    void logoutRequested();

private:
    void initData();
    QCoro::Task<void> setUserConfig();
    QCoro::Task<void> userConfigFallback(QString error);
    QCoro::Task<void> getBannerlistFn();
    QCoro::Task<void> getUserInfoFn();
    QCoro::Task<void> sendUserevent(int code);
    void onWsMsg(const QString& topic, const QVariant& data);
    void onFmMsg(const QString& topic, const QVariant& data);
    void showNewUserActivity();
    void toJudyPayResult(QJsonObject& record);
    void setPopup(const QString& flag, int shown);
    void askRootForUserInfo();

    HomeCallbacks m_callbacks;
    QJsonObject m_userRecord;
    QString m_currentPage = QStringLiteral("0");
    QString m_showShop = QStringLiteral("1");
    QMap<QString, int> m_popups;
    QJsonObject m_paymentData;
    QJsonObject m_regionData;
    QJsonArray m_bannerList;
    QJsonObject m_newUserGift;
    int m_retryMs = 5000;
};
