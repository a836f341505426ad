#pragma once

#include <QJsonObject>

// Failures never travel as exceptions: the request layer turns every network,
// HTTP or service failure into an answer map (a substitute answer, or ret with
// code and msg), and the API functions hand that map on; none of them throws.
// A screen's task runner still catches what escapes a task, as the last guard
// that logs an unexpected exception and keeps the window alive.
//
// One answer of the service as the request layer hands it back:
// {"ret": {"code", "msg"}, "body": {...}} (the update check answers "data"
// instead of "body"). Substitute answers for a failed call carry no ret.
class ApiAnswer {
public:
    explicit ApiAnswer(QJsonObject answer);

    // The service did what was asked: ret.code is present and ServerCode::ok.
    // A code sent as text ("0") counts as the number it spells.
    bool accepted() const;
    // ret.code; ServerCode::noAnswer when there is no ret, no code, or no
    // number in it.
    qint64 code() const;
    // Whether the answer has a ret map at all (substitute answers do not).
    bool hasRet() const;
    QJsonObject ret() const;
    // The "body" map; empty when absent or not a map.
    QJsonObject body() const;
    // The "data" map of the update check; empty when absent or not a map.
    QJsonObject data() const;
    const QJsonObject& whole() const { return m_answer; }

private:
    QJsonObject m_answer;
};
