/*
 * Holds the faults that an operator switches on and hands them out by request path. add checks the
 * JSON form and files per-request faults in a list, with at most one per path text, and a refusal
 * in a single slot. take searches the list and uses up limited faults, while takeRefusal empties
 * the slot. clear also calls the registered handler; add replaces a switch through remove and so
 * does not.
 */
#include "fault_table.h"

#include <utility>

namespace {

// Inverse of kindName; a new kind needs an entry in both and in the error text of add.
std::optional<FaultTable::Kind> kindFrom(const QString& name)
{
    if (name == QLatin1String("status"))
        return FaultTable::Kind::Status;
    if (name == QLatin1String("not_json"))
        return FaultTable::Kind::NotJson;
    if (name == QLatin1String("code"))
        return FaultTable::Kind::Code;
    if (name == QLatin1String("delay"))
        return FaultTable::Kind::Delay;
    if (name == QLatin1String("close"))
        return FaultTable::Kind::Close;
    if (name == QLatin1String("body"))
        return FaultTable::Kind::Body;
    if (name == QLatin1String("late"))
        return FaultTable::Kind::Late;
    if (name == QLatin1String("cut"))
        return FaultTable::Kind::Cut;
    if (name == QLatin1String("refuse"))
        return FaultTable::Kind::Refuse;
    return std::nullopt;
}

QString kindName(FaultTable::Kind k)
{
    switch (k) {
    case FaultTable::Kind::Status:
        return QStringLiteral("status");
    case FaultTable::Kind::NotJson:
        return QStringLiteral("not_json");
    case FaultTable::Kind::Code:
        return QStringLiteral("code");
    case FaultTable::Kind::Delay:
        return QStringLiteral("delay");
    case FaultTable::Kind::Close:
        return QStringLiteral("close");
    case FaultTable::Kind::Body:
        return QStringLiteral("body");
    case FaultTable::Kind::Late:
        return QStringLiteral("late");
    case FaultTable::Kind::Cut:
        return QStringLiteral("cut");
    case FaultTable::Kind::Refuse:
        return QStringLiteral("refuse");
    }
    return {};
}

} // namespace

QJsonObject FaultTable::Fault::toJson() const
{
    QJsonObject o{{QStringLiteral("path"), path},
                  {QStringLiteral("kind"), kindName(kind)},
                  {QStringLiteral("remaining"), remaining}};
    // Shows only the fields that matter for the kind, though add gives the others values too.
    if (kind == Kind::Status)
        o.insert(QStringLiteral("status"), status);
    if (kind == Kind::Code) {
        o.insert(QStringLiteral("code"), code);
        o.insert(QStringLiteral("msg"), msg);
    }
    if (kind == Kind::Delay || kind == Kind::Late)
        o.insert(QStringLiteral("delay_ms"), delayMs);
    if (kind == Kind::Body)
        o.insert(QStringLiteral("body"), body);
    if (kind == Kind::Refuse)
        o.insert(QStringLiteral("seconds"), refuseMs / 1000.0);
    return o;
}

QString FaultTable::add(const QJsonObject& args)
{
    // Filled and checked before anything is stored, so an error leaves the current switches as
    // they were.
    Fault f;
    f.path = args.value(QStringLiteral("path")).toString();
    if (f.path.isEmpty())
        return QStringLiteral("path is required (a path, an endpoint name or *)");
    const auto kind = kindFrom(args.value(QStringLiteral("kind")).toString());
    if (!kind)
        return QStringLiteral("kind must be status, not_json, code, delay, close, body, late, cut or refuse");
    f.kind = *kind;
    // Checked for every kind, so a bad status is refused even where the kind does not use it.
    f.status = args.value(QStringLiteral("status")).toInt(500);
    if (f.status < 100 || f.status > 599)
        return QStringLiteral("status must be an HTTP status");
    f.code = args.value(QStringLiteral("code")).toInt(0);
    if (f.kind == Kind::Code && f.code == 0)
        return QStringLiteral("code must be a non-zero ret.code");
    // Tests for the key and not for null, because null asks for an answer without a body.
    if (f.kind == Kind::Body && !args.contains(QStringLiteral("body")))
        return QStringLiteral("body is required (the answer's body; null for none)");
    f.body = args.value(QStringLiteral("body"));
    f.msg = args.value(QStringLiteral("msg")).toString(QStringLiteral("服务繁忙，请稍后再试"));
    f.delayMs = args.value(QStringLiteral("delay_ms")).toInt(12000);
    if (f.delayMs < 0 || f.delayMs > 600000)
        return QStringLiteral("delay_ms must be 0 to 600000");
    f.remaining = args.value(QStringLiteral("count")).toInt(-1);
    // Zero is refused because take counts down only values above 0 and would treat it as
    // unlimited.
    if (f.remaining == 0)
        return QStringLiteral("count must be positive (or absent for no limit)");
    if (f.kind == Kind::Refuse) {
        const double seconds = args.value(QStringLiteral("seconds")).toDouble(5.0);
        // The negated form also rejects NaN, for which both comparisons are false.
        if (!(seconds > 0.0 && seconds <= 600.0))
            return QStringLiteral("seconds must be above 0 and at most 600");
        f.refuseMs = int(seconds * 1000.0);
        // Returns before the list is touched, so a per-request fault for the same path stays; an
        // earlier refusal not yet taken is overwritten.
        m_refusal = f;
        return {};
    }
    // The new fault goes to the end of the list and so ranks behind the others in take.
    remove(f.path);
    m_faults.append(f);
    return {};
}

void FaultTable::clear(const QString& path)
{
    // Runs first, so the handler finds the switch already gone.
    remove(path);
    if (m_onClear)
        m_onClear(path);
}

void FaultTable::remove(const QString& path)
{
    if (path.isEmpty()) {
        m_faults.clear();
        return;
    }
    // Compares the text and not the coverage: removing "*" leaves faults for named paths in place.
    m_faults.removeIf([&](const Fault& f) { return f.path == path; });
}

// "login" covers "/v1/login" but not "/v1/relogin", because the slash is part of the comparison.
bool FaultTable::covers(const QString& switchPath, const QString& path)
{
    if (switchPath == QLatin1String("*") || switchPath == path)
        return true;
    // An endpoint name matches the last segment of the path.
    return !switchPath.startsWith(QLatin1Char('/')) && path.endsWith(QLatin1Char('/') + switchPath);
}

std::optional<FaultTable::Fault> FaultTable::take(const QString& path)
{
    // The first match in insertion order wins, even if a later one is more specific; an early "*"
    // hides what follows until it is used up or cleared.
    for (qsizetype i = 0; i < m_faults.size(); ++i) {
        Fault& f = m_faults[i];
        if (!covers(f.path, path))
            continue;
        // A copy, because removeAt destroys the element behind f. It is made before the countdown,
        // so the last hit still carries remaining 1.
        const Fault hit = f;
        if (f.remaining > 0 && --f.remaining == 0)
            m_faults.removeAt(i);
        return hit;
    }
    return std::nullopt;
}

std::optional<FaultTable::Fault> FaultTable::takeRefusal()
{
    return std::exchange(m_refusal, std::nullopt);
}

QJsonArray FaultTable::list() const
{
    QJsonArray out;
    for (const auto& f : m_faults)
        out.append(f.toJson());
    return out;
}
