/*
 * Runs the life of a payment code: a request marks the code as requesting, the awaited answer goes
 * into it, and the timer later marks it expired. Each of these steps emits changed(), on which the
 * popup reads the state anew.
 */
#include "ui/pay/charge_page_state.h"

#include "core/state/preference_keys.h"
#include "core/state/preference_store.h"
#include "net/api/api_account.h"
#include "ui/tasks/run_for.h"

// The amounts are built from the member, as the parameter has been moved from; this relies on
// m_item being declared before m_amounts.
ChargePageState::ChargePageState(QJsonObject item, QObject* parent)
    : QObject(parent)
    , m_item(std::move(item))
    , m_amounts(m_item)
{
    m_expiry.setSingleShot(true);
    m_expiry.setInterval(expiryMs);
    connect(&m_expiry, &QTimer::timeout, this, &ChargePageState::expire);
}

void ChargePageState::start()
{
    toCreateQrFn();
    intProtocol();
}

void ChargePageState::toCreateQrFn()
{
    if (m_code.requesting())
        return;
    // Marked before the signal, so listeners already see the running request and a second click
    // returns above.
    m_code.requestStarted();
    Q_EMIT changed();
    runFor(this, QStringLiteral("toCreateQrFn err "), &ChargePageState::createQr);
}

QCoro::Task<void> ChargePageState::createQr(TaskLife life)
{
    const QJsonObject request{{QStringLiteral("sale_id"), m_item.value(QStringLiteral("id"))}};
    const std::optional<QJsonObject> body = co_await api::createqr(request);
    // The popup may have closed during the wait; members may be touched only after this check.
    if (!life.alive())
        co_return;
    answerArrived(body.value_or(QJsonObject()));
}

void ChargePageState::answerArrived(const QJsonObject& body)
{
    // A failed call keeps the code, its cover and its timer as they were.
    if (m_code.answered(body))
        m_expiry.start();
    Q_EMIT changed();
}

void ChargePageState::expire()
{
    m_code.expire();
    Q_EMIT changed();
}

void ChargePageState::intProtocol()
{
    m_protocolUrl = PreferenceStore::instance().text(PrefKey::bprotocol);
    Q_EMIT changed();
}
