#pragma once

#include <QJsonObject>

// How the settings page reads a user record's WeChat binding.
namespace WechatBinding {

// The record carries a wx_openid: present, not null and not "".
bool isBound(const QJsonObject& record);
// The binding entry is offered only for a wx_openid that is exactly "": a
// record without the field (not fetched yet, or an error answer) offers none.
bool offersBinding(const QJsonObject& record);
// A newer record shows the binding the page was waiting for: the page has a
// record of its own, that one is not bound, and the newer one is.
bool justBound(const QJsonObject& own, const QJsonObject& incoming);

} // namespace WechatBinding
