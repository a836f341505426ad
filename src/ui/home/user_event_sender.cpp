/*
 * Turns streaming-client codes into user events and posts them. onFmCode picks the event,
 * usereventFn starts a send task, and send posts it, logs it and, on a refusal, arms a timer that
 * goes back through usereventFn. The stored user id is therefore checked again on each attempt,
 * and clearing it ends the retries.
 */
#include "ui/home/user_event_sender.h"

#include "core/codes/fm_code.h"
#include "core/flow/res_state.h"
#include "core/log/log.h"
#include "core/state/preference_keys.h"
#include "core/state/preference_store.h"
#include "net/api/api_answer.h"
#include "net/api/api_flow.h"
#include "net/json/hidden_fields.h"
#include "net/json/ordered_json.h"
#include "ui/tasks/run_for.h"

#include <QTimer>

namespace {

// Secrets are hidden before encoding, because the result goes into log lines.
QString text(const QJsonValue& value)
{
    return QString::fromUtf8(OrderedJson::encodeValue(HiddenFields::hideSecrets(value)));
}

void logSent(int code, const QString& flowId)
{
    if (code == FMCODE::firstFrame) {
        Log::info(QStringLiteral("userevent firstFrame code=10002"),
                  {.isFlowReport = true, .flowCode = codeEvent(QStringLiteral("FirstFrame")), .flow_id = flowId});
    } else {
        Log::info(QStringLiteral("fm leave userevent code=10004"),
                  {.isFlowReport = true, .flowCode = codeEvent(QStringLiteral("ClSOEFM")), .flow_id = flowId});
    }
}

} // namespace

// A closeApp code goes out as quitApp, and is dropped in any state but inuse; other codes send
// nothing.
void UserEventSender::onFmCode(int code, int resState)
{
    if (code == FMCODE::firstFrame)
        usereventFn(FMCODE::firstFrame);
    else if (code == FMCODE::closeApp && resState == resStateMap.inuse)
        usereventFn(FMCODE::quitApp);
}

void UserEventSender::usereventFn(int code)
{
    runFor(this, QStringLiteral("userevent err "), [this, code](TaskLife life) { return send(life, code); });
}

QCoro::Task<void> UserEventSender::send(TaskLife life, int code)
{
    if (PreferenceStore::instance().integer(PrefKey::uid, 0) == 0)
        co_return;
    const QJsonObject request{{QStringLiteral("event"), code}};
    const QJsonObject answer = co_await api::userevent(request);
    if (!life.alive())
        co_return;
    logSent(code, PreferenceStore::instance().text(PrefKey::flow_id));
    if (ApiAnswer(answer).accepted()) {
        Log::info(QStringLiteral("userevent success ") + QString::number(code) + QStringLiteral("= ") + text(answer));
        co_return;
    }
    // With this as the timer's context, destroying the sender during the pause cancels the retry.
    QTimer::singleShot(m_retryMs, this, [this, code, answer] {
        Log::error(QStringLiteral("userevent err ") + text(answer));
        usereventFn(code);
    });
}
