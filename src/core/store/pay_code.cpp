/*
 * Tracks a payment code through request, answer and expiry, and derives what to show from the url
 * and two of its flags.
 */
#include "core/store/pay_code.h"

void PayCode::requestStarted()
{
    m_requesting = true;
}

bool PayCode::answered(const QJsonObject& body)
{
    m_requesting = false;
    const QJsonValue url = body.value(QStringLiteral("wx_code_url"));
    // An empty code is no code: the picture would show nothing to scan.
    if (!url.isString() || url.toString().isEmpty()) {
        m_failed = true;
        return false;
    }
    m_url = url.toString();
    m_expired = false;
    m_failed = false;
    return true;
}

void PayCode::expire()
{
    if (!m_url.isEmpty())
        m_expired = true;
}

PayCode::View PayCode::view() const
{
    if (!m_url.isEmpty())
        return View::code;
    // A retry after a failure shows making, since m_requesting outweighs the m_failed still set.
    return m_failed && !m_requesting ? View::failed : View::making;
}
