/*
 * Keeps the client's copy of the user record current and ends the streaming client through one
 * callback when that record shows the user may no longer stream. A poll answer runs through
 * getUserInfoFn, which filters it, then toJudyUserResult, which compares it with the old record,
 * then applyRecord, which replaces the record and signals. Login steps write to the same record
 * through setUserRecord, and poll numbers decide which writer is newer. Heartbeats arrive
 * separately over the event bus and are judged against whatever record is in place.
 */
#include "ui/shell/session_watch.h"

#include "core/codes/fm_code.h"
#include "core/codes/server_code.h"
#include "core/flow/flow_rules.h"
#include "core/flow/res_state.h"
#include "core/log/log.h"
#include "core/record/held_machine.h"
#include "core/record/record_keys.h"
#include "core/record/record_read.h"
#include "core/state/bus_names.h"
#include "core/state/event_bus.h"
#include "net/api/api_login.h"
#include "net/json/hidden_fields.h"
#include "net/json/ordered_json.h"

#include <QPointer>

namespace {

// The heartbeats in a row without a held machine that are still tolerated.
constexpr int toleratedFreeHeartbeats = 6;
// Stands for a record without `res_state` in the heartbeat check.
constexpr int resStateAbsent = -2;

QString text(const QJsonValue& value)
{
    return QString::fromUtf8(OrderedJson::encodeValue(HiddenFields::hideSecrets(value)));
}

} // namespace

SessionWatch::SessionWatch(KillFlow killFlow, QObject* parent)
    : QObject(parent)
    , m_killFlow(std::move(killFlow))
    , m_userRecord(unloadedRecord())
{
    m_poll.setParent(this);
    connect(&m_poll, &QTimer::timeout, this, [this] { getUserInfoFn(); });
    // The bus holds only a guarded pointer, so a message that arrives after this object is gone
    // does nothing. Heartbeats are heard from construction on, whether or not the poll timer runs.
    EventBus::instance().subscribe(BusHandler::mfm,
                                   [self = QPointer<SessionWatch>(this)](const QString& topic, const QVariant& data) {
                                       if (self)
                                           self->onFmMsg(topic, data);
                                   });
}

QJsonObject SessionWatch::unloadedRecord()
{
    return QJsonObject{{RecordKey::res_state, resStateNotLoaded}};
}

// The first poll comes one whole interval after this call; pollNow fetches a record sooner. A
// value given to setPollInterval takes effect here, not on a running timer.
void SessionWatch::start()
{
    m_poll.stop();
    m_poll.start(m_pollMs);
}

void SessionWatch::stop()
{
    m_poll.stop();
    m_networkOk = true;
}

void SessionWatch::pollNow()
{
    getUserInfoFn();
}

// With polls 4 and 5 still open, the mark becomes 5, so both answers are dropped when they arrive
// and poll 6 is the first that can replace this record.
void SessionWatch::setUserRecord(QJsonObject record)
{
    // Newer than any poll still under way.
    m_recordFromPoll = m_pollsStarted;
    applyRecord(std::move(record));
}

void SessionWatch::applyRecord(QJsonObject record)
{
    m_userRecord = std::move(record);
    Q_EMIT userRecordChanged();
}

QCoro::Task<void> SessionWatch::getUserInfoFn()
{
    QPointer<SessionWatch> self(this);
    // Numbered before the await, so the order is that of sending, not of answering. If 8 answers
    // before 7, the mark is 8 and the late 7 is dropped.
    const quint64 poll = ++m_pollsStarted;
    std::optional<QJsonObject> result = co_await api::getUserInfo();
    if (!self || !result)
        co_return;
    if (poll <= m_recordFromPoll) {
        Log::info(QStringLiteral("【getUserInfoFn】: older answer dropped"));
        co_return;
    }
    // A `code` without a uid is an error answer. An answer that has both is taken as a user
    // record.
    if (result->contains(QStringLiteral("code")) && !result->contains(RecordKey::uid)) {
        const qint64 code = readInt(*result, QStringLiteral("code"), ServerCode::ok);
        if (ServerCode::meansLoggedOut(code)) {
            Log::error(QStringLiteral("【getUserInfoFn】: 用户未登录 ") + text(*result));
            Q_EMIT loginEnded();
            co_return;
        }
        // No answer marks the network as down but keeps the record, so a short outage does not
        // look like a lost machine.
        if (code == ServerCode::noAnswer) {
            m_networkOk = false;
            co_return;
        }
    }
    if (result->isEmpty())
        co_return;
    // An error answer is kept and shown, but must not make the client forget a
    // machine it holds or the balance it last saw.
    QJsonObject record = HeldMachine::isUserRecord(*result) ? *result : HeldMachine::keptThrough(*result, m_userRecord);
    // Must run before applyRecord: m_userRecord still holds the previous record here, and the
    // balance check needs both.
    toJudyUserResult(record);
    // Moved only by an answer that is applied. A poll that failed leaves the mark alone, so an
    // older one still open may yet be used.
    m_recordFromPoll = poll;
    applyRecord(std::move(record));
    if (!m_networkOk) {
        Log::info(QStringLiteral("【getUserInfoFn】: 网络连接恢复"));
        m_networkOk = true;
    }
}

void SessionWatch::toJudyUserResult(QJsonObject& record)
{
    // The check writes its defaults into both records as they are kept.
    QJsonObject& previous = m_userRecord;
    if (!isUseOut(previous, record))
        return;
    const QString reason = QStringLiteral("users no rights kill FM: coin: ") + readText(record, RecordKey::coin)
        + QStringLiteral("->") + readText(previous, RecordKey::coin) + QStringLiteral(" duration: ")
        + readText(record, RecordKey::duration) + QStringLiteral("->") + readText(previous, RecordKey::duration);
    Log::info(reason, {.isFlowReport = true, .flowCode = codeEvent(QStringLiteral("ENDFLOW"))});
    if (m_killFlow)
        m_killFlow(reason);
}

// Free heartbeats 1 to 6 only count up and log. The seventh makes 7 > 6, kills the client and
// restarts the count at 0. A single heartbeat with a machine held also clears the count, so only
// an unbroken run leads to a kill.
void SessionWatch::checkUserIsFree()
{
    const qint64 uid = readInt(m_userRecord, RecordKey::uid, 0);
    const int state = int(readInt(m_userRecord, RecordKey::res_state, resStateAbsent));
    // Without a uid the count is neither raised nor cleared.
    if (uid == 0)
        return;
    if (!isFree(state)) {
        m_disconnectCount = 0;
        return;
    }
    ++m_disconnectCount;
    const QString line = QStringLiteral("detection resource has been released disconnectCount=")
        + QString::number(m_disconnectCount) + QStringLiteral(" res_state=") + QString::number(state)
        + QStringLiteral(" kill FM");
    Log::info(line);
    if (m_disconnectCount > toleratedFreeHeartbeats) {
        m_disconnectCount = 0;
        Log::info(line, {.isFlowReport = true, .flowCode = codeEvent(QStringLiteral("ENDFLOW"))});
        if (m_killFlow)
            m_killFlow(line);
    }
}

void SessionWatch::onFmMsg(const QString& topic, const QVariant& data)
{
    if (topic == BusTopic::fmMsg && data.toInt() == FMCODE::heartbeat)
        checkUserIsFree();
}
