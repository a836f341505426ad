/*
 * Scans the `reg query` output line by line and lets the first line holding both case-sensitive
 * markers decide the result.
 */
#include "core/config/reg_query_output.h"

#include <QStringList>

QString parseRegQueryClientKey(const QString& standardOutput)
{
    const QStringList lines = standardOutput.trimmed().split(QLatin1Char('\n'));
    for (const QString& line : lines) {
        if (!line.contains(QLatin1String("ClientKey")) || !line.contains(QLatin1String("REG_SZ")))
            continue;
        // With REG_SZ twice in a line the text after the last one counts; the trim also drops the
        // carriage return of Windows line ends.
        const QStringList pieces = line.split(QLatin1String("REG_SZ"));
        if (pieces.size() >= 2)
            return pieces.last().trimmed();
        return QString();
    }
    return QString();
}
