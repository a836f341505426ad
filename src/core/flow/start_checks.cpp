/*
 * Decides what a start request leads to by running a fixed series of checks over the JSON records
 * passed in. The first check that fails returns a finished StartStep, so the order of the ifs
 * settles which obstacle the user hears about. startFlowFn and surefn share balanceCheck, which
 * takes its wording from noCoinMessage, but they place it differently among their other checks.
 * Nothing is kept between calls, so an answer is only as fresh as the records given.
 */
#include "core/flow/start_checks.h"

#include "core/flow/flow_rules.h"
#include "core/flow/region_zones.h"
#include "core/flow/res_state.h"
#include "core/flow/scene_charge.h"
#include "core/record/record_read.h"

#include <optional>

namespace {

const QString coinKey = QStringLiteral("coin");
const QString durationKey = QStringLiteral("duration");
const QString zoneIdKey = QStringLiteral("zone_id");
const QString resStateKey = QStringLiteral("res_state");

// True only for a field that is there and reads 0: a record that does not
// say is not taken as saying "none".
bool isZero(const QJsonObject& record, const QString& key)
{
    // The fallback of 1 makes any value readInt has to replace count as non-zero.
    return hasKey(record, key) && readInt(record, key, 1) == 0;
}

StartStep dialog(StartStep::Kind kind, const QString& message)
{
    return {kind, QStringLiteral("提醒"), message};
}

StartStep step(StartStep::Kind kind)
{
    return {kind, QString(), QString()};
}

// Coins for coin billing, then minutes for time-card billing.
std::optional<StartStep> balanceCheck(const QJsonObject& user, const QString& useType, bool shopOffered)
{
    // A zero blocks only under its own billing mode: coin 0 with time-card billing and duration 30
    // passes.
    const bool noCoins = isZero(user, coinKey) && useType == SceneCharge::coinUseType;
    const bool noMinutes = isZero(user, durationKey) && useType == SceneCharge::timeCardUseType;
    if (noCoins || noMinutes)
        return dialog(StartStep::Kind::NoCoinDialog, StartChecks::noCoinMessage(useType, shopOffered));
    return std::nullopt;
}

} // namespace

namespace StartChecks {

StartStep startFlowFn(const QJsonObject& user, const QJsonObject& entry, bool shopOffered)
{
    if (isZero(user, QStringLiteral("is_real_name")))
        return step(StartStep::Kind::OpenIdentity);
    // Unlike isZero, a missing zone_id is treated the same as 0 here.
    if (readInt(entry, zoneIdKey, 0) == 0)
        return dialog(StartStep::Kind::NoZoneDialog, QStringLiteral("暂无配置区域,请联系管理员"));
    const qint64 sceneState = readInt(entry, resStateKey, 0);
    // Settled before the balance, so a machine that is already ready launches even when the user's
    // coins are at 0.
    if (!isFree(int(sceneState))) {
        const bool ready = sceneState == resStateMap.inuse || sceneState == resStateMap.applySuccess;
        return step(ready ? StartStep::Kind::Launch : StartStep::Kind::Nothing);
    }
    // An entry that names no billing mode is charged in coins.
    const QString useType = readText(entry, QStringLiteral("use_type"), SceneCharge::coinUseType);
    if (const std::optional<StartStep> lowBalance = balanceCheck(user, useType, shopOffered))
        return *lowBalance;
    // The scene itself is free by now, so a user state that is not free means the resource is held
    // elsewhere.
    if (isFree(int(readInt(user, resStateKey, 0))))
        return step(StartStep::Kind::Apply);
    return dialog(StartStep::Kind::NoApplyDialog, QStringLiteral("正在使用其他的区服,请先注销"));
}

StartStep surefn(const QJsonObject& user, const QJsonObject& selected, const QString& useType, bool shopOffered)
{
    if (!RegionRules::hasSelectedZone(selected))
        return step(StartStep::Kind::Nothing);
    if (isZero(user, QStringLiteral("is_real_name")))
        return step(StartStep::Kind::OpenIdentity);
    // Comes before the balance, the reverse of startFlowFn: a user with no coins who holds a
    // resource gets this dialog here, but the low-balance one there. The fallback state differs
    // too, resStateNotLoaded instead of 0.
    if (!isFree(int(readInt(user, resStateKey, resStateNotLoaded))))
        return dialog(StartStep::Kind::NoApplyDialog, QStringLiteral("正在使用其他的区服,请先注销"));
    if (const std::optional<StartStep> lowBalance = balanceCheck(user, useType, shopOffered))
        return *lowBalance;
    // A queue wins over the balance test below; a missing queue_no counts as no queue.
    if (readInt(selected, QStringLiteral("queue_no"), 0) > 0)
        return {StartStep::Kind::WaitDialog, QStringLiteral("排队确认?"),
                RegionRules::connectNote(useType, selected, user)};
    // Catches what balanceCheck lets through, such as coin billing with no coin field and duration
    // 0. Either balance is enough, whatever the billing mode.
    const bool hasBalance = readInt(user, coinKey, 0) > 0 || readInt(user, durationKey, 0) > 0;
    return step(hasBalance ? StartStep::Kind::Apply : StartStep::Kind::Nothing);
}

QString noCoinMessage(const QString& useType, bool shopOffered)
{
    const bool noStore = !shopOffered;
    // Every mode other than coins gets the wording about minutes.
    if (useType == SceneCharge::coinUseType)
        return noStore ? QStringLiteral("金币不足,请联系管理员充值后再试!") : QStringLiteral("金币不足,请充值后再试!");
    return noStore ? QStringLiteral("时长不足,请联系管理员充值后再试!") : QStringLiteral("时长不足,请充值后再试!");
}

QString homeApplyLogText(const QJsonObject& user)
{
    return QStringLiteral("apply resources===>coin:") + readText(user, coinKey) + QStringLiteral(" duration:")
        + readText(user, durationKey) + QStringLiteral(" zone_id:") + readText(user, zoneIdKey)
        + QStringLiteral(" at homepage");
}

QString regionApplyLogText(const QJsonObject& user, const QJsonObject& selected)
{
    // The zone comes from the selected record, the one being applied for, not from the user record
    // as on the home page.
    return QStringLiteral("apply resources===>coin:") + readText(user, coinKey) + QStringLiteral(" dur:")
        + readText(user, durationKey) + QStringLiteral(" zone_id:") + readText(selected, zoneIdKey)
        + QStringLiteral(" region page");
}

} // namespace StartChecks
