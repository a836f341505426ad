/*
 * Builds the texts of the end dialogs, the waiting dialog and the failure notices from the record
 * passed in, and keeps nothing between calls. homeEndFlow() and queueEndFlow() share the title,
 * message and log helpers but treat gaps differently: the first copies the fields as text, the
 * second reads them as integers with defaults and gives up without a zone.
 */
#include "core/flow/flow_dialog_texts.h"

#include "core/flow/delay_style.h"
#include "core/flow/operator_map.h"
#include "core/flow/res_state.h"
#include "core/record/record_read.h"

#include <limits>

namespace {

const QString zoneIdKey = QStringLiteral("zone_id");
const QString resStateKey = QStringLiteral("res_state");
const QString coinKey = QStringLiteral("coin");
const QString durationKey = QStringLiteral("duration");

// Passed to readInt() as the default, so that a missing number can be told from a real 0 or -1; a
// record holding exactly this value would read as missing too.
constexpr qint64 notANumber = std::numeric_limits<qint64>::min();

std::optional<qint64> optionalInt(const QJsonObject& record, const QString& key)
{
    const qint64 value = readInt(record, key, notANumber);
    if (value == notANumber)
        return std::nullopt;
    return value;
}

// With coin 5, duration 10, zone 7 and state 2 on the home card this gives "endflowFn coin=>5,
// duration=10, zone_id=7 res_state=2 at homepage".
QString endFlowLogText(const QString& coin, const QString& duration, const QString& zone, const QString& state,
                       const QString& place)
{
    return QStringLiteral("endflowFn coin=>") + coin + QStringLiteral(", duration=") + duration
        + QStringLiteral(", zone_id=") + zone + QStringLiteral(" res_state=") + state + QLatin1Char(' ') + place;
}

} // namespace

namespace FlowDialogTexts {

LogoutDialogVariant homeVariant()
{
    return {2200, QStringLiteral("kill Fennimar.exe: endFlow homepage"), QStringLiteral("at homepage")};
}

LogoutDialogVariant queueVariant()
{
    return {2100, QStringLiteral("kill Fennimar.exe: queue"), QStringLiteral("at queuepage")};
}

QString endFlowText(std::optional<qint64> state)
{
    // An empty optional equals no state value, so a missing state passes all the comparisons and
    // ends at the general question.
    if (state == resStateMap.applySuccess || state == resStateMap.applying)
        return QStringLiteral("确定取消申请资源?");
    if (state == resStateMap.queue)
        return QStringLiteral("确定取消区服排队?");
    if (state == resStateMap.inuse)
        return QStringLiteral("结束服务下机后，将断开连接并自动结算本次消费，本次数据将丢失，下次连接需重新排队。");
    return QStringLiteral("确定取消操作吗");
}

QString endFlowTitle(std::optional<qint64> state)
{
    return state == resStateMap.inuse ? QStringLiteral("确定结束本次服务") : QStringLiteral("提醒");
}

EndFlowDialog homeEndFlow(const QJsonObject& user)
{
    // The state is read twice: as a number to choose the wording, and below as plain text for the
    // log, where a missing one stays empty.
    const std::optional<qint64> state = optionalInt(user, resStateKey);
    const QString zone = readText(user, zoneIdKey);
    const QString logText = endFlowLogText(readText(user, coinKey), readText(user, durationKey), zone,
                                           readText(user, resStateKey), homeVariant().place);
    return {endFlowTitle(state), endFlowText(state), logText, zone};
}

std::optional<EndFlowDialog> queueEndFlow(const QJsonObject& copy)
{
    const std::optional<qint64> zone = optionalInt(copy, zoneIdKey);
    if (!zone)
        return std::nullopt;
    const qint64 state = readInt(copy, resStateKey, resStateNotLoaded);
    const QString zoneText = QString::number(*zone);
    // Missing coins or duration are logged as 0 here, not left empty as in homeEndFlow().
    const QString logText = endFlowLogText(QString::number(readInt(copy, coinKey, 0)),
                                           QString::number(readInt(copy, durationKey, 0)), zoneText,
                                           QString::number(state), queueVariant().place);
    return EndFlowDialog{endFlowTitle(state), endFlowText(state), logText, zoneText};
}

QString waitZoneText(const QJsonObject& zone)
{
    // A missing operator reads as 0, which the map does not hold, so the label is empty: name A
    // gives "A(移动区)" for code 2 and "A()" without a code.
    const QString label = operatorMap().value(int(readInt(zone, QStringLiteral("operator"), 0)));
    return readText(zone, QStringLiteral("name")) + QLatin1Char('(') + label + QLatin1Char(')');
}

QString waitDelayText(const QJsonObject& zone)
{
    // A zone without a delay shows "99999 ms", the number of unmeasuredDelay.
    return QString::number(readInt(zone, QStringLiteral("delay_time"), unmeasuredDelay)) + QStringLiteral(" ms");
}

QString waitPositionText(const QJsonObject& zone)
{
    // With 4 users queued the text is "5"; a zone without the key gives "1".
    return QString::number(readInt(zone, QStringLiteral("queue_no"), 0) + 1);
}

QString releaseFailedToast()
{
    return QStringLiteral("结束服务失败,请重试");
}

EndFailedTexts endFailed(EndFailedPurpose purpose)
{
    // The purpose changes only the body and the go-on button; title and retry are common to both.
    const bool logout = purpose == EndFailedPurpose::Logout;
    return {
        .title = QStringLiteral("结束服务失败"),
        .body = logout ? QStringLiteral("云电脑可能仍在计费,请重试或仍然退出登录")
                       : QStringLiteral("云电脑可能仍在计费,请重试或仍然关闭应用"),
        .goOn = logout ? QStringLiteral("仍然退出") : QStringLiteral("仍然关闭"),
        .retry = QStringLiteral("重试"),
    };
}

} // namespace FlowDialogTexts
