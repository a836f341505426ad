/*
 * Makes and hands out three identifiers: a run UUID and a flow id held in memory, and a machine id
 * kept in the preference store. init() and initflowID() fill the two in memory; until then uuid()
 * and flowId() return an empty string. The machine id is read from the store at each call.
 */
#include "core/state/global_state.h"

#include "core/log/log.h"
#include "core/state/preference_keys.h"
#include "core/state/preference_store.h"

#include <QRandomGenerator>
#include <QUuid>

namespace {

constexpr char flowIdAlphabet[] = "AaBbCcDdEeFfGgHhIiJjKkLlMmNnOoPpQqRrSsTtUuVvWwXxYyZz1234567890";
constexpr int flowIdLength = 12;

QString newUuid()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

} // namespace

QString& GlobalState::runUuid()
{
    static QString value;
    return value;
}

QString& GlobalState::clientFlowId()
{
    static QString value;
    return value;
}

void GlobalState::init()
{
    runUuid() = newUuid();
    generateMachineId();
    Log::info(QStringLiteral("GlobalState.init-----uuid---> ") + runUuid());
}

void GlobalState::generateMachineId()
{
    PreferenceStore& prefs = PreferenceStore::instance();
    const QString current = prefs.text(PrefKey::machine_id);
    Log::info(QStringLiteral("GlobalState.generateMachineId ----- machine_id ---> ") + current, {.isReport = false});
    // An id already stored is kept, so repeated init() calls renew the run UUID alone.
    if (!current.isEmpty())
        return;
    prefs.setValue(PrefKey::machine_id, newUuid());
    // setValue() reports no failure, so reading the id back is how an unusable store shows.
    if (prefs.text(PrefKey::machine_id).isEmpty())
        Log::error(QStringLiteral("generateMachineId err ") + QStringLiteral("preference store not writable"));
}

QString GlobalState::makeClientFlowId()
{
    QString id = QStringLiteral("KORVI_");
    // The alphabet has 62 characters, 52 letters and 10 digits, so bounded(62) gives an index from
    // 0 to 61 and cannot pick the closing null; change both together.
    for (int i = 0; i < flowIdLength; ++i)
        id += QLatin1Char(flowIdAlphabet[QRandomGenerator::global()->bounded(62)]);
    return id;
}

void GlobalState::initflowID()
{
    clientFlowId() = makeClientFlowId();
    Log::info(QStringLiteral("GlobalState.initflowID-----flow_id ---> ") + clientFlowId());
}

QString GlobalState::machineId()
{
    return PreferenceStore::instance().text(PrefKey::machine_id);
}

QString GlobalState::uuid()
{
    return runUuid();
}

QString GlobalState::flowId()
{
    return clientFlowId();
}
