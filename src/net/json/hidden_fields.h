#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include "net/json/ordered_json.h"

// Secrets never leave the process in diagnostics: every map that is logged,
// traced or sent to the crash-report client goes through hideSecrets first.
// Hidden are the values of "token", "id_card" and the SMS "code", at any
// depth. A numeric "code" is an outcome code (ret.code), not the SMS code (which
// is always sent as text), and stays readable because it is what a reader of
// the log needs.
class HiddenFields {
public:
    static QJsonValue hideSecrets(const QJsonValue& value);
    static QJsonObject hideSecrets(const QJsonObject& object);
    static OrderedJson hideSecrets(const OrderedJson& object);

    // The same for a text that may carry such maps (crash-report texts): a JSON
    // text is decoded and re-encoded without the secrets; in any other text
    // every "token"/"id_card"/"code" string field of embedded JSON is masked.
    // Start-up makes this the crash-report client's scrubber.
    static QString hideSecretsInText(const QString& text);

    static const QString& mask();
    static bool isSecretField(const QString& key, const QJsonValue& value);
};
