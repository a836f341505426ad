/*
 * Loads a scenario from JSON, checks it as a whole and then answers lookups by id. Files and the
 * built-in default both pass through readJson, fromJson and check, and the raw object is stored
 * only once the check finds no problem, so a failed load leaves the target scenario as it was.
 * Lookups scan the stored arrays and answer an unknown id with an empty object or false.
 */
#include "scenario.h"

#include <QFile>
#include <QJsonDocument>
#include <QSet>

namespace {

// Sets *out only on success and *error only on failure. A valid document whose top level is an
// array is refused too.
bool readJson(const QString& path, QJsonObject* out, QString* error)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("cannot read ") + path + QStringLiteral(": ") + f.errorString();
        return false;
    }
    QJsonParseError pe{};
    const auto doc = QJsonDocument::fromJson(f.readAll(), &pe);
    if (pe.error != QJsonParseError::NoError || !doc.isObject()) {
        *error = path + QStringLiteral(" is not a JSON object: ") + pe.errorString();
        return false;
    }
    *out = doc.object();
    return true;
}

} // namespace

Scenario Scenario::builtIn()
{
    // If the embedded default can't be read or is refused, this stays an empty scenario, whose
    // lists and objects all read as empty.
    Scenario s;
    QString error;
    QJsonObject o;
    if (readJson(QStringLiteral(":/sim/default_scenario.json"), &o, &error))
        fromJson(o, &s, &error);
    return s;
}

bool Scenario::fromFile(const QString& path, Scenario* out, QString* error)
{
    QJsonObject o;
    // The short circuit keeps the read error: fromJson runs only on an object that was parsed.
    return readJson(path, &o, error) && fromJson(o, out, error);
}

bool Scenario::fromJson(const QJsonObject& o, Scenario* out, QString* error)
{
    const QString problem = check(o);
    if (!problem.isEmpty()) {
        *error = QStringLiteral("scenario: ") + problem;
        return false;
    }
    out->m_raw = o;
    return true;
}

// Returns the first problem found, or an empty text when there is none. A missing list reads as
// empty and passes.
QString Scenario::check(const QJsonObject& o)
{
    // Scenes are gathered first because each zone below must name one of them.
    QSet<QString> scenes;
    for (const auto& v : o.value(QStringLiteral("scenes")).toArray()) {
        // Going through a variant accepts numbers and strings alike, so a scene_type of 3 matches
        // "3".
        const QString t = v.toObject().value(QStringLiteral("scene_type")).toVariant().toString();
        if (t.isEmpty())
            return QStringLiteral("every scene needs a scene_type");
        scenes.insert(t);
    }
    QSet<qint64> zoneIds;
    for (const auto& v : o.value(QStringLiteral("zones")).toArray()) {
        const QJsonObject z = v.toObject();
        const qint64 id = z.value(QStringLiteral("zone_id")).toInteger();
        // A missing or non-numeric zone_id reads as 0 and is refused here as well.
        if (id <= 0 || zoneIds.contains(id))
            return QStringLiteral("every zone needs a unique positive zone_id");
        zoneIds.insert(id);
        if (!scenes.contains(z.value(QStringLiteral("scene_type")).toVariant().toString()))
            return QStringLiteral("zone %1 names an unknown scene_type").arg(id);
        if (z.value(QStringLiteral("pay_rule_unit")).toInt() <= 0)
            return QStringLiteral("zone %1 needs pay_rule_unit above 0").arg(id);
        const QString queue = queueProblem(z);
        if (!queue.isEmpty())
            return QStringLiteral("zone %1: ").arg(id) + queue;
    }
    QSet<qint64> uids;
    for (const auto& v : o.value(QStringLiteral("users")).toArray()) {
        const qint64 uid = v.toObject().value(QStringLiteral("uid")).toInteger();
        if (uid <= 0 || uids.contains(uid))
            return QStringLiteral("every user needs a unique positive uid");
        uids.insert(uid);
    }
    return {};
}

// A zone has a free machine and nobody waiting, or no free machine and
// somebody waiting.
QString Scenario::queueProblem(const QJsonObject& zone)
{
    // The defaults describe a valid zone with 4 free machines. With 4 machines, busy 4 and waiting
    // 1 passes, while busy 3 with waiting 1 and busy 4 with waiting 0 are refused.
    const qint64 machines = zone.value(QStringLiteral("machines")).toInteger(4);
    const qint64 busy = zone.value(QStringLiteral("busy")).toInteger(0);
    const qint64 waiting = zone.value(QStringLiteral("waiting")).toInteger(0);
    if (machines < 1 || busy < 0 || busy > machines || waiting < 0 || waiting > 99999)
        return QStringLiteral("machines at least 1, busy 0 to machines, waiting 0 to 99999");
    if (waiting > 0 && busy < machines)
        return QStringLiteral("waiting needs every machine busy");
    if (busy == machines && waiting == 0)
        return QStringLiteral("a full zone needs somebody waiting");
    return {};
}

QJsonObject Scenario::zone(qint64 zoneId) const
{
    for (const auto& v : zones())
        if (v.toObject().value(QStringLiteral("zone_id")).toInteger() == zoneId)
            return v.toObject();
    return {};
}

QJsonObject Scenario::sku(const QJsonValue& id) const
{
    const QString wanted = id.toVariant().toString();
    // An entry without an id also reads as empty text, so an empty id would otherwise match it.
    if (wanted.isEmpty())
        return {};
    for (const auto& v : mall().value(QStringLiteral("sku_list")).toArray())
        if (v.toObject().value(QStringLiteral("id")).toVariant().toString() == wanted)
            return v.toObject();
    return {};
}

bool Scenario::hasScene(const QString& sceneType) const
{
    for (const auto& v : scenes())
        if (v.toObject().value(QStringLiteral("scene_type")).toVariant().toString() == sceneType)
            return true;
    return false;
}
