/*
 * Formats integers for display, working on the magnitude and putting the sign back at the end.
 */
#include "core/helpers/amount_text.h"

QString fentoyuan(qint64 fen)
{
    if (fen == 0)
        return QStringLiteral("0");
    const QString sign = fen < 0 ? QStringLiteral("-") : QString();
    const qint64 magnitude = fen < 0 ? -fen : fen;
    const qint64 yuan = magnitude / 100;
    const qint64 cents = magnitude % 100;
    if (cents == 0)
        return sign + QString::number(yuan);
    // Padding comes first so that 5 cents become "05" and not "5"; then one trailing zero goes,
    // turning "90" into "9".
    QString fraction = QStringLiteral("%1").arg(cents, 2, 10, QLatin1Char('0'));
    if (fraction.endsWith(QLatin1Char('0')))
        fraction.chop(1);
    return sign + QString::number(yuan) + QLatin1Char('.') + fraction;
}

QString formatNumberWithComma(qint64 number)
{
    QString digits = QString::number(number < 0 ? -number : number);
    // Going from right to left keeps the remaining positions valid: 1234567 gets a comma at 4,
    // then at 1.
    for (qsizetype i = digits.size() - 3; i > 0; i -= 3)
        digits.insert(i, QLatin1Char(','));
    return number < 0 ? QLatin1Char('-') + digits : digits;
}
