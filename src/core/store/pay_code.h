#pragma once

#include <QJsonObject>
#include <QString>

// The life of a payment code, without its timer: requesting until the first
// answer with a code, then valid until it expires. A renewal keeps the old
// code (and its cover) until the new one arrives; a failed request keeps the
// code and the expired flag as they were.
class PayCode {
public:
    // What the code area shows.
    enum class View {
        making, // no code yet, a request is on its way
        failed, // no code, and the last request brought none
        code,   // the code (with the cover while it is expired)
    };

    // A request for a code set out.
    void requestStarted();
    // Its answer body: true when it carried a code (the caller starts the
    // expiry again), false when it failed.
    bool answered(const QJsonObject& body);
    // The code grew too old.
    void expire();

    View view() const;
    const QString& url() const { return m_url; }
    bool expired() const { return m_expired; }
    bool requesting() const { return m_requesting; }

private:
    QString m_url;
    bool m_expired = false;
    bool m_requesting = false;
    bool m_failed = false;
};
