/*
 * Carries a press on a scene card's buttons through to an apply request, a launch or a dialog. The
 * main button runs onMainButton, startScene and startFlowFn, which ends in a dialog, in launchFn
 * or in applyFor. The page, the frame and the page state can all disappear while a step waits, so
 * pointers are tested again after an await before they are used. The m_starting flag covers this
 * whole path, while launchFn and endFlowFn can also be called directly and do not look at it.
 */
#include "ui/scenes/scene_flow_actions.h"

#include "core/flow/flow_dialog_texts.h"
#include "core/flow/launch_texts.h"
#include "core/flow/start_checks.h"
#include "core/helpers/throttle.h"
#include "core/log/log.h"
#include "core/record/record_keys.h"
#include "core/record/record_read.h"
#include "core/state/global_notify.h"
#include "net/api/api_flow.h"
#include "ui/flow/end_flow_opener.h"
#include "ui/flow/flow_launch.h"
#include "ui/flow/start_step_dialogs.h"
#include "ui/home/frame_link.h"
#include "ui/home/launch_schedule.h"
#include "ui/scenes/home_page_state.h"

#include <QWidget>

namespace {

constexpr int connectingToastWidth = 260;

} // namespace

SceneFlowActions::StartingGuard::~StartingGuard()
{
    // The pointer is null when the object was destroyed while the coroutine waited, so the flag is
    // written only if it still exists.
    if (actions)
        actions->m_starting = false;
}

SceneFlowActions::SceneFlowActions(QWidget* host, FrameLink* model, HomePageState* state)
    : QObject(host)
    , m_host(host)
    , m_model(model)
    , m_state(state)
{
}

QCoro::Task<void> SceneFlowActions::onMainButton(QString sceneType)
{
    const QPointer<SceneFlowActions> self(this);
    if (!m_state || !m_model)
        co_return;
    // One start at a time, from any card: a second click while the first
    // still waits for its answers would apply twice.
    if (m_starting)
        co_return;
    m_starting = true;
    // The guard lives in the coroutine frame, so the flag drops again after a normal end, an early
    // co_return in startScene or an exception.
    const StartingGuard guard{self};
    co_await startScene(sceneType);
}

QCoro::Task<void> SceneFlowActions::startScene(QString sceneType)
{
    const QPointer<SceneFlowActions> self(this);
    const std::optional<QJsonObject> fresh = co_await m_state->getUserInfoFn();
    if (!self || !m_state || !m_model)
        co_return;
    // Without a fresh answer the binding check uses the record the frame already holds.
    const QJsonObject record = fresh.value_or(m_model->userRecord());
    const bool bound = co_await m_model->checkAndBind(record);
    if (!self || !m_state || !bound)
        co_return;
    // The entry as it is now: the fresh record may have changed its state.
    co_await startFlowFn(m_state->scenes().entry(sceneType));
}

QCoro::Task<void> SceneFlowActions::startFlowFn(QJsonObject entry)
{
    if (!m_state || !m_model)
        co_return;
    const StartStep step = StartChecks::startFlowFn(m_state->userRecord(), entry, m_state->showShop());
    // A true result means a dialog has taken over this step, so neither a launch nor an apply may
    // follow it.
    if (StartStepDialogs::show(step, m_host, m_model, m_state->showShop()))
        co_return;
    if (step.kind == StartStep::Kind::Launch)
        launchFn();
    else if (step.kind == StartStep::Kind::Apply)
        co_await applyFor(entry);
}

QCoro::Task<void> SceneFlowActions::applyFor(QJsonObject entry)
{
    // After the request this object may be gone, so only this local pointer is used from there on.
    const QPointer<FrameLink> model(m_model);
    Log::info(StartChecks::homeApplyLogText(m_state->userRecord()),
              {.isFlowReport = true, .flowCode = codeEvent(QStringLiteral("APPLAYRES"))});
    // The use type is read as text and sent as a number: "2" goes out as 2, and text that is no
    // number as 0, which is what toInt returns for it.
    const QJsonObject request{
        {RecordKey::zone_id, readInt(entry, RecordKey::zone_id, 0)},
        {QStringLiteral("type"), readText(entry, RecordKey::use_type, QStringLiteral("0")).toInt()},
        {RecordKey::scene_type, entry.value(RecordKey::scene_type)},
    };
    // Pinned before the await, while m_state is still the one startFlowFn has just tested.
    m_state->pinScene(readText(entry, RecordKey::scene_type));
    co_await api::toApplyRes(request);
    // The answer does not say where the user was put: the next record does.
    if (model)
        model->toMethod(MethodName::getUserInfo, QJsonObject());
}

void SceneFlowActions::launchFn()
{
    if (!m_state)
        return;
    // The throttled step gets a guarded pointer and a copy of the record instead of `this`, so it
    // does not depend on the page.
    const QPointer<FrameLink> model(m_model);
    const QJsonObject user = m_state->userRecord();
    throttle([model, user] { launchStep(model, user); }, LaunchTexts::launchLockMs);
}

void SceneFlowActions::launchStep(const QPointer<FrameLink>& model, const QJsonObject& user)
{
    if (!model)
        return;
    const quint64 ticket = model->launches()->ticket();
    Log::info(LaunchTexts::homeLaunchLogText(user),
              {.isFlowReport = true, .flowCode = codeEvent(QStringLiteral("STARTFLOWAGAIN"))});
    // Only a missing zone_id becomes an empty string here; a JSON null is passed on unchanged. The
    // plan below has its own fallback, the number 0.
    const QJsonValue zone = user.value(RecordKey::zone_id).isUndefined() ? QJsonValue(QString())
                                                                         : user.value(RecordKey::zone_id);
    FlowLaunch::Plan plan;
    plan.zoneId = readInt(user, RecordKey::zone_id, 0);
    plan.delayMs = LaunchTexts::relaunchDelayMs;
    plan.toastWidth = connectingToastWidth;
    plan.droppedLog = QStringLiteral("launchFlow-homepage dropped: the flow ended meanwhile");
    plan.launchLog = QStringLiteral("launchFlow-homepage");
    plan.killReason = LaunchTexts::homeKillReason();
    FlowLaunch::startFlowThenLaunch(model, zone, ticket, plan);
}

void SceneFlowActions::endFlowFn()
{
    if (!m_state || !m_model)
        return;
    // One end dialog at a time: a second press would release twice.
    if (GlobalNotify::instance().flowDialogShow())
        return;
    const QPointer<HomePageState> state(m_state);
    // The dialog may answer after the page state is gone; the released state is then dropped.
    EndFlowOpener::open(m_host, LogoutDialogVariant::Home, FlowDialogTexts::homeEndFlow(m_state->userRecord()), m_model,
                        [state](const QJsonValue& resState) {
                            if (state)
                                state->setReleasedState(resState);
                        });
}
