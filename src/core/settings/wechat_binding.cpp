/*
 * Reads the binding state from wx_openid alone; a missing or null field counts neither as bound
 * nor as open for binding.
 */
#include "core/settings/wechat_binding.h"

#include "core/record/record_keys.h"

namespace WechatBinding {

bool isBound(const QJsonObject& record)
{
    const QJsonValue openid = record.value(RecordKey::wx_openid);
    return !openid.isUndefined() && !openid.isNull() && openid != QJsonValue(QString());
}

bool offersBinding(const QJsonObject& record)
{
    return record.value(RecordKey::wx_openid) == QJsonValue(QString());
}

bool justBound(const QJsonObject& own, const QJsonObject& incoming)
{
    // An empty own record has nothing to compare with, so a first record that is already bound is
    // no news.
    return !own.isEmpty() && !isBound(own) && isBound(incoming);
}

} // namespace WechatBinding
