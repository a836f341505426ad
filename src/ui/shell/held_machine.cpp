/*
 * Tells a user record from another answer by the presence of uid alone, and copies a fixed set of
 * keys from the last known record into an error answer.
 */
#include "ui/shell/held_machine.h"

#include <QStringList>

namespace {

const QStringList& keptKeys()
{
    static const QStringList keys{QStringLiteral("uid"), QStringLiteral("res_state"), QStringLiteral("zone_id"),
                                  QStringLiteral("coin"), QStringLiteral("duration")};
    return keys;
}

} // namespace

namespace HeldMachine {

bool isUserRecord(const QJsonObject& answer)
{
    return answer.contains(QStringLiteral("uid"));
}

// Keys missing from lastKnown leave the answer as it was; the others overwrite it. As uid is one
// of them, isUserRecord is true of the result whenever lastKnown had a uid, so the two kinds can
// only be told apart before this call.
QJsonObject keptThrough(QJsonObject errorAnswer, const QJsonObject& lastKnown)
{
    for (const QString& key : keptKeys()) {
        if (lastKnown.contains(key))
            errorAnswer.insert(key, lastKnown.value(key));
    }
    return errorAnswer;
}

} // namespace HeldMachine
