/*
 * Drives two repeating timers, one counting down the life of the login code and one asking whether
 * it was scanned. Results leave by two ways: the code and its validity go into the shared state, a
 * poll answer goes out as a signal. Requests run as tasks that check after each wait that this
 * object still exists.
 */
#include "ui/shell/qr_login.h"

#include "core/log/log.h"
#include "core/record/record_read.h"
#include "core/state/global_notify.h"
#include "net/api/api_login.h"
#include "ui/tasks/run_for.h"

namespace {

// Used when the answer brings no lifetime of its own.
constexpr int defaultLifetimeSeconds = 120;

} // namespace

QrLogin::QrLogin(QObject* parent)
    : QObject(parent)
{
    m_countdown.setParent(this);
    m_poll.setParent(this);
    connect(&m_countdown, &QTimer::timeout, this, &QrLogin::onTick);
    connect(&m_poll, &QTimer::timeout, this,
            [this] { runFor(this, QStringLiteral("pollTask err "), &QrLogin::pollTask); });
}

void QrLogin::setIntervals(int tickMs, int pollMs)
{
    // Running timers keep their period; the new values apply from the next start.
    m_tickMs = tickMs;
    m_pollMs = pollMs;
}

void QrLogin::fetchCode()
{
    runFor(this, QStringLiteral("fetchTask err "), &QrLogin::fetchTask);
}

void QrLogin::startPoll()
{
    // Makes answers still on their way stale: a check sent in round 4 finds round 5 and is
    // dropped. The first new check goes out one full interval after this call.
    ++m_pollRound;
    m_poll.stop();
    m_poll.start(m_pollMs);
}

void QrLogin::stop()
{
    ++m_pollRound;
    m_countdown.stop();
    m_poll.stop();
}

QCoro::Task<void> QrLogin::fetchTask(TaskLife life)
{
    const QJsonObject answer = co_await api::getwxqrcodeForLogin();
    if (!life.alive())
        co_return;
    GlobalNotify& shared = GlobalNotify::instance();
    shared.setQrcodeValid(true);
    startCountdown(int(readInt(answer, QStringLiteral("expire_seconds"), defaultLifetimeSeconds)));
    // The image is the Base64 after the data URL's first comma.
    const QString buffer = readText(answer, QStringLiteral("qrcode_buff"));
    const qsizetype comma = buffer.indexOf(QLatin1Char(','));
    // "data:image/png;base64,AAAA" gives "AAAA"; a text without a comma clears the image.
    shared.setWxQrcode(comma < 0 ? QString() : buffer.mid(comma + 1));
}

QCoro::Task<void> QrLogin::pollTask(TaskLife life)
{
    // Read before the wait, so it names the round the check was sent in.
    const quint64 round = m_pollRound;
    const QJsonObject answer = co_await api::checkwxqrcodeinfo();
    if (!life.alive())
        co_return;
    if (round != m_pollRound) {
        Log::info(QStringLiteral("pollTask: answer of an earlier poll dropped"));
        co_return;
    }
    Q_EMIT pollAnswered(answer);
}

void QrLogin::startCountdown(int seconds)
{
    m_countdown.stop();
    m_secondsLeft = seconds;
    m_countdown.start(m_tickMs);
}

void QrLogin::onTick()
{
    // A code of 120 seconds expires on the 120th tick.
    if (m_secondsLeft > 1) {
        --m_secondsLeft;
        return;
    }
    Log::info(QStringLiteral("二维码失效"));
    m_countdown.stop();
    GlobalNotify::instance().setQrcodeValid(false);
}
