#include "ui/flow/wechat_bind_util.h"

#include "net/api/api_login.h"
#include "ui/widgets/bing_wechat_dialog.h"
#include "ui/widgets/dialog_wait.h"

#include <QCoroSignal>
#include <QPointer>
#include <QWidget>

namespace WechatBindUtil {

QString qrBase64Of(const QJsonObject& body)
{
    const QString buff = body.value(QStringLiteral("qrcode_buff")).toString();
    const qsizetype comma = buff.indexOf(QLatin1Char(','));
    if (comma < 0)
        return {};
    // The text between the first and the second comma, like a split's second piece.
    const qsizetype next = buff.indexOf(QLatin1Char(','), comma + 1);
    return buff.mid(comma + 1, next < 0 ? -1 : next - comma - 1);
}

namespace {

QCoro::Task<void> bind(QPointer<QWidget> window)
{
    const QJsonObject body = co_await api::getwxqrcode();
    const QString qr = qrBase64Of(body);
    if (qr.isEmpty() || !window)
        co_return;
    auto* dialog = new BingWechatDialog(window, qr, true);
    dialog->show();
    dialog->raise();
    co_await DialogWait::untilClosed(dialog);
}

} // namespace

QCoro::Task<bool> checkAndBind(QWidget* window, QJsonObject userRecord)
{
    if (BingWechatDialog::hasWxOpenid(userRecord))
        co_return true;
    // Nothing here throws (the API calls hand back maps); the caller's task
    // runner logs anything unexpected.
    const QPointer<QWidget> host(window);
    co_await bind(host);
    co_return false;
}

} // namespace WechatBindUtil
