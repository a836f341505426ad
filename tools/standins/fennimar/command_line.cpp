/*
 * Checks the argument list strictly by position and turns it into a name-to-value map. parse goes
 * from the count to the names to the numeric values, and the first failure fills the error text
 * and yields no object.
 */
#include "command_line.h"

const QStringList& CommandLine::optionNames()
{
    // The order is part of the format, as parse compares by index. The 22 in parse's error text is
    // fixed wording and does not follow this list.
    static const QStringList names = {
        QStringLiteral("ip"),           QStringLiteral("url"),         QStringLiteral("flowid"),
        QStringLiteral("httpPort"),     QStringLiteral("httpsPort"),   QStringLiteral("audioPort"),
        QStringLiteral("videoPort"),    QStringLiteral("micPort"),     QStringLiteral("rtspPort"),
        QStringLiteral("controlPort"),  QStringLiteral("toolbarPort"), QStringLiteral("udiskPort"),
        QStringLiteral("cert"),         QStringLiteral("uiPort"),      QStringLiteral("bitrate"),
        QStringLiteral("bitrateLevel"), QStringLiteral("parentID"),    QStringLiteral("netType"),
        QStringLiteral("yuv444"),       QStringLiteral("bwe"),         QStringLiteral("adaptiveFEC"),
        QStringLiteral("rsfec"),
    };
    return names;
}

QString CommandLine::usage()
{
    QString text = QStringLiteral("usage: Fennimar");
    for (const QString& name : optionNames())
        text += QStringLiteral(" -") + name + QStringLiteral(" <value>");
    return text;
}

std::optional<CommandLine> CommandLine::parse(const QStringList& arguments, QString* error)
{
    const QStringList& names = optionNames();
    // Must come first: it keeps the indexes below in range. 22 names need 44 arguments, so no
    // option can be left out.
    if (arguments.size() != names.size() * 2) {
        *error = QStringLiteral("expected %1 arguments (22 options with a value each), got %2")
                     .arg(names.size() * 2)
                     .arg(arguments.size());
        return std::nullopt;
    }
    QMap<QString, QString> values;
    for (qsizetype i = 0; i < names.size(); ++i) {
        const QString expected = QLatin1Char('-') + names.at(i);
        // Option i sits at 2 * i and its value right after: uiPort, index 13, is read from 26 and
        // 27. A value is taken as it stands, even with a leading dash.
        if (arguments.at(2 * i) != expected) {
            *error = QStringLiteral("option %1 must be %2, got \"%3\"").arg(i + 1).arg(expected, arguments.at(2 * i));
            return std::nullopt;
        }
        values.insert(names.at(i), arguments.at(2 * i + 1));
    }
    if (!checkNumbers(values, error))
        return std::nullopt;
    CommandLine line;
    line.m_values = values;
    return line;
}

bool CommandLine::checkNumbers(const QMap<QString, QString>& values, QString* error)
{
    bool ok = false;
    // An empty text fails toInt, so this option needs a value although others may be empty; port 0
    // is refused as well.
    const int port = values.value(QStringLiteral("uiPort")).toInt(&ok);
    if (!ok || port < 1 || port > 65535) {
        *error = QStringLiteral("-uiPort must be a port number, got \"%1\"")
                     .arg(values.value(QStringLiteral("uiPort")));
        return false;
    }
    // These must parse as 64-bit integers, with no range check. The other ports stay unchecked
    // text.
    for (const char* name : {"bitrate", "bitrateLevel", "parentID"}) {
        const QString key = QLatin1String(name);
        values.value(key).toLongLong(&ok);
        if (!ok) {
            *error = QStringLiteral("-%1 must be an integer, got \"%2\"").arg(key, values.value(key));
            return false;
        }
    }
    return true;
}
