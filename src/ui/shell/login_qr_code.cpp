/*
 * Requests a login code, publishes its image and validity through GlobalNotify, and counts its
 * lifetime down with a repeating timer. The countdown starts when the answer arrives, not when
 * fetch is called.
 */
#include "ui/shell/login_qr_code.h"

#include "core/log/log.h"
#include "core/record/record_read.h"
#include "core/state/global_notify.h"
#include "net/api/api_login.h"

#include <QPointer>

namespace {

constexpr int defaultLifetimeSeconds = 120;

} // namespace

LoginQrCode::LoginQrCode(QObject* parent)
    : QObject(parent)
{
    // The timer is both a member and a child. Members are destroyed before QObject deletes its
    // children, and the timer then leaves the child list, so it is not deleted twice.
    m_timer.setParent(this);
    connect(&m_timer, &QTimer::timeout, this, &LoginQrCode::onTick);
}

void LoginQrCode::fetch()
{
    fetchTask();
}

void LoginQrCode::stopCountdown()
{
    m_timer.stop();
}

QCoro::Task<void> LoginQrCode::fetchTask()
{
    // This object may be destroyed during the await, so no member is touched afterwards until the
    // pointer has been checked.
    QPointer<LoginQrCode> self(this);
    const QJsonObject answer = co_await api::getwxqrcodeForLogin();
    if (!self)
        co_return;
    GlobalNotify& shared = GlobalNotify::instance();
    shared.setQrcodeValid(true);
    startCountdown(int(readInt(answer, QStringLiteral("expire_seconds"), defaultLifetimeSeconds)));
    // The image is the Base64 after the data URL's first comma.
    const QString buffer = readText(answer, QStringLiteral("qrcode_buff"));
    const qsizetype comma = buffer.indexOf(QLatin1Char(','));
    // For example "data:image/png;base64,AAAA" gives "AAAA"; without a comma the published image
    // is empty.
    shared.setWxQrcode(comma < 0 ? QString() : buffer.mid(comma + 1));
}

void LoginQrCode::startCountdown(int seconds)
{
    m_timer.stop();
    m_secondsLeft = seconds;
    // The tick length is read here, so a setTickMs during a countdown takes effect with the next
    // one.
    m_timer.start(m_tickMs);
}

void LoginQrCode::onTick()
{
    // A code of 120 seconds expires on the 120th tick.
    if (m_secondsLeft > 1) {
        --m_secondsLeft;
        return;
    }
    Log::info(QStringLiteral("二维码失效"));
    m_timer.stop();
    GlobalNotify::instance().setQrcodeValid(false);
}
