/*
 * Holds the main frame's copy of the user record and routes what reaches the frame: requests
 * through toMethod, bus messages through onWsMsg and onFmMsg, and fresh records from the loader
 * and the root controller. A new record replaces m_userRecord, and one with a loaded but not ready
 * res_state cancels the pending launch in m_launches. Page and popup changes go to m_navigation,
 * while work outside the frame goes through m_callbacks, whose entries may be empty. Logout takes
 * two steps: logoutStateNow captures the state for the dialog, and confirmLogout later acts on
 * that captured state.
 */
#include "ui/home/home_model.h"

#include "core/codes/logout_type.h"
#include "core/flow/flow_rules.h"
#include "core/flow/res_state.h"
#include "core/log/log.h"
#include "core/record/held_machine.h"
#include "core/record/record_keys.h"
#include "core/record/record_read.h"
#include "core/state/bus_names.h"
#include "core/state/event_bus.h"
#include "core/state/shop_offer.h"
#include "net/api/api_flow.h"
#include "net/push/push_event.h"
#include "ui/home/home_loader.h"
#include "ui/home/home_navigation.h"
#include "ui/home/launch_schedule.h"
#include "ui/home/user_event_sender.h"
#include "ui/widgets/global_toast.h"

#include <QPointer>

// The loader's initializer reads m_callbacks.toMethod, not the moved-from parameter, so
// m_callbacks must stay declared before m_loader in the class. The helper objects take this model
// as their parent and are deleted with it, which lets the LaunchSchedule callback capture a plain
// this.
HomeModel::HomeModel(HomeCallbacks callbacks, QJsonObject userRecord, QObject* parent)
    : FrameLink(parent)
    , m_callbacks(std::move(callbacks))
    , m_navigation(new HomeNavigation(this))
    , m_launches(new LaunchSchedule([this](qint64 zoneId) { return machineReady(zoneId); }, this))
    , m_loader(new HomeLoader(m_callbacks.toMethod, this))
    , m_userEvents(new UserEventSender(this))
    , m_userRecord(std::move(userRecord))
{
    connect(m_loader, &HomeLoader::showShopLoaded, this, [this](const QString& showShop) {
        m_showShop = ShopOffer::offered(showShop);
        Q_EMIT changed();
    });
    connect(m_loader, &HomeLoader::bannersLoaded, this, [this](const QJsonArray& banners) {
        m_bannerList = banners;
        Q_EMIT changed();
    });
    connect(m_loader, &HomeLoader::userRecordLoaded, this, &HomeModel::onOwnUserRecord);
}

void HomeModel::start()
{
    m_loader->initData();
    subscribe();
    showNewUserActivity();
}

void HomeModel::subscribe()
{
    // One handler per name: a later main frame replaces these.
    QPointer<HomeModel> self(this);
    // This class does not unsubscribe, so the handler can outlive the model. The QPointer turns
    // null when the model is destroyed, and a later message then does nothing.
    EventBus::instance().subscribe(BusHandler::fm, [self](const QString& topic, const QVariant& data) {
        if (self)
            self->onFmMsg(topic, data);
    });
    EventBus::instance().subscribe(BusHandler::ws, [self](const QString& topic, const QVariant& data) {
        if (self)
            self->onWsMsg(topic, data);
    });
}

void HomeModel::killFlow(const QString& reason)
{
    // Calling an empty std::function throws, so each optional callback is tested first.
    if (m_callbacks.killFlow)
        m_callbacks.killFlow(reason);
}

void HomeModel::launchFlow(const QJsonObject& startFlowBody)
{
    if (m_callbacks.launchFlow)
        m_callbacks.launchFlow(startFlowBody);
}

void HomeModel::openSharedDialog(SharedDialog kind, DialogFrame* dialog)
{
    if (m_callbacks.openSharedDialog)
        m_callbacks.openSharedDialog(kind, dialog);
}

void HomeModel::setCheckAndBindFallback(std::function<QCoro::Task<bool>(QJsonObject record)> check)
{
    // Fills only an empty slot: the root's check wins over the fallback, and a second fallback is
    // ignored because the first one already occupies the slot.
    if (!m_callbacks.checkAndBind)
        m_callbacks.checkAndBind = std::move(check);
}

QCoro::Task<bool> HomeModel::checkAndBind(QJsonObject record)
{
    if (!m_callbacks.checkAndBind)
        co_return true;
    // Copied before the await: the frame may go while the dialog is open.
    const auto check = m_callbacks.checkAndBind;
    // No member may be read once this await has started, because the model may be destroyed before
    // it resumes.
    const bool bound = co_await check(std::move(record));
    co_return bound;
}

void HomeModel::setPageFn(const QString& name, const QJsonObject& data)
{
    m_navigation->setPageFn(name, data);
}

const QJsonObject& HomeModel::regionData() const
{
    return m_navigation->regionData();
}

void HomeModel::closePopupFn()
{
    m_navigation->closePopupFn();
}

void HomeModel::closeInvitePopupFn()
{
    m_navigation->closeInvitePopupFn();
}

void HomeModel::toRechargeFn(const QJsonObject& item)
{
    m_navigation->toRechargeFn(item);
}

const QJsonObject& HomeModel::paymentData() const
{
    return m_navigation->paymentData();
}

// ---- the user record --------------------------------------------------------

void HomeModel::onOwnUserRecord(const QJsonObject& answer)
{
    // An error answer is kept and shown, but must not make the frame forget
    // a machine it holds.
    m_userRecord = HeldMachine::isUserRecord(answer) ? answer : HeldMachine::keptThrough(answer, m_userRecord);
    // Must follow the assignment, since the check reads m_userRecord.
    cancelLaunchesUnlessReady();
    Q_EMIT changed();
}

// Takes the record by value because the payment check may write defaults into it before it is
// compared and stored.
void HomeModel::setUserRecordFromRoot(QJsonObject record)
{
    // Needs the previous record still in m_userRecord to compare against, so it runs before the
    // replacement. The comparison below then sees both records with any defaults filled in.
    toJudyPayResult(record);
    if (record != m_userRecord) {
        m_userRecord = std::move(record);
        cancelLaunchesUnlessReady();
        Q_EMIT changed();
    }
    // Sent for an unchanged record too, so a listener learns that a poll was answered even when
    // changed() stays silent.
    Q_EMIT rootRecordArrived();
}

// A zone of 0 or less asks about the state alone. With an inuse record in zone 5, machineReady(0)
// and machineReady(5) hold but machineReady(7) does not. A missing zone_id reads as 0 and so
// matches no positive zone.
bool HomeModel::machineReady(qint64 zoneId) const
{
    const qint64 state = readInt(m_userRecord, RecordKey::res_state, resStateNotLoaded);
    const bool ready = state == resStateMap.inuse || state == resStateMap.applySuccess;
    return ready && (zoneId <= 0 || readInt(m_userRecord, RecordKey::zone_id, 0) == zoneId);
}

void HomeModel::cancelLaunchesUnlessReady()
{
    const qint64 state = readInt(m_userRecord, RecordKey::res_state, resStateNotLoaded);
    // A state that is not loaded says nothing about the machine, so the pending start is left
    // alone.
    if (state == resStateNotLoaded || machineReady(0))
        return;
    // Also voids tickets still waiting for start_flow, even when no timer is running: a changed
    // record in the queue state, for example, makes earlier tickets useless.
    m_launches->cancel(QStringLiteral("res_state=") + QString::number(state));
}

void HomeModel::flowEnded(const QString& why)
{
    m_launches->cancel(why);
}

void HomeModel::toJudyPayResult(QJsonObject& record)
{
    // A check-in prize must not count as a payment.
    if (m_navigation->isShown(Popup::signin))
        return;
    // The check writes its defaults into both records as they are kept.
    if (!isCharge(m_userRecord, record))
        return;
    GlobalToast::showSuccessToast(QStringLiteral("充值成功,畅玩任意云桌面"), 200, 36);
    // Leaves the new-user gift open, since closing popups this way spares it.
    m_navigation->closePopupFn();
}

void HomeModel::showNewUserActivity()
{
    const std::optional<QJsonObject> gift = HomeLoader::newUserActivity();
    if (!gift)
        return;
    // Stored before the popup opens, because showPopup emits changed() at once and a listener may
    // read the gift while drawing.
    m_newUserGift = *gift;
    m_navigation->showPopup(Popup::newUser);
}

// ---- requests of pages and popups -----------------------------------------

void HomeModel::askRootForUserInfo()
{
    if (m_callbacks.toMethod)
        m_callbacks.toMethod(MethodName::getUserInfo, QJsonObject());
}

void HomeModel::toMethod(MethodName name, const QJsonValue& data)
{
    // There is no default branch, so the compiler can warn when a new MethodName has no case here.
    switch (name) {
    case MethodName::closePopup:
        m_navigation->closePopupFn();
        break;
    case MethodName::curRegion:
        // The zone request goes out with its argument before the root is asked for a fresh user
        // record.
        Q_EMIT curRegionRequested(data);
        askRootForUserInfo();
        break;
    case MethodName::getUserInfo:
        askRootForUserInfo();
        break;
    case MethodName::tocharge:
        // Popups are closed first because changing the page does not close them, and they would
        // stay over the store.
        m_navigation->closePopupFn();
        m_navigation->setPageFn(QStringLiteral("shop"));
        break;
    case MethodName::closeIdentity:
        m_navigation->hidePopup(Popup::identity);
        break;
    case MethodName::closenewuser:
        m_navigation->hidePopup(Popup::newUser);
        break;
    case MethodName::openIdentity:
        m_navigation->showPopup(Popup::identity);
        break;
    case MethodName::toInvitelist:
        m_navigation->showPopup(Popup::inviteList);
        break;
    case MethodName::identity:
        // Unlike closeIdentity, this also asks for the user record again after hiding the popup.
        m_navigation->hidePopup(Popup::identity);
        askRootForUserInfo();
        break;
    case MethodName::logout:
        // Nothing is ended here; that waits until confirmLogout runs.
        Q_EMIT logoutRequested();
        break;
    case MethodName::signIn:
    case MethodName::showInvent:
    case MethodName::showSignIn:
        // The root controller's names; the frame ignores them.
        break;
    }
}

// ---- pushed and streaming-client messages ---------------------------------

void HomeModel::onWsMsg(const QString& topic, const QVariant& data)
{
    if (topic != BusTopic::wsMsg || !data.canConvert<PushEvent>())
        return;
    const PushEvent event = data.value<PushEvent>();
    switch (event.kind) {
    case PushEvent::Kind::Malformed:
        Log::error(QStringLiteral("onWsMsg err ") + event.error);
        break;
    case PushEvent::Kind::Shutdown: {
        const QString reason = QStringLiteral("WEBSOCKET SHUTDOWN Kill FM ==>: ") + event.raw;
        Log::info(reason, {.isFlowReport = true, .flowCode = codeEvent(QStringLiteral("ENDFLOW"))});
        killFlow(reason);
        break;
    }
    // A kick shows the notice but does not call killFlow, unlike a shutdown, although both are
    // logged with the ENDFLOW code.
    case PushEvent::Kind::Kick:
        Log::info(QStringLiteral("【WebSocket】 KICK >>>: ") + event.raw,
                  {.isFlowReport = true, .flowCode = codeEvent(QStringLiteral("ENDFLOW"))});
        if (m_callbacks.showKickNoticeDialog)
            m_callbacks.showKickNoticeDialog();
        break;
    case PushEvent::Kind::Other:
        break;
    }
}

void HomeModel::onFmMsg(const QString& topic, const QVariant& data)
{
    if (topic != BusTopic::fmMsg)
        return;
    // A payload that is not a number becomes code 0, and a record without res_state passes the
    // not-loaded value.
    m_userEvents->onFmCode(data.toInt(), int(readInt(m_userRecord, RecordKey::res_state, resStateNotLoaded)));
}

// ---- logout ----------------------------------------------------------------

HomeModel::LogoutState HomeModel::logoutStateNow()
{
    // The write-back can change m_userRecord without emitting changed().
    const int state = int(readIntWriteBack(m_userRecord, RecordKey::res_state, resStateNotLoaded));
    const qint64 zoneId = readIntWriteBack(m_userRecord, RecordKey::zone_id, -1);
    return {state, zoneId};
}

QCoro::Task<void> HomeModel::confirmLogout(LogoutState shown, EndHeld endHeld)
{
    // The state the dialog was opened for decides, not a record that a poll
    // replaced while the user read it: the user confirmed ending that service.
    const int state = shown.resState;
    // Cancelled before any await, so a start_flow answer arriving during the release finds its
    // ticket void and cannot start the client.
    m_launches->cancel(QStringLiteral("logout"));
    // Applying and queueing count as holding too: a user who logs out while waiting in the queue
    // still has that request ended.
    const bool holdsResource = state == resStateMap.applying || state == resStateMap.inuse || state == resStateMap.queue
        || state == resStateMap.applySuccess;
    // Copied into the coroutine because the model may be gone after an await. From here on only
    // locals and the by-value parameters are used.
    HomeCallbacks callbacks = m_callbacks;
    if (holdsResource) {
        if (callbacks.killFlow)
            callbacks.killFlow(QStringLiteral("kill Fennimar.exe: setPage"));
        // Until the machine is released or the user knowingly goes on, the
        // login stays: nobody may be logged out of a machine that still bills.
        if (endHeld) {
            // The result is not needed: true means released and false means the user chose to go
            // on, and both lead to the logout.
            co_await endHeld(shown.zoneId);
        } else {
            const QJsonObject request{{RecordKey::zone_id, shown.zoneId}};
            co_await api::toEndFlow(request);
        }
    }
    Log::info(QStringLiteral("user logout cur res_state=") + QString::number(state),
              {.isFlowReport = true, .flowCode = codeEvent(QStringLiteral("LOGOUT"))});
    // The frame may already be gone; the root's logout does not depend on it.
    if (callbacks.handleLogout)
        callbacks.handleLogout(LogoutType::byUser);
}
