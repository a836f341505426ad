#include "ui/scenes/scene_flow_actions.h"

#include "core/flow/flow_dialog_texts.h"
#include "core/flow/launch_texts.h"
#include "core/flow/start_checks.h"
#include "core/helpers/throttle.h"
#include "core/log/log.h"
#include "core/record/record_read.h"
#include "core/state/global_notify.h"
#include "net/api/api_flow.h"
#include "ui/flow/logout_dialog.h"
#include "ui/flow/no_apply_dialog.h"
#include "ui/flow/no_coin_dialog.h"
#include "ui/flow/no_zone_dialog.h"
#include "ui/home/home_model.h"
#include "ui/home/launch_schedule.h"
#include "ui/scenes/home_page_state.h"
#include "ui/widgets/global_toast.h"

#include <QWidget>

namespace {

constexpr int connectingToastWidth = 260;

} // namespace

SceneFlowActions::StartingGuard::~StartingGuard()
{
    if (actions)
        actions->m_starting = false;
}

SceneFlowActions::SceneFlowActions(QWidget* host, HomeModel* model, HomePageState* state)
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
    const StartingGuard guard{self};
    co_await startScene(sceneType);
}

QCoro::Task<void> SceneFlowActions::startScene(QString sceneType)
{
    const QPointer<SceneFlowActions> self(this);
    const std::optional<QJsonObject> fresh = co_await m_state->getUserInfoFn();
    if (!self || !m_state || !m_model)
        co_return;
    const QJsonObject record = fresh.value_or(m_model->userRecord());
    const auto& checkAndBind = m_model->callbacks().checkAndBind;
    if (checkAndBind) {
        const bool bound = co_await checkAndBind(record);
        if (!self || !m_state || !bound)
            co_return;
    }
    // The entry as it is now: the fresh record may have changed its state.
    co_await startFlowFn(m_state->scenes().entry(sceneType));
}

QCoro::Task<void> SceneFlowActions::startFlowFn(QJsonObject entry)
{
    if (!m_state || !m_model)
        co_return;
    const StartStep step = StartChecks::startFlowFn(m_state->userRecord(), entry, m_state->showShop());
    const QPointer<HomeModel> model(m_model);
    switch (step.kind) {
    case StartStep::Kind::OpenIdentity:
        m_model->toMethod(MethodName::openIdentity, QJsonObject());
        break;
    case StartStep::Kind::NoZoneDialog:
        NoZoneDialog::open(m_host);
        break;
    case StartStep::Kind::Launch:
        launchFn();
        break;
    case StartStep::Kind::NoCoinDialog:
        NoCoinDialog::open(m_host, step.message, m_state->showShop(), [model] {
            if (model)
                model->toMethod(MethodName::tocharge, QJsonObject());
        });
        break;
    case StartStep::Kind::Apply:
        co_await applyFor(entry);
        break;
    case StartStep::Kind::NoApplyDialog:
        NoApplyDialog::open(m_host);
        break;
    case StartStep::Kind::WaitDialog:
    case StartStep::Kind::Nothing:
        break;
    }
}

QCoro::Task<void> SceneFlowActions::applyFor(QJsonObject entry)
{
    const QPointer<HomeModel> model(m_model);
    Log::info(StartChecks::homeApplyLogText(m_state->userRecord()),
              {.isFlowReport = true, .flowCode = codeEvent(QStringLiteral("APPLAYRES"))});
    const QJsonObject request{
        {QStringLiteral("zone_id"), readInt(entry, QStringLiteral("zone_id"), 0)},
        {QStringLiteral("type"), readText(entry, QStringLiteral("use_type"), QStringLiteral("0")).toInt()},
        {QStringLiteral("scene_type"), entry.value(QStringLiteral("scene_type"))},
    };
    m_state->pinScene(readText(entry, QStringLiteral("scene_type")));
    co_await api::toApplyRes(request);
    // The answer does not say where the user was put: the next record does.
    if (model)
        model->toMethod(MethodName::getUserInfo, QJsonObject());
}

void SceneFlowActions::launchFn()
{
    if (!m_state)
        return;
    const QPointer<HomeModel> model(m_model);
    const QJsonObject user = m_state->userRecord();
    throttle([model, user] { launchStep(model, user); }, LaunchTexts::launchLockMs);
}

QCoro::Task<void> SceneFlowActions::launchStep(QPointer<HomeModel> model, QJsonObject user)
{
    if (!model)
        co_return;
    const quint64 ticket = model->launches()->ticket();
    Log::info(LaunchTexts::homeLaunchLogText(user),
              {.isFlowReport = true, .flowCode = codeEvent(QStringLiteral("STARTFLOWAGAIN"))});
    const QJsonObject request{{QStringLiteral("zone_id"),
                               user.value(QStringLiteral("zone_id")).isUndefined()
                                   ? QJsonValue(QString())
                                   : user.value(QStringLiteral("zone_id"))}};
    const auto reply = co_await api::toStartFlow(request);
    // The frame is gone (logged out): nobody is there to connect.
    if (!model)
        co_return;
    LaunchSchedule* launches = model->launches();
    if (!launches->isCurrent(ticket)) {
        Log::info(QStringLiteral("launchFlow-homepage dropped: the flow ended meanwhile"));
        co_return;
    }
    const QJsonObject body = reply.result.value_or(QJsonObject());
    if (!LaunchTexts::hasMachine(body)) {
        GlobalToast::showErrorToast(LaunchTexts::noMachineToast());
        co_return;
    }
    const HomeCallbacks callbacks = model->callbacks();
    const auto launch = [launchFlow = callbacks.launchFlow](const QJsonObject& startFlowBody) {
        Log::info(QStringLiteral("launchFlow-homepage"));
        if (launchFlow)
            launchFlow(startFlowBody);
    };
    const qint64 zoneId = readInt(user, QStringLiteral("zone_id"), 0);
    if (!launches->arm(ticket, zoneId, body, LaunchTexts::relaunchDelayMs, launch))
        co_return;
    GlobalToast::showToast(LaunchTexts::connectingToast(), LaunchTexts::connectingToastMs / 1000, connectingToastWidth);
    if (callbacks.killFlow)
        callbacks.killFlow(LaunchTexts::homeKillReason());
}

void SceneFlowActions::endFlowFn()
{
    if (!m_state || !m_model)
        return;
    // One end dialog at a time: a second press would release twice.
    if (GlobalNotify::instance().flowDialogShow())
        return;
    const FlowDialogTexts::EndFlowDialog texts = FlowDialogTexts::homeEndFlow(m_state->userRecord());
    const QPointer<HomePageState> state(m_state);
    const QPointer<HomeModel> model(m_model);
    LogoutDialogInputs inputs;
    inputs.zoneId = texts.zone.toLongLong();
    inputs.message = texts.text;
    inputs.title = texts.title;
    inputs.logText = texts.logText;
    inputs.onReleased = [state, model](const QJsonValue& resState) {
        if (state)
            state->setReleasedState(resState);
        if (model) {
            model->flowEnded(QStringLiteral("released at homepage"));
            model->toMethod(MethodName::getUserInfo, QJsonObject());
        }
    };
    LogoutDialog::open(m_host, LogoutDialogVariant::Home, std::move(inputs), m_model->callbacks().openSharedDialog,
                       m_model->callbacks().killFlow);
}
