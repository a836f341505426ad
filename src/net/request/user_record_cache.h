#pragma once

#include "net/json/ordered_json.h"

#include <QJsonObject>
#include <QJsonValue>

// The last user record the server sent. The user record is polled every two
// seconds; only a change of the resource state or the queue position is worth
// a log line.
class UserRecordCache {
public:
    // Stores `record`; true when its res_state or queue_no differ from the
    // previous one (always true for the first record carrying them).
    bool replace(const QJsonObject& record);
    const QJsonObject& record() const { return m_record; }

    // The log line's map for a changed record.
    static OrderedJson changeLine(const QJsonValue& requestId, const QJsonObject& record);

private:
    QJsonObject m_record;
};
