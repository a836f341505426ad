#pragma once

#include "ui/home/method_name.h"

#include <QCoroTask>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QObject>

class DialogFrame;
class LaunchSchedule;
enum class SharedDialog;

// What a screen of the main frame may reach of it: the user record and its
// change, `toMethod`, the page and popup names, the shared-dialog opener and
// the flow callbacks. Screens get this, never the whole frame model, so a
// screen cannot lean on the frame's other duties.
class FrameLink : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    virtual const QJsonObject& userRecord() const = 0;
    // Whether the store is offered at all.
    virtual bool showShop() const = 0;
    virtual const QJsonArray& bannerList() const = 0;

    // What pages and popups ask of the frame.
    virtual void toMethod(MethodName name, const QJsonValue& data) = 0;
    // "shop", "home", "account", "region" (with the zone data), or a side-menu
    // index as text ("0", "1", "2").
    virtual void setPageFn(const QString& name, const QJsonObject& data = {}) = 0;
    // What the zone popup was opened with.
    virtual const QJsonObject& regionData() const = 0;
    // Hides every popup but the new-user gift.
    virtual void closePopupFn() = 0;
    // Hides the invite records only; the invitation page under them stays.
    virtual void closeInvitePopupFn() = 0;
    // The store's purchase: keeps the item and opens the payment popup.
    virtual void toRechargeFn(const QJsonObject& item) = 0;
    // The store item the payment popup was opened for.
    virtual const QJsonObject& paymentData() const = 0;
    // The new-user gift's texts: "saleType", "saleValue", "salePeriodText".
    virtual const QJsonObject& newUserGift() const = 0;

    // The pending start of the streaming client, for the home card and the queue panel.
    virtual LaunchSchedule* launches() const = 0;
    // The flow ended here (a release answered): no pending start may follow.
    virtual void flowEnded(const QString& why) = 0;
    // Opens a dialog that sets one of the shared "is open" flags, so that a
    // logout or a kick can close it.
    virtual void openSharedDialog(SharedDialog kind, DialogFrame* dialog) = 0;
    virtual void killFlow(const QString& reason) = 0;
    // Starts the streaming client for a start_flow answer; not awaited.
    virtual void launchFlow(const QJsonObject& startFlowBody) = 0;
    // The WeChat binding check before an action that needs a bound account;
    // true lets it go on.
    virtual QCoro::Task<bool> checkAndBind(QJsonObject record) = 0;

Q_SIGNALS:
    // The record or the frame's other data changed.
    void changed();
    // The root controller handed a record down, new or not: a page that
    // changed its own copy locally takes it again.
    void rootRecordArrived();
    // The home page's current zone should become this one.
    void curRegionRequested(const QJsonValue& zone);
};
