#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

// The streaming client's command line: 22 options, each "-name" then its value
// as separate arguments, in a fixed order; a value may be empty.
class CommandLine {
public:
    static const QStringList& optionNames();

    // Empty with error() set when the arguments are not exactly that.
    static std::optional<CommandLine> parse(const QStringList& arguments, QString* error);
    static QString usage();

    QString value(const QString& name) const { return m_values.value(name); }
    int uiPort() const { return m_values.value(QStringLiteral("uiPort")).toInt(); }
    qint64 parentId() const { return m_values.value(QStringLiteral("parentID")).toLongLong(); }

private:
    static bool checkNumbers(const QMap<QString, QString>& values, QString* error);

    QMap<QString, QString> m_values;
};
