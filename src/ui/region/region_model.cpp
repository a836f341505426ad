/*
 * Holds the zone page's state and emits changed when the page has to redraw. start() launches two
 * independent tasks, one for the user record and one for the zone list. A usable list goes through
 * setZoneLists(), which asks speedTest() for a round, and each probe answer returns through
 * recordDelay() into the recommendations and the delays. The user's choices arrive through the
 * setters and selectCard(), and startFlowRequest() turns them into the application's body.
 */
#include "ui/region/region_model.h"

#include "core/flow/delay_style.h"
#include "core/flow/start_checks.h"
#include "core/log/log.h"
#include "core/record/held_machine.h"
#include "core/record/record_keys.h"
#include "net/api/api_answer.h"
#include "net/api/api_flow.h"
#include "net/api/api_login.h"
#include "ui/region/region_probe_round.h"
#include "ui/tasks/run_for.h"

// m_selected copies the member m_sceneEntry, not the moved-from parameter, and so relies on
// m_sceneEntry being declared before it in the class.
RegionModel::RegionModel(QJsonObject sceneEntry, QJsonObject user, QObject* parent, int probeTimeoutMs)
    : QObject(parent)
    , m_sceneEntry(std::move(sceneEntry))
    , m_user(std::move(user))
    // What is applied for is the scene's entry with the chosen zone's fields,
    // so it keeps the scene's type even before a zone is chosen.
    , m_selected(m_sceneEntry)
    , m_round(new RegionProbeRound(this, probeTimeoutMs))
{
    // Each carrier gets an empty list, so a lookup by code finds an entry before the zones are
    // loaded.
    for (const QString& op : RegionRules::carriers())
        m_lists.byOperator.insert(op, {});
    if (const std::optional<RegionRules::CurZone> current = RegionRules::initCurZone(m_sceneEntry)) {
        m_selected = current->selected;
        m_operator = current->op;
        m_useType = current->useType;
    }
    connect(m_round, &RegionProbeRound::probeStarted, this, &RegionModel::onProbeStarted);
    connect(m_round, &RegionProbeRound::probeAnswered, this, &RegionModel::recordDelay);
    connect(m_round, &RegionProbeRound::progressChanged, this, &RegionModel::changed);
}

void RegionModel::start()
{
    runFor(this, QStringLiteral("getUserInfoFn err "), &RegionModel::getUserInfoFn);
    runFor(this, QStringLiteral("getZoreListFn err: "), &RegionModel::getZoreListFn);
}

QCoro::Task<void> RegionModel::getUserInfoFn(TaskLife life)
{
    // The model may be destroyed while the request is pending, so life is tested before any member
    // is touched.
    const std::optional<QJsonObject> answer = co_await api::getUserInfo();
    // An error answer is no record: the page keeps the one it has.
    if (!life.alive() || !answer || !HeldMachine::isUserRecord(*answer))
        co_return;
    m_user = *answer;
    Q_EMIT changed();
}

QCoro::Task<void> RegionModel::getZoreListFn(TaskLife life)
{
    const QJsonValue sceneType = m_sceneEntry.value(RecordKey::scene_type);
    const std::optional<QJsonObject> body = co_await api::getZoreList(sceneType);
    if (!life.alive())
        co_return;
    if (!body) {
        Log::error(QStringLiteral("getZoreListFn err: ") + QStringLiteral("no zone list"));
        co_return;
    }
    RegionRules::ZoneLists lists = RegionRules::splitZones(*body);
    // A body that cannot be split is logged and dropped; the lists held so far stay, and no round
    // is started.
    if (!lists.error.isEmpty()) {
        Log::error(QStringLiteral("getZoreListFn err: ") + lists.error);
        co_return;
    }
    setZoneLists(std::move(lists));
}

void RegionModel::setZoneLists(RegionRules::ZoneLists lists)
{
    m_lists = std::move(lists);
    if (const std::optional<QJsonObject> again = RegionRules::zoneToReselect(m_lists, m_selected))
        m_selected = RegionRules::selZone(m_selected, *again);
    // speedTest() resets the recommendations too, but returns early while a round is in progress.
    // This reset covers that case, so results for the former lists do not stay.
    m_recommendations.repeatInit();
    Q_EMIT changed();
    speedTest();
}

void RegionModel::speedTest()
{
    if (m_round->inProgress())
        return;
    m_recommendations.repeatInit();
    const RegionRules::ProbePlan plan = RegionRules::speedTestPlan(m_lists);
    // A plan with an error still starts the probes it holds; the error is only logged.
    m_round->start(plan.starts);
    if (!plan.error.isEmpty())
        Log::error(QStringLiteral("speedTest region err ") + plan.error);
    Q_EMIT changed();
}

void RegionModel::onProbeStarted(const QString& alias)
{
    // The pending value replaces the delay of an earlier round until recordDelay() stores the new
    // one.
    m_delays.insert(alias, pendingDelay);
}

void RegionModel::recordDelay(const QString& alias, int delay, const QJsonObject& record)
{
    m_recommendations.getRecService(delay, record);
    m_delays.insert(alias, delay);
    Q_EMIT changed();
}

bool RegionModel::measuring() const
{
    return m_round->inProgress();
}

QString RegionModel::remeasureText() const
{
    return m_round->buttonText();
}

void RegionModel::setUserRecord(const QJsonObject& user)
{
    if (user == m_user)
        return;
    m_user = user;
    Q_EMIT changed();
}

void RegionModel::setUseType(const QString& useType)
{
    if (useType == m_useType)
        return;
    m_useType = useType;
    Q_EMIT changed();
}

void RegionModel::setOperator(const QString& op)
{
    if (op == m_operator)
        return;
    m_operator = op;
    Q_EMIT changed();
}

void RegionModel::selectCard(const QJsonObject& record)
{
    m_selected = RegionRules::selZoneFromCard(m_selected, record, m_delays);
    Q_EMIT changed();
}

// Although const, this is no plain getter: each call writes a flow report to the log, so call it
// once per application sent.
QJsonObject RegionModel::startFlowRequest() const
{
    Log::info(StartChecks::regionApplyLogText(m_user, m_selected),
              {.isFlowReport = true, .flowCode = codeEvent(QStringLiteral("APPLAYRES"))});
    // The billing mode is held as text and sent as a number, so "1" becomes 1. Text that is no
    // number would become 0, which is also the value for coins.
    return QJsonObject{
        {RecordKey::zone_id, m_selected.value(RecordKey::zone_id)},
        {RecordKey::scene_type, m_selected.value(RecordKey::scene_type)},
        {QStringLiteral("type"), m_useType.toInt()},
    };
}

bool RegionModel::isApplied(const QJsonObject& answer)
{
    return ApiAnswer(answer).accepted();
}
