#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

#include <optional>

struct HttpRequest;

// The requests the service received on its API port (the operator's /sim/
// and the pictures under /static/ aside), oldest first, refusals included:
// method, path, the Uid header, the body with the values of secret fields
// hidden, and how each was answered. Kept in memory for /sim/requests, so a
// test can show what the client sent, or that it sent nothing.
class RequestJournal {
public:
    // Notes a request; returns its sequence number.
    qint64 received(const HttpRequest& request);
    // How it was answered: the HTTP status and, for an API answer, ret.code.
    void answered(qint64 seq, int status, std::optional<int> code = std::nullopt);
    // A fault switch answered in the endpoint's place.
    void faulted(qint64 seq, const QString& kind);

    // Entries after `seq` for `path`: an exact path or an endpoint name
    // ("checkinvitecode"); every path when empty.
    QJsonArray since(qint64 seq, const QString& path = QString()) const;
    void clear() { m_entries = {}; }

private:
    void update(qint64 seq, const QJsonObject& fields);
    static QJsonValue shownBody(const QByteArray& body);

    qint64 m_seq = 0;
    QJsonArray m_entries;
};
