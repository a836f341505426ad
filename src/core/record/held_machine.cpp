#include "core/record/held_machine.h"

#include "core/record/record_keys.h"

#include <QStringList>

namespace {

const QStringList& keptKeys()
{
    // What the card, the queue panel and the user card show of the held
    // machine and the user: an error poll must not blank any of it.
    static const QStringList keys{RecordKey::uid,      RecordKey::res_state, RecordKey::zone_id, RecordKey::zone_name,
                                  RecordKey::queue_no, RecordKey::use_time,  RecordKey::coin,    RecordKey::duration,
                                  RecordKey::name,     RecordKey::phone};
    return keys;
}

} // namespace

namespace HeldMachine {

bool isUserRecord(const QJsonObject& answer)
{
    return answer.contains(RecordKey::uid);
}

QJsonObject keptThrough(QJsonObject errorAnswer, const QJsonObject& lastKnown)
{
    for (const QString& key : keptKeys()) {
        if (lastKnown.contains(key))
            errorAnswer.insert(key, lastKnown.value(key));
    }
    return errorAnswer;
}

} // namespace HeldMachine
