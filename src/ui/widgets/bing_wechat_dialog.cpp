/*
 * Shows a QR picture on a dialog card and, when polling, waits until the user record shows a
 * binding. A timer tick starts a request through runFor() unless one is still out. The answer
 * comes back in poll(), which clears the in-flight flag and hands a bound record to onBound() to
 * stop the timer, close and show the toast. An answer can arrive late, so life.alive() is asked
 * before the dialog is touched and isClosing() before it is closed.
 */
#include "ui/widgets/bing_wechat_dialog.h"

#include "core/log/log.h"
#include "core/record/record_keys.h"
#include "core/state/global_notify.h"
#include "net/api/api_login.h"
#include "ui/style/style.h"
#include "ui/style/style_colors.h"
#include "ui/style/theme_follower.h"
#include "ui/tasks/run_for.h"
#include "ui/widgets/close_cross.h"
#include "ui/widgets/dialog_card.h"
#include "ui/widgets/global_toast.h"
#include "ui/widgets/qr_image.h"

#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QTimer>
#include <QVBoxLayout>

#include <exception>

namespace {

constexpr int crossSize = 16;
constexpr int margin = 20;
constexpr int pictureSize = 52;

QPixmap qrPixmap(const QString& base64)
{
    const QImage image = QrImage::fromBase64(base64);
    // A null image leaves the label without a picture; the dialog still opens.
    if (image.isNull())
        return {};
    // The fast transformation repeats whole source pixels, so the code's edges stay sharp for the
    // scanning camera; smoothing would blur them to grey.
    return QPixmap::fromImage(image.scaled(BingWechatDialog::qrSize, Qt::IgnoreAspectRatio, Qt::FastTransformation));
}

} // namespace

BingWechatDialog::BingWechatDialog(QWidget* window, QString qrBase64, bool polling)
    : DialogFrame(window, cardSize, cornerRadius)
    , m_fetch(&api::getUserInfo)
{
    setObjectName(QStringLiteral("bingWechatDialog"));
    build(qrBase64);
    // Without polling m_timer stays null, which its later uses check. The first request goes out
    // one full interval after the dialog is built.
    if (polling) {
        m_timer = new QTimer(this);
        m_timer->setInterval(pollIntervalMs);
        connect(m_timer, &QTimer::timeout, this, &BingWechatDialog::onPollTick);
        m_timer->start();
    }
    // Comes after build(), because followTheme() calls applyTheme() at once and that needs the
    // cross and the labels.
    Style::followTheme(this, &BingWechatDialog::applyTheme);
}

void BingWechatDialog::build(const QString& qrBase64)
{
    m_close = new CloseCross(card(), crossSize);
    connect(m_close, &CloseCross::clicked, this, [this] {
        // Stopped before closing, so that no further tick starts a request meanwhile.
        if (m_timer)
            m_timer->stop();
        close(0);
    });

    m_picture = new QLabel(card());
    m_picture->setFixedSize(pictureSize, pictureSize);
    m_picture->setPixmap(QPixmap(QStringLiteral(":/images/wechat.png"))
                             .scaled(pictureSize, pictureSize, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    m_title = new QLabel(QStringLiteral("使用微信扫码"), card());
    m_title->setObjectName(QStringLiteral("title"));
    m_hint = new QLabel(QStringLiteral("绑定后可使用微信扫码快速登录哦"), card());
    m_hint->setObjectName(QStringLiteral("hint"));
    m_qr = new QLabel(card());
    m_qr->setObjectName(QStringLiteral("qr"));
    m_qr->setFixedSize(qrSize);
    m_qr->setPixmap(qrPixmap(qrBase64));

    auto* top = new QHBoxLayout;
    top->addStretch(1);
    top->addWidget(m_close);
    auto* column = new QVBoxLayout(card());
    column->setContentsMargins(margin, margin, margin, margin);
    column->setSpacing(16);
    column->addLayout(top);
    // With a stretch of 1 here and 2 at the end, a third of the spare height lies above the
    // content and two thirds below.
    column->addStretch(1);
    column->addWidget(m_picture, 0, Qt::AlignHCenter);
    column->addWidget(m_title, 0, Qt::AlignHCenter);
    column->addWidget(m_hint, 0, Qt::AlignHCenter);
    column->addWidget(m_qr, 0, Qt::AlignHCenter);
    column->addStretch(2);
}

void BingWechatDialog::setUserInfoFetch(UserInfoFetch fetch)
{
    // Takes effect at the next request; one already under way keeps its own copy. With an empty
    // function the ticks do nothing.
    m_fetch = std::move(fetch);
}

void BingWechatDialog::setPollInterval(int ms)
{
    // A running timer begins its wait afresh with the new interval.
    if (m_timer)
        m_timer->setInterval(ms);
}

bool BingWechatDialog::isPolling() const
{
    return m_timer && m_timer->isActive();
}

void BingWechatDialog::applyTheme()
{
    const Theme& theme = GlobalNotify::instance().theme();
    const QColor text = Style::themed(theme.setting.fontNormal, Qt::white);
    card()->setColor(Style::themed(theme.homeBg, StyleColors::night));
    m_close->setColor(Style::themed(theme.setting.iconColor, Qt::white));
    m_title->setStyleSheet(Style::text(16, text, 800));
    m_hint->setStyleSheet(Style::text(14, text));
}

bool BingWechatDialog::hasWxOpenid(const QJsonObject& record)
{
    // Missing, null and empty text all mean "not bound"; any other value, even a number or false,
    // counts as bound.
    const QJsonValue openid = record.value(RecordKey::wx_openid);
    return !openid.isUndefined() && !openid.isNull() && openid != QJsonValue(QString());
}

void BingWechatDialog::onPollTick()
{
    // A slow answer is not stacked with further requests.
    if (m_pollInFlight || !m_fetch)
        return;
    // Set before runFor(), because a fetch that answers without waiting lets poll() finish inside
    // that call. Set afterwards, the flag would stay true and block every later tick.
    m_pollInFlight = true;
    runFor(this, QStringLiteral("BingWechatDialog poll err: "),
           [this, fetch = m_fetch](TaskLife life) { return poll(life, fetch); });
}

// The fetch is taken by value, so its captures live in this coroutine's frame even if the dialog
// and m_fetch go during the wait.
QCoro::Task<void> BingWechatDialog::poll(TaskLife life, UserInfoFetch fetch)
{
    // A failed poll is one missed answer, not a fault: the next tick asks again.
    std::optional<QJsonObject> record;
    try {
        const QCoro::Task<std::optional<QJsonObject>> fetching = fetch();
        record = co_await fetching;
    } catch (const std::exception& error) {
        Log::error(QStringLiteral("BingWechatDialog poll err: ") + QString::fromUtf8(error.what()));
    } catch (...) {
        Log::error(QStringLiteral("BingWechatDialog poll err: unknown"));
    }
    if (!life.alive())
        co_return;
    // Cleared after a failure too, or one failed request would end the polling.
    m_pollInFlight = false;
    if (record && hasWxOpenid(*record))
        onBound();
}

void BingWechatDialog::onBound()
{
    if (m_timer)
        m_timer->stop();
    // The cross may have been pressed while the answer was on its way; then that close stands and
    // no toast appears.
    if (isClosing())
        return;
    close(1);
    GlobalToast::showSuccessToast(QStringLiteral("绑定微信成功"));
}
