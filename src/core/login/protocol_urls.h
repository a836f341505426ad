#pragma once

#include <QCoroTask>
#include <QString>

class ClientConfig;

// The user-agreement and privacy-policy addresses shown under the login forms.
struct ProtocolUrls {
    QString user;
    QString privacy;
    bool bothEmpty() const { return user.isEmpty() && privacy.isEmpty(); }
};

// Reads the two addresses from the client configuration (absent keys give
// ""). A failed read is logged as "setUserConfig err " and tried once more.
QCoro::Task<ProtocolUrls> loadProtocolUrls(ClientConfig& config);

// Only web pages are handed to the system browser: an address of any other
// scheme (file:, a custom handler, ...) from a tampered configuration must not
// start a local program.
bool isBrowsableUrl(const QString& url);
