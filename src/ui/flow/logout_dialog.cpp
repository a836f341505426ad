/*
 * Runs the end dialog from opening to the release of the machine. open raises the variant's shared
 * flag, onAnswered either closes or starts one releaseStep, and closeStep lowers the flag again.
 * m_releasing bridges the wait for end_flow: it blocks a second release and is reset only by a
 * failure. The coroutine works on copies and asks TaskLife before touching the dialog, because the
 * dialog can be destroyed during the wait.
 */
#include "ui/flow/logout_dialog.h"

#include "core/flow/flow_dialog_texts.h"
#include "core/log/log.h"
#include "core/record/record_keys.h"
#include "core/state/global_notify.h"
#include "core/state/preference_keys.h"
#include "core/state/preference_store.h"
#include "net/api/api_flow.h"
#include "ui/style/style_colors.h"
#include "ui/style/theme_follower.h"
#include "ui/tasks/run_for.h"
#include "ui/widgets/accent_button.h"
#include "ui/widgets/banded_dialog_look.h"
#include "ui/widgets/dialog_closer.h"
#include "ui/widgets/global_toast.h"

namespace {

constexpr int closedByCancel = 0;
constexpr int closedByRelease = 1;

FlowDialogTexts::LogoutDialogVariant variantTexts(LogoutDialogVariant variant)
{
    return variant == LogoutDialogVariant::Home ? FlowDialogTexts::homeVariant() : FlowDialogTexts::queueVariant();
}

ConfirmTexts texts(const LogoutDialogInputs& inputs)
{
    return {.title = inputs.title,
            .text = inputs.message,
            .cancel = QStringLiteral("取消"),
            .confirm = QStringLiteral("确定")};
}

void reportEnd(const QString& logText)
{
    // The flow id is read from the store at report time, which is after onReleased has run.
    const QString flowId = PreferenceStore::instance().text(PrefKey::flow_id);
    Log::info(logText, {.isFlowReport = true, .flowCode = codeEvent(QStringLiteral("ENDFLOW")), .flow_id = flowId});
}

} // namespace

LogoutDialog* LogoutDialog::open(QWidget* host, LogoutDialogVariant variant, LogoutDialogInputs inputs,
                                 const OpenShared& openShared, KillFlow killFlow)
{
    auto* dialog = new LogoutDialog(host->window(), variant, std::move(inputs), std::move(killFlow));
    // The flag goes up before the dialog is handed over or shown, so whoever receives it already
    // finds the shared state saying it is open.
    dialog->setFlag(true);
    if (openShared)
        openShared(sharedKind(variant), dialog);
    dialog->show();
    dialog->raise();
    return dialog;
}

// The base class is initialised first, so texts(inputs) reads the title and message before
// m_inputs moves them away. Using inputs later in this constructor would find it moved from.
LogoutDialog::LogoutDialog(QWidget* window, LogoutDialogVariant variant, LogoutDialogInputs inputs, KillFlow killFlow)
    : ConfirmDialog(window, BandedDialogLook::twoButtons(), texts(inputs))
    , m_variant(variant)
    , m_inputs(std::move(inputs))
    , m_killFlow(std::move(killFlow))
{
    setObjectName(variant == LogoutDialogVariant::Home ? QStringLiteral("logoutDialogHome")
                                                       : QStringLiteral("logoutDialogQueue"));
    BandedDialogLook::inset(this);
    throttleConfirm(lockMs(variant));
    connect(this, &ConfirmDialog::answered, this, &LogoutDialog::onAnswered);
    Style::followTheme(this, &LogoutDialog::applyTheme);
}

SharedDialog LogoutDialog::sharedKind(LogoutDialogVariant variant)
{
    // setFlag picks its flag through this mapping too, so the kind given to openShared and the
    // flag that is set cannot drift apart.
    return variant == LogoutDialogVariant::Home ? SharedDialog::Flow : SharedDialog::Queue;
}

int LogoutDialog::lockMs(LogoutDialogVariant variant)
{
    return variantTexts(variant).lockMs;
}

QString LogoutDialog::killReason(LogoutDialogVariant variant)
{
    return variantTexts(variant).killReason;
}

void LogoutDialog::setFlag(bool open) const
{
    GlobalNotify& shared = GlobalNotify::instance();
    if (sharedKind(m_variant) == SharedDialog::Flow)
        shared.setFlowDialogShow(open);
    else
        shared.setQueueDialogShow(open);
}

void LogoutDialog::onAnswered(bool confirmed)
{
    if (!confirmed) {
        closeStep();
        return;
    }
    // Once released, a later press (the throttle lock has passed while the
    // release is still waiting for its answer) must not release again.
    if (m_releasing)
        return;
    m_releasing = true;
    confirmButton()->setEnabled(false);
    // The lambda captures copies of the members and passes them on by value, so the coroutine
    // still has its zone, callbacks and variant after the dialog is gone.
    runFor(this, QStringLiteral("LogoutDialog release err "),
           [this, variant = m_variant, inputs = m_inputs, killFlow = m_killFlow](TaskLife life) {
               return releaseStep(life, variant, inputs, killFlow);
           });
}

void LogoutDialog::closeStep()
{
    // A dialog that is already closing keeps its hands off the flag, which may by then belong to a
    // newer dialog of the same kind.
    if (isClosing())
        return;
    setFlag(false);
    // While a release is waiting m_releasing is true, so a cancel pressed then closes with 1
    // rather than 0.
    close(m_releasing ? closedByRelease : closedByCancel);
}

void LogoutDialog::releaseFailed()
{
    // Both locks are undone together: with the member left true onAnswered would ignore the press,
    // and with the button left disabled there would be no press.
    m_releasing = false;
    confirmButton()->setEnabled(true);
}

QCoro::Task<void> LogoutDialog::releaseStep(TaskLife life, LogoutDialogVariant variant, LogoutDialogInputs inputs,
                                            KillFlow killFlow)
{
    // Runs to its end even when a logout closes the dialog meanwhile: the
    // machine is released, so the report, the toast and the kill still follow.
    // Past the wait it reads only its own copies, and the dialog only while it lives.
    const QJsonObject request{{QStringLiteral("zone_id"), inputs.zoneId}};
    const std::optional<QJsonObject> answer = co_await api::toEndFlow(request);
    const std::optional<QJsonValue> state = api::releasedState(answer);
    if (!state) {
        // The machine may still be billing: the streaming client stays and
        // the user is told, never "操作成功". A refusal or a lost answer has
        // had the request layer's toast already.
        Log::error(QStringLiteral("LogoutDialog release err no state for zone_id=") + QString::number(inputs.zoneId));
        if (answer)
            GlobalToast::showErrorToast(FlowDialogTexts::releaseFailedToast());
        if (life.alive())
            releaseFailed();
        co_return;
    }
    // Runs whether or not the dialog still lives, so the callback must not rely on the dialog.
    if (inputs.onReleased)
        inputs.onReleased(*state);
    reportEnd(inputs.logText);
    if (life.alive())
        closeStep();
    GlobalToast::showSuccessToast(QStringLiteral("操作成功"));
    // Comes last and only after a confirmed release; a failed one has returned above with the
    // client still running.
    if (killFlow)
        killFlow(killReason(variant));
}

void LogoutDialog::applyTheme()
{
    ConfirmColors colors = BandedDialogLook::colors(GlobalNotify::instance().skin());
    // The skin's message colour is replaced by a fixed grey, while the other colours still follow
    // the skin.
    colors.text = StyleColors::slateGrey;
    setColors(colors);
}
