/*
 * Turns the command-line arguments into a SimOptions value or into one line of text that says what
 * is wrong. The same option table feeds the parser for parse() and for usage(), so the help text
 * lists just what is accepted. parse() lets Qt split the arguments, then reads the numeric
 * options, then the text ones, and stops at the first problem. The reading functions look options
 * up by name, so renaming a table row means renaming it there too.
 */
#include "sim_options.h"

#include <QCommandLineParser>
#include <QRegularExpression>

#include <limits>

namespace {

// Every option with its value name (empty for a switch) and help text.
struct OptionSpec {
    const char* name;
    const char* valueName;
    const char* help;
};

// A row only makes an option known to the parser and the help text. It has no effect until
// readNumbers() or readTexts() asks for it by name.
const OptionSpec kOptions[] = {
    {"port", "N", "0: a free port for every server; N: api N, push N+1, echo N+2, reports N+3"},
    {"scenario", "FILE", "load users, scenes, zones, catalogue... from JSON"},
    {"state", "FILE", "keep users, balances, orders and histories here"},
    {"time-scale", "N", "preparation, queues and billing run N times faster"},
    {"auto-scan", "S", "scan every new login QR code after S seconds"},
    {"auto-scan-uid", "UID", "the user who auto-scans (default: a new WeChat user)"},
    {"fixed-captcha", "DDDDDD", "every SMS code is this one"},
    {"access-key", "KEY", "the client access key (default halvane-dev-access)"},
    {"sentry-key", "KEY", "crash-report key (default: generated)"},
    {"cipher-key", "KEY", "32-byte invitation cipher key (default: generated)"},
    {"invite-marker", "M", "8-char invitation marker |......| (default: generated)"},
    {"qr-expire", "S", "login QR lifetime in seconds (default 120)"},
    {"download-rate", "B", "archive download speed limit in bytes/s (0 = unlimited)"},
    {"update-archive", "FILE", "serve this file as the update archive"},
    {"offer-update", "V", "switch the update offer on with version V"},
    {"quiet", "", "no log lines on stderr"},
};

void describeOptions(QCommandLineParser& parser)
{
    parser.setApplicationDescription(
        QStringLiteral("korvi-sim: the local service simulator (see tools/sim/README.md)"));
    // With Qt's default mode "-port" would be read as the four short options p, o, r and t; here
    // it means the same as "--port".
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.addHelpOption();
    for (const auto& o : kOptions)
        parser.addOption(QCommandLineOption(QString::fromLatin1(o.name), QString::fromLatin1(o.help),
                                            QString::fromLatin1(o.valueName)));
}

// Both limits are included. Empty text, "12x" and numbers too big for 64 bits clear ok, so they
// give nothing, just like a value out of range.
std::optional<qint64> toInteger(const QString& text, qint64 min, qint64 max)
{
    bool ok = false;
    const qint64 v = text.toLongLong(&ok);
    if (!ok || v < min || v > max)
        return std::nullopt;
    return v;
}

// Spreads one base over the four servers: 18000 gives 18000, 18001, 18002 and 18003. The base must
// be 0 to 65532, because base + 3 has to fit into 16 bits; readNumbers() checks that.
void setPorts(SimOptions& o, qint64 base)
{
    o.anyPort = base == 0;
    o.apiPort = quint16(base);
    // Zero needs its own case: 0 + 1 would ask for port 1 and not for a free one.
    o.pushPort = quint16(base == 0 ? 0 : base + 1);
    o.echoPort = quint16(base == 0 ? 0 : base + 2);
    o.reportsPort = quint16(base == 0 ? 0 : base + 3);
}

// Reads the integer option `name` into *out; returns the error text or nothing.
QString readInteger(const QCommandLineParser& p, const char* name, qint64 min, qint64 max, const char* problem,
                    qint64* out)
{
    const QString key = QString::fromLatin1(name);
    // An option that was not given leaves *out untouched, so the caller's starting value acts as
    // the default.
    if (!p.isSet(key))
        return {};
    const auto n = toInteger(p.value(key), min, max);
    if (!n)
        return QStringLiteral("--%1 needs %2").arg(key, QString::fromLatin1(problem));
    *out = *n;
    return {};
}

// Each read runs only while there is no error, so the first bad option is the one reported. Some
// values may already be in `o` by then, which does no harm because parse() drops `o` on an error.
QString readNumbers(const QCommandLineParser& p, SimOptions& o)
{
    // -1 lies outside the accepted range and means that --port was not given, which must stay
    // distinct from 0 (free ports). The other two start from the defaults and are 64 bits wide
    // only because readInteger() writes a qint64.
    qint64 port = -1, autoScan = o.autoScanSeconds, qrExpire = o.qrExpireSeconds;
    const qint64 big = std::numeric_limits<qint64>::max();
    QString error = readInteger(p, "port", 0, 65532, "0 or a port number up to 65532", &port);
    if (error.isEmpty())
        error = readInteger(p, "auto-scan", 0, 3600, "seconds (0 to 3600)", &autoScan);
    if (error.isEmpty())
        error = readInteger(p, "auto-scan-uid", 1, big, "a user id", &o.autoScanUid);
    if (error.isEmpty())
        error = readInteger(p, "qr-expire", 1, 86400, "seconds (1 to 86400)", &qrExpire);
    if (error.isEmpty())
        error = readInteger(p, "download-rate", 0, big, "bytes per second (0 = unlimited)", &o.downloadRate);
    if (!error.isEmpty())
        return error;
    if (port >= 0)
        setPorts(o, port);
    // The casts to int lose nothing: the values are either the int defaults or at most 3600 and
    // 86400.
    o.autoScanSeconds = int(autoScan);
    o.qrExpireSeconds = int(qrExpire);
    if (p.isSet(QStringLiteral("time-scale"))) {
        bool ok = false;
        const double s = p.value(QStringLiteral("time-scale")).toDouble(&ok);
        // Fractions are accepted, so 0.5 passes and means half speed. 0 is refused, while 100000
        // itself is still allowed.
        if (!ok || s <= 0 || s > 100000)
            return QStringLiteral("--time-scale needs a number above 0");
        o.timeScale = s;
    }
    return {};
}

// All checks come before the first assignment, so a refused value leaves every text field as it
// was. Options that were not given read as empty strings, which SimOptions takes as generated,
// built-in or off.
QString readTexts(const QCommandLineParser& p, SimOptions& o)
{
    const auto value = [&p](const char* name) { return p.value(QString::fromLatin1(name)); };
    const auto isSet = [&p](const char* name) { return p.isSet(QString::fromLatin1(name)); };
    if (isSet("fixed-captcha")
        && !QRegularExpression(QStringLiteral("^\\d{6}$")).match(value("fixed-captcha")).hasMatch())
        return QStringLiteral("--fixed-captcha needs six digits");
    // An empty access key would replace the default key, and an empty value for the other two
    // would look the same as leaving the option out.
    for (const char* name : {"access-key", "sentry-key", "offer-update"})
        if (isSet(name) && value(name).isEmpty())
            return QStringLiteral("--%1 needs a value").arg(QString::fromLatin1(name));
    // The size is counted in UTF-8 bytes, not characters: 32 ASCII letters pass, but 32 Chinese
    // characters make 96 bytes and fail.
    if (isSet("cipher-key") && value("cipher-key").toUtf8().size() != 32)
        return QStringLiteral("--cipher-key needs exactly 32 bytes of text");
    const QString marker = value("invite-marker");
    // The two bars count towards the 8, which leaves six characters between them: |abcdef| passes.
    if (isSet("invite-marker")
        && (marker.size() != 8 || !marker.startsWith(QLatin1Char('|')) || !marker.endsWith(QLatin1Char('|'))))
        return QStringLiteral("--invite-marker needs 8 characters starting and ending with |");
    o.scenarioFile = value("scenario");
    o.stateFile = value("state");
    o.fixedCaptcha = value("fixed-captcha");
    // Unlike the other strings here, this one has a non-empty default, and an unconditional
    // assignment would wipe it when the option is absent.
    if (isSet("access-key"))
        o.accessKey = value("access-key");
    o.sentryKey = value("sentry-key");
    o.cipherKey = value("cipher-key");
    o.inviteMarker = marker;
    o.updateArchive = value("update-archive");
    o.offerUpdateVersion = value("offer-update");
    o.quiet = isSet("quiet");
    return {};
}

} // namespace

std::optional<SimOptions> SimOptions::parse(const QStringList& arguments, QString* error)
{
    QCommandLineParser parser;
    describeOptions(parser);
    // Qt skips the first list entry as the program name, so one is put in front; without it the
    // first real argument would be lost. parse() reports errors to the caller, where process()
    // would end the program.
    if (!parser.parse(QStringList{QStringLiteral("korvi-sim")} + arguments)) {
        *error = parser.errorText();
        return std::nullopt;
    }
    if (!parser.positionalArguments().isEmpty()) {
        *error = QStringLiteral("unknown argument ") + parser.positionalArguments().first();
        return std::nullopt;
    }
    SimOptions o;
    // Help is only noted here and reading goes on, so "--help --port x" still ends with the port
    // error.
    o.helpWanted = parser.isSet(QStringLiteral("help")) || parser.isSet(QStringLiteral("help-all"));
    QString problem = readNumbers(parser, o);
    if (problem.isEmpty())
        problem = readTexts(parser, o);
    if (!problem.isEmpty()) {
        *error = problem;
        return std::nullopt;
    }
    return o;
}

QString SimOptions::usage()
{
    QCommandLineParser parser;
    describeOptions(parser);
    return parser.helpText();
}
