/*
 * Compares two records of the same user, or looks at one, to tell what happened to balance and
 * machine. The two-record predicates take the older record first and answer false when the uids
 * differ, so a change of account is not taken for a change of balance or state. Reading can also
 * modify the records, which is why they are passed by non-const reference and why one predicate's
 * default can be seen by a later one.
 */
#include "core/flow/flow_rules.h"

#include "core/flow/res_state.h"
#include "core/log/log.h"
#include "core/record/record_read.h"

namespace {

const QString uidKey = QStringLiteral("uid");
const QString coinKey = QStringLiteral("coin");
const QString durationKey = QStringLiteral("duration");
const QString resStateKey = QStringLiteral("res_state");

// The balance fields as one predicate reads them, with its own defaults.
struct Balance {
    qint64 uid;
    qint64 coin;
    qint64 duration;
};

Balance readBalance(QJsonObject& user, qint64 coinDefault, qint64 durationDefault)
{
    // Every key is read (and so written back) before any early answer.
    const qint64 coin = readIntWriteBack(user, coinKey, coinDefault);
    const qint64 uid = readIntWriteBack(user, uidKey, 0);
    const qint64 duration = readIntWriteBack(user, durationKey, durationDefault);
    return {uid, coin, duration};
}

} // namespace

bool isFree(int resState)
{
    return resState == resStateMap.free || resState == resStateMap.error;
}

bool isUseOut(QJsonObject& previous, QJsonObject& current)
{
    // The default -1 keeps a missing field apart from a balance of 0; with 0 a record lacking
    // `coin` would look as if the coins had just run out.
    const Balance before = readBalance(previous, -1, -1);
    const Balance now = readBalance(current, -1, -1);
    if (now.duration == -1 || before.duration == -1)
        return false;
    if (before.uid != now.uid)
        return false;
    // Coins going from 3 to 0 count as used up, while 5 to 0 does not, being more than a few coins
    // in one step.
    if (before.coin >= 1 && before.coin <= 4 && now.coin == 0)
        return true;
    return before.duration >= 1 && before.duration <= 3 && now.duration == 0;
}

bool isStartFM(QJsonObject& previous, QJsonObject& current)
{
    // All four reads come before the uid check so that both records receive their defaults even
    // when the answer is false. A record without a state counts as free.
    const qint64 stateBefore = readIntWriteBack(previous, resStateKey, resStateMap.free);
    const qint64 uidBefore = readIntWriteBack(previous, uidKey, 0);
    const qint64 stateNow = readIntWriteBack(current, resStateKey, resStateMap.free);
    const qint64 uidNow = readIntWriteBack(current, uidKey, 0);
    if (uidBefore != uidNow)
        return false;
    const bool wasWaiting = stateBefore == resStateMap.free || stateBefore == resStateMap.applying
        || stateBefore == resStateMap.error || stateBefore == resStateMap.queue;
    const bool isReady = stateNow == resStateMap.applySuccess || stateNow == resStateMap.inuse;
    return wasWaiting && isReady;
}

bool isCharge(QJsonObject& previous, QJsonObject& current)
{
    const Balance before = readBalance(previous, 0, 0);
    const Balance now = readBalance(current, 0, 0);
    // A missing duration reads as 0 here, so -1 means the record really holds it, for example
    // because isUseOut() wrote it back earlier.
    if (now.duration == -1 || before.duration == -1)
        return false;
    if (before.uid != now.uid)
        return false;
    // One rising value is enough: coins 5 to 3 with duration 10 to 70 is still a charge.
    if (now.coin <= before.coin && now.duration <= before.duration)
        return false;
    Log::info(QStringLiteral("charge success coin: %1=>%2, duration:%3=>%4")
                  .arg(before.coin)
                  .arg(now.coin)
                  .arg(before.duration)
                  .arg(now.duration));
    return true;
}

bool isWarnTips(QJsonObject& user)
{
    const qint64 coin = readIntWriteBack(user, coinKey, 0);
    const qint64 duration = readIntWriteBack(user, durationKey, 0);
    // Coin 0 with duration 5 warns; 0 with 0 does not, since nothing is left to run low; 20 with 5
    // does not, as the coins exceed the limit.
    const bool hasBalance = !(coin == 0 && duration == 0);
    return hasBalance && coin <= 10 && duration <= 10;
}
