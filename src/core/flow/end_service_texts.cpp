/*
 * Chooses title, body and the endsService flag for two confirmations from the resource state
 * alone. The applying, queued and in-use states are matched one by one in both functions and set
 * the flag. What remains is treated differently, as noted at the fallbacks.
 */
#include "core/flow/end_service_texts.h"

#include "core/flow/flow_rules.h"
#include "core/flow/res_state.h"

EndServiceTexts EndServiceTexts::forLogout(int resState)
{
    const QString title = QStringLiteral("确定退出登录吗?");
    if (resState == resStateMap.applySuccess || resState == resStateMap.applying)
        return {title, QStringLiteral("退出登录后将取消申请资源"), true};
    if (resState == resStateMap.queue)
        return {title, QStringLiteral("退出登录后将取消区服排队"), true};
    if (resState == resStateMap.inuse)
        return {title, QStringLiteral("退出登录后将断开服务连接并停止计费"), true};
    // A state without a held or requested resource, and any unknown one, only needs a plain
    // confirmation.
    return {QStringLiteral("提醒"), QStringLiteral("确定退出登录吗?"), false};
}

EndServiceTexts EndServiceTexts::forWindowClose(int resState)
{
    if (isFree(resState))
        return {QStringLiteral("提醒"), QStringLiteral("确认退出Halvane应用吗?"), false};
    const QString title = QStringLiteral("确定关闭应用吗?");
    if (resState == resStateMap.applySuccess || resState == resStateMap.applying)
        return {title, QStringLiteral("关闭应用后将取消申请资源"), true};
    if (resState == resStateMap.queue)
        return {title, QStringLiteral("关闭应用后将取消区服排队"), true};
    if (resState == resStateMap.inuse)
        return {title, QStringLiteral("关闭应用后将断开服务连接并停止计费"), true};
    // An unmatched state still asks to end the service here, whereas forLogout() answers false for
    // it.
    return {title, QStringLiteral("确认关闭Halvane应用吗?"), true};
}
