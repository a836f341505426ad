#include "sim_context.h"

#include <QDateTime>
#include <QRandomGenerator>

namespace {

QString randomText(int length, const QString &alphabet)
{
    QString out;
    for (int i = 0; i < length; ++i)
        out += alphabet.at(QRandomGenerator::system()->bounded(int(alphabet.size())));
    return out;
}

const QString kAlnum = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789");

} // namespace

SimContext::SimContext(const SimOptions &opts)
    : options(opts)
    , clock(opts.timeScale)
    , log(opts.quiet)
    , stateFile(opts.stateFile)
{
    // Dev keys are generated per run unless given: nothing secret is built in.
    sentryKey = opts.sentryKey.isEmpty() ? randomText(32, QStringLiteral("0123456789abcdef")) : opts.sentryKey;
    cipherKey = opts.cipherKey.isEmpty() ? randomText(32, kAlnum) : opts.cipherKey;
    inviteMarker = opts.inviteMarker.isEmpty() ? QLatin1Char('|') + randomText(6, kAlnum) + QLatin1Char('|')
                                               : opts.inviteMarker;
}

QString SimContext::apiBase() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(apiPort);
}

QString SimContext::absoluteUrl(const QString &maybeRelative) const
{
    return maybeRelative.startsWith(QLatin1Char('/')) ? apiBase() + maybeRelative : maybeRelative;
}

qint64 SimContext::nowEpochMs()
{
    return QDateTime::currentMSecsSinceEpoch();
}

bool SimContext::commit()
{
    QString error;
    if (stateFile.save(state.toJson(), &error))
        return true;
    log.line(QStringLiteral("state file not written: ") + error);
    return false;
}
