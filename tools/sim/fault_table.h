#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

// Fault switches for paths of the API and reports servers: answer with an
// HTTP status, a body that is not JSON, a given ret.code, a delay, a
// success (code 0) carrying a given body, close the connection, or write
// only half of a promised body; or answer late: the endpoint runs at once
// and its answer waits. A fault may be limited to a number of hits.
// A refusal is no per-request fault: the server that serves the path stops
// listening for a while, so it is handed out once (takeRefusal) instead.
class FaultTable {
public:
    enum class Kind { Status, NotJson, Code, Delay, Close, Body, Late, Cut, Refuse };

    struct Fault {
        QString path; // exact path, an endpoint name, or "*"
        Kind kind = Kind::Status;
        int status = 500;
        int code = 0;
        QString msg;
        int delayMs = 0;
        QJsonValue body;    // Body: the answer's body (null: no body at all)
        int remaining = -1; // <0: until cleared
        int refuseMs = 0;   // Refuse: how long the server does not listen
        QJsonObject toJson() const;
    };

    // Adds a fault from its JSON form; returns an error text on bad input.
    QString add(const QJsonObject& args);
    // Removes the switch for `path` (empty: every switch) and lets the
    // answers held back for the paths it covered go out.
    void clear(const QString& path = QString());
    // Called by clear() with its path.
    void onClear(std::function<void(const QString& path)> handler) { m_onClear = std::move(handler); }
    // Whether a switch for `switchPath` applies to the request path `path`.
    static bool covers(const QString& switchPath, const QString& path);
    // The fault for this request (used up by one hit), if any.
    std::optional<Fault> take(const QString& path);
    // The refusal added last and not yet carried out, if any.
    std::optional<Fault> takeRefusal();
    QJsonArray list() const;

private:
    void remove(const QString& path);

    QList<Fault> m_faults;
    std::function<void(const QString& path)> m_onClear;
    std::optional<Fault> m_refusal;
};
