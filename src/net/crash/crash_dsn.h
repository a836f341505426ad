/*
 * Holds a parsed crash-report DSN; a default-constructed one is invalid, which is how parse
 * signals failure.
 */
#pragma once

#include <QString>
#include <QUrl>

// A crash-report DSN, "scheme://publickey@host[:port][/path]/project".
struct CrashDsn {
    QString publicKey;
    QUrl storeUrl; // scheme://host[:port][/path]/api/project/store/

    bool isValid() const { return !publicKey.isEmpty() && storeUrl.isValid(); }
    static CrashDsn parse(const QString& dsn);
};
