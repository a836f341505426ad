#include "core/record/held_machine.h"

#include <QStringList>

namespace {

const QStringList& keptKeys()
{
    // What the card, the queue panel and the user card show of the held
    // machine and the user: an error poll must not blank any of it.
    static const QStringList keys{QStringLiteral("uid"),       QStringLiteral("res_state"), QStringLiteral("zone_id"),
                                  QStringLiteral("zone_name"), QStringLiteral("queue_no"),  QStringLiteral("use_time"),
                                  QStringLiteral("coin"),      QStringLiteral("duration"),  QStringLiteral("name"),
                                  QStringLiteral("phone")};
    return keys;
}

} // namespace

namespace HeldMachine {

bool isUserRecord(const QJsonObject& answer)
{
    return answer.contains(QStringLiteral("uid"));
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
