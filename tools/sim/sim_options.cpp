#include "sim_options.h"

#include <QRegularExpression>

#include <limits>

namespace {

struct Cursor {
    const QStringList &args;
    qsizetype index = 0;
    QString *error = nullptr;

    std::optional<QString> value(const QString &option)
    {
        if (index + 1 >= args.size()) {
            *error = option + QStringLiteral(" needs a value");
            return std::nullopt;
        }
        return args.at(++index);
    }
};

std::optional<qint64> toInteger(const QString &text, qint64 min, qint64 max)
{
    bool ok = false;
    const qint64 v = text.toLongLong(&ok);
    if (!ok || v < min || v > max)
        return std::nullopt;
    return v;
}

bool setPorts(SimOptions &o, qint64 base)
{
    if (base == 0) {
        o.anyPort = true;
        o.apiPort = o.pushPort = o.echoPort = o.reportsPort = 0;
        return true;
    }
    if (base > 65532)
        return false;
    o.anyPort = false;
    o.apiPort = quint16(base);
    o.pushPort = quint16(base + 1);
    o.echoPort = quint16(base + 2);
    o.reportsPort = quint16(base + 3);
    return true;
}

} // namespace

std::optional<SimOptions> SimOptions::parse(const QStringList &arguments, QString *error)
{
    SimOptions o;
    Cursor c{arguments, 0, error};
    for (; c.index < arguments.size(); ++c.index) {
        const QString a = arguments.at(c.index);
        auto need = [&]() { return c.value(a); };
        if (a == QLatin1String("--port")) {
            const auto v = need();
            const auto n = v ? toInteger(*v, 0, 65532) : std::nullopt;
            if (!n || !setPorts(o, *n)) {
                *error = QStringLiteral("--port needs 0 or a port number up to 65532");
                return std::nullopt;
            }
        } else if (a == QLatin1String("--scenario")) {
            const auto v = need();
            if (!v) return std::nullopt;
            o.scenarioFile = *v;
        } else if (a == QLatin1String("--state")) {
            const auto v = need();
            if (!v) return std::nullopt;
            o.stateFile = *v;
        } else if (a == QLatin1String("--time-scale")) {
            const auto v = need();
            bool ok = false;
            const double s = v ? v->toDouble(&ok) : 0;
            if (!ok || s <= 0 || s > 100000) {
                *error = QStringLiteral("--time-scale needs a number above 0");
                return std::nullopt;
            }
            o.timeScale = s;
        } else if (a == QLatin1String("--auto-scan")) {
            const auto v = need();
            const auto n = v ? toInteger(*v, 0, 3600) : std::nullopt;
            if (!n) {
                *error = QStringLiteral("--auto-scan needs seconds (0 to 3600)");
                return std::nullopt;
            }
            o.autoScanSeconds = int(*n);
        } else if (a == QLatin1String("--auto-scan-uid")) {
            const auto v = need();
            const auto n = v ? toInteger(*v, 1, std::numeric_limits<qint64>::max()) : std::nullopt;
            if (!n) {
                *error = QStringLiteral("--auto-scan-uid needs a user id");
                return std::nullopt;
            }
            o.autoScanUid = *n;
        } else if (a == QLatin1String("--fixed-captcha")) {
            const auto v = need();
            if (!v || !QRegularExpression(QStringLiteral("^\\d{6}$")).match(*v).hasMatch()) {
                *error = QStringLiteral("--fixed-captcha needs six digits");
                return std::nullopt;
            }
            o.fixedCaptcha = *v;
        } else if (a == QLatin1String("--access-key")) {
            const auto v = need();
            if (!v || v->isEmpty()) {
                *error = QStringLiteral("--access-key needs a value");
                return std::nullopt;
            }
            o.accessKey = *v;
        } else if (a == QLatin1String("--sentry-key")) {
            const auto v = need();
            if (!v || v->isEmpty()) {
                *error = QStringLiteral("--sentry-key needs a value");
                return std::nullopt;
            }
            o.sentryKey = *v;
        } else if (a == QLatin1String("--cipher-key")) {
            const auto v = need();
            if (!v || v->toUtf8().size() != 32) {
                *error = QStringLiteral("--cipher-key needs exactly 32 bytes of text");
                return std::nullopt;
            }
            o.cipherKey = *v;
        } else if (a == QLatin1String("--invite-marker")) {
            const auto v = need();
            if (!v || v->size() != 8 || !v->startsWith(QLatin1Char('|')) || !v->endsWith(QLatin1Char('|'))) {
                *error = QStringLiteral("--invite-marker needs 8 characters starting and ending with |");
                return std::nullopt;
            }
            o.inviteMarker = *v;
        } else if (a == QLatin1String("--qr-expire")) {
            const auto v = need();
            const auto n = v ? toInteger(*v, 1, 86400) : std::nullopt;
            if (!n) {
                *error = QStringLiteral("--qr-expire needs seconds (1 to 86400)");
                return std::nullopt;
            }
            o.qrExpireSeconds = int(*n);
        } else if (a == QLatin1String("--download-rate")) {
            const auto v = need();
            const auto n = v ? toInteger(*v, 0, std::numeric_limits<qint64>::max()) : std::nullopt;
            if (!n) {
                *error = QStringLiteral("--download-rate needs bytes per second (0 = unlimited)");
                return std::nullopt;
            }
            o.downloadRate = *n;
        } else if (a == QLatin1String("--update-archive")) {
            const auto v = need();
            if (!v) return std::nullopt;
            o.updateArchive = *v;
        } else if (a == QLatin1String("--offer-update")) {
            const auto v = need();
            if (!v || v->isEmpty()) {
                *error = QStringLiteral("--offer-update needs a version");
                return std::nullopt;
            }
            o.offerUpdateVersion = *v;
        } else if (a == QLatin1String("--quiet")) {
            o.quiet = true;
        } else {
            *error = QStringLiteral("unknown option ") + a;
            return std::nullopt;
        }
    }
    return o;
}

QString SimOptions::usage()
{
    return QStringLiteral(
        "usage: korvi-sim [options]   (see tools/sim/README.md)\n"
        "  --port N             0: free ports; N: api N, push N+1, echo N+2, reports N+3\n"
        "  --scenario FILE      load users, scenes, zones, catalogue... from JSON\n"
        "  --state FILE         keep users, balances, orders and histories here\n"
        "  --time-scale N       billing, queues and preparation run N times faster\n"
        "  --auto-scan S        scan every new login QR code after S seconds\n"
        "  --auto-scan-uid UID  the user who auto-scans (default: a new WeChat user)\n"
        "  --fixed-captcha DDDDDD  every SMS code is this one\n"
        "  --access-key KEY     the client access key (default halvane-dev-access)\n"
        "  --sentry-key KEY     crash-report key (default: generated)\n"
        "  --cipher-key KEY     32-byte invitation cipher key (default: generated)\n"
        "  --invite-marker M    8-char invitation marker |......| (default: generated)\n"
        "  --qr-expire S        login QR lifetime (default 120)\n"
        "  --download-rate B    archive download speed limit in bytes/s\n"
        "  --update-archive F   serve this file as the update archive\n"
        "  --offer-update V     switch the update offer on with version V\n"
        "  --quiet              no log lines on stderr\n");
}
