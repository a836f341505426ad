/*
 * Keeps the page's user record and scene map in step with the service, the main frame and the
 * user's choices. Loading runs as coroutines: user record, scene list, zone list, then a latency
 * probe for each target, whose results go back into the map. A change to the page's record follows
 * one order: setPageRecord, then setSceneZoneMap, then renderRequested. After a co_await the
 * object may be deleted, so the code checks the life or a QPointer before it touches a member.
 */
#include "ui/scenes/home_page_state.h"

#include "core/log/log.h"
#include "core/record/held_machine.h"
#include "core/record/record_keys.h"
#include "core/record/record_read.h"
#include "core/state/preference_keys.h"
#include "core/state/preference_store.h"
#include "core/state/shop_offer.h"
#include "net/api/api_flow.h"
#include "net/api/api_login.h"
#include "net/probe/latency_probe.h"
#include "ui/tasks/run_for.h"

#include <QPointer>

// The member order in the class matters: m_userRecord is copied from frameRecord before
// m_frameRecord moves it away.
HomePageState::HomePageState(QJsonObject frameRecord, QObject* parent)
    : QObject(parent)
    , m_userRecord(frameRecord)
    , m_frameRecord(std::move(frameRecord))
{
    m_scenes.setPageRecord(m_userRecord);
    m_scenes.setFrameRecord(m_frameRecord);
}

void HomePageState::start()
{
    m_load = Load::running;
    runFor(this, QStringLiteral("initData err "), &HomePageState::initData);
}

void HomePageState::loadAgainIfFailed()
{
    if (m_load != Load::failed)
        return;
    // Marking the load as running before it starts keeps a second main frame answer from starting
    // another load beside it.
    m_load = Load::running;
    runFor(this, QStringLiteral("initData err "),
           [this](TaskLife life) { return getBizscenelistFn(life, m_userRecord); });
}

QCoro::Task<void> HomePageState::initData(TaskLife life)
{
    const std::optional<QJsonObject> answer = co_await getUserInfoFn();
    if (!life.alive())
        co_return;
    // This is a copy, so the load keeps one record over its waits even if setFrameRecord changes
    // m_userRecord meanwhile.
    const QJsonObject record = answer.value_or(m_userRecord);
    co_await getBizscenelistFn(life, record);
    if (!life.alive())
        co_return;
    m_showShop = ShopOffer::offeredNow();
}

QCoro::Task<std::optional<QJsonObject>> HomePageState::getUserInfoFn()
{
    const QPointer<HomePageState> self(this);
    const std::optional<QJsonObject> answer = co_await api::getUserInfo();
    // An error map of the service is no user record: the page keeps its own.
    if (!self || !answer || !HeldMachine::isUserRecord(*answer))
        co_return std::nullopt;
    m_userRecord = *answer;
    m_scenes.setPageRecord(m_userRecord);
    m_scenes.setSceneZoneMap(m_userRecord);
    Q_EMIT renderRequested();
    co_return answer;
}

QCoro::Task<void> HomePageState::getBizscenelistFn(TaskLife life, QJsonObject record)
{
    m_emptyText.clear();
    const QJsonObject body = co_await api::getBizscenelist();
    if (!life.alive())
        co_return;
    loadScenes(body.value(QStringLiteral("list")).toArray(), record);
    // A missing list fails the load, while an empty array counts as loaded: {} gives failed,
    // {"list": []} gives loaded. Both leave no scenes, so no zones are asked for and the empty
    // text shows.
    m_load = body.value(QStringLiteral("list")).isArray() ? Load::loaded : Load::failed;
    if (m_scenes.isEmpty())
        co_return;
    co_await getZoneListFn(life, record);
    if (!life.alive())
        co_return;
    // Uses the current m_userRecord, not the older copy in record, since it may have changed
    // during the zone request.
    m_scenes.setSceneZoneMap(m_userRecord);
    Q_EMIT renderRequested();
}

void HomePageState::loadScenes(const QJsonArray& list, const QJsonObject& record)
{
    // The new map is filled aside, with both records set before load, and then replaces the old
    // one as a whole.
    SceneZoneMap fresh;
    fresh.setPageRecord(m_userRecord);
    fresh.setFrameRecord(m_frameRecord);
    fresh.load(list, record);
    m_emptyText = emptyListText();
    m_scenes = std::move(fresh);
    Q_EMIT renderRequested();
}

QCoro::Task<void> HomePageState::getZoneListFn(TaskLife life, QJsonObject record)
{
    const qint64 heldZone = readInt(record, RecordKey::zone_id, 0);
    const std::optional<QJsonObject> body = co_await api::getZoreList();
    if (!life.alive())
        co_return;
    // A failed zone list makes loadAgainIfFailed repeat the whole load, scenes included.
    if (!body || !body->value(QStringLiteral("zone_group")).isArray())
        m_load = Load::failed;
    if (!body) {
        Log::error(QStringLiteral("getZoreListFn err ") + QStringLiteral("no zone list"));
        co_return;
    }
    useZoneList(*body, heldZone, true);
}

void HomePageState::useZoneList(const QJsonObject& zorelistBody, qint64 heldZone, bool probe)
{
    const QList<HomeProbeTarget> targets = m_scenes.speedTestTargets(zorelistBody, heldZone);
    Q_EMIT renderRequested();
    if (!probe)
        return;
    // Every probe starts now; none waits for another.
    for (const HomeProbeTarget& target : targets)
        speedTest(target);
}

void HomePageState::speedTest(const HomeProbeTarget& target)
{
    // The probe may report after the state is deleted; the QPointer is then null and the result is
    // dropped.
    const QPointer<HomePageState> self(this);
    const bool started = testSdWs(target.address, target.id, target.zone, this,
                                  [self](const QString&, int delay, const QJsonObject& zone) {
                                      if (self)
                                          self->onProbeResult(zone, delay);
                                  });
    if (!started)
        Log::error(QStringLiteral("speedTest home err ") + QStringLiteral("not a probe address: ") + target.address);
}

void HomePageState::onProbeResult(const QJsonObject& zone, int delay)
{
    if (m_scenes.onProbeResult(zone, delay))
        Q_EMIT renderRequested();
}

void HomePageState::setFrameRecord(const QJsonObject& record)
{
    // An equal record is skipped unless a release was noted locally. Example: setReleasedState
    // changed res_state, then the old frame record arrives again; m_localState lets it through and
    // it overwrites the local state.
    if (record == m_frameRecord && !m_localState)
        return;
    m_localState = false;
    m_frameRecord = record;
    m_userRecord = record;
    m_scenes.setFrameRecord(m_frameRecord);
    m_scenes.setPageRecord(m_userRecord);
    m_scenes.setSceneZoneMap(m_userRecord);
    Q_EMIT renderRequested();
}

void HomePageState::setReleasedState(const QJsonValue& state)
{
    // Only the page's record changes; m_frameRecord keeps what the main frame gave.
    m_userRecord.insert(RecordKey::res_state, state);
    m_localState = true;
    m_scenes.setPageRecord(m_userRecord);
    // The card goes back to free as soon as the release answers, before the
    // main frame's refresh arrives.
    m_scenes.setSceneZoneMap(m_userRecord);
    Q_EMIT renderRequested();
}

void HomePageState::setCurRegion(const QJsonObject& zoneRecord)
{
    m_scenes.setCurRegion(zoneRecord);
    Q_EMIT renderRequested();
}

void HomePageState::closeFeePop(const QString& sceneType)
{
    if (m_scenes.closeFeePop(sceneType))
        Q_EMIT renderRequested();
}

void HomePageState::toggleFee(const QString& sceneType)
{
    m_scenes.toggleFee(sceneType);
    Q_EMIT renderRequested();
}

void HomePageState::chooseUseType(const QString& sceneType, const QString& useType)
{
    m_scenes.chooseUseType(sceneType, useType);
    Q_EMIT renderRequested();
}

void HomePageState::onTap()
{
    // Over a billing row or a popup the hover flag is set, so a press there leaves the popups to
    // the click's own handler.
    if (!m_feeHover)
        closeFeePop(QString());
}

void HomePageState::showLoaded(const QJsonArray& sceneList, const QJsonObject& zorelistBody, bool showShop)
{
    m_showShop = showShop;
    // Follows the order of a real load but starts no probes, and leaves m_load as it was.
    loadScenes(sceneList, m_userRecord);
    useZoneList(zorelistBody, readInt(m_userRecord, RecordKey::zone_id, 0), false);
    m_scenes.setSceneZoneMap(m_userRecord);
    Q_EMIT renderRequested();
}
