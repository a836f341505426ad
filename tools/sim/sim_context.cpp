/*
 * Sets up the state shared by the simulator and carries it across restarts. The constructor takes
 * keys from the options or generates them, adoptSaved then replaces generated ones with those from
 * an earlier run, and commit writes them out with the state, the offers and the calendar lead.
 */
#include "sim_context.h"

#include <QDateTime>
#include <QJsonObject>
#include <QRandomGenerator>

namespace {

QString randomText(int length, const QString& alphabet)
{
    QString out;
    for (int i = 0; i < length; ++i)
        out += alphabet.at(QRandomGenerator::system()->bounded(int(alphabet.size())));
    return out;
}

const QString kAlnum = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789");

} // namespace

SimContext::SimContext(const SimOptions& opts)
    : options(opts)
    , clock(opts.timeScale)
    , log(opts.quiet)
    , stateFile(opts.stateFile)
{
    // Dev keys are generated per run unless given: nothing secret is built in.
    sentryKey = opts.sentryKey.isEmpty() ? randomText(32, QStringLiteral("0123456789abcdef")) : opts.sentryKey;
    // The generated key is plain ASCII, so its 32 characters are also the 32 bytes that adoptSaved
    // asks for.
    cipherKey = opts.cipherKey.isEmpty() ? randomText(32, kAlnum) : opts.cipherKey;
    // Two bars around six characters make the 8-character form that adoptSaved accepts.
    inviteMarker = opts.inviteMarker.isEmpty() ? QLatin1Char('|') + randomText(6, kAlnum) + QLatin1Char('|')
                                               : opts.inviteMarker;
}

QString SimContext::apiBase() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(apiPort);
}

QString SimContext::absoluteUrl(const QString& maybeRelative) const
{
    // Relative addresses need apiPort to be set before this is called.
    return maybeRelative.startsWith(QLatin1Char('/')) ? apiBase() + maybeRelative : maybeRelative;
}

qint64 SimContext::realEpochMs()
{
    return QDateTime::currentMSecsSinceEpoch();
}

void SimContext::adoptSaved(const QJsonObject& saved)
{
    // A key given in the options wins over a saved one, and a saved one over the generated one.
    const QJsonObject keys = saved.value(QStringLiteral("dev_keys")).toObject();
    if (saved.contains(QStringLiteral("calendar_lead_ms")))
        clock.setCalendarLeadMs(saved.value(QStringLiteral("calendar_lead_ms")).toInteger());
    const QString sentry = keys.value(QStringLiteral("sentry_key")).toString();
    const QString cipher = keys.value(QStringLiteral("cipher_key")).toString();
    const QString marker = keys.value(QStringLiteral("invite_marker")).toString();
    if (options.sentryKey.isEmpty() && !sentry.isEmpty())
        sentryKey = sentry;
    // Measured in UTF-8 bytes and not characters; a key of another size is ignored and the
    // generated one stays.
    if (options.cipherKey.isEmpty() && cipher.toUtf8().size() == 32)
        cipherKey = cipher;
    // Without usable saved offers they are built from the scenario, so the scenario must be loaded
    // before this call.
    if (!OfferBook::fromJson(saved, &offers))
        offers = OfferBook::fromScenario(scenario);
    if (options.inviteMarker.isEmpty() && marker.size() == 8 && marker.startsWith(QLatin1Char('|'))
        && marker.endsWith(QLatin1Char('|')))
        inviteMarker = marker;
}

bool SimContext::commit()
{
    QString error;
    QJsonObject saved = state.toJson();
    saved.insert(QStringLiteral("dev_keys"),
                 QJsonObject{{QStringLiteral("sentry_key"), sentryKey},
                             {QStringLiteral("cipher_key"), cipherKey},
                             {QStringLiteral("invite_marker"), inviteMarker}});
    // Saving the lead and not the time itself lets the calendar move on with real time while the
    // simulator is down.
    saved.insert(QStringLiteral("calendar_lead_ms"), clock.calendarLeadMs());
    saved.insert(QStringLiteral("offers"), offers.toJson());
    if (stateFile.save(saved, &error))
        return true;
    // The changes stay in memory after a failed write; callers learn of it from the log line and
    // the false result.
    log.line(QStringLiteral("state file not written: ") + error);
    return false;
}
