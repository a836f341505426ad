/*
 * Collects per-round pairs of client and anchor values and turns them into one printed line and a
 * verdict. Nothing derived is stored: line() and meets() recompute the comparisons from the two
 * parallel lists, so a figure can be read between rounds. The printed median comes from the signed
 * comparisons, while the verdict goes through judgedMedian(), which may judge a different
 * quantity.
 */
#include "bench_figure.h"

#include <algorithm>
#include <cmath>

BenchFigure::BenchFigure(QString name, Compare compare, QString unit, std::optional<Target> target, int decimals)
    : m_name(std::move(name))
    , m_compare(compare)
    , m_unit(std::move(unit))
    , m_target(target)
    , m_decimals(decimals)
{
}

void BenchFigure::add(double client, double anchor)
{
    m_client.append(client);
    m_anchor.append(anchor);
}

// The list comes by value because sorting must not disturb the caller's round order. With an even
// count the two middle values are averaged: 1, 3, 4, 10 gives 3.5.
double BenchFigure::median(QList<double> values)
{
    if (values.isEmpty())
        return 0;
    std::sort(values.begin(), values.end());
    const qsizetype middle = values.size() / 2;
    return values.size() % 2 ? values.at(middle) : (values.at(middle - 1) + values.at(middle)) / 2;
}

double BenchFigure::compare(double client, double anchor) const
{
    // An anchor of zero or less gives a ratio of 0 instead of a division by zero; client 30
    // against anchor 20 gives 1.5.
    if (m_compare == Compare::Ratio)
        return anchor > 0 ? client / anchor : 0;
    return client - anchor;
}

double BenchFigure::judgedMedian() const
{
    QList<double> values;
    // The sign is dropped per round, before the median is taken. Differences of -8, 1 and 6 have a
    // signed median of 1, but judged by size they become 1, 6, 8 and yield 6.
    for (qsizetype i = 0; i < m_client.size(); ++i) {
        const double comparison = compare(m_client.at(i), m_anchor.at(i));
        if (!m_target || m_target->judged == Judged::Comparison)
            values.append(comparison);
        else if (m_target->judged == Judged::Size)
            values.append(std::abs(comparison));
        else
            values.append(m_client.at(i));
    }
    return median(values);
}

bool BenchFigure::meets() const
{
    // Without this check an empty figure would have a median of 0 and pass a limit such as 16.
    if (!m_target || m_client.isEmpty())
        return false;
    const double value = judgedMedian();
    return m_target->strictlyBelow ? value < m_target->limit : value <= m_target->limit;
}

QString BenchFigure::number(double value) const
{
    return QString::number(value, 'f', m_decimals);
}

QString BenchFigure::comparisonText(double value) const
{
    if (m_compare == Compare::Ratio)
        return QString::number(value, 'f', 2) + QStringLiteral("x");
    // A negative number brings its own minus sign, so only the plus has to be added.
    return (value >= 0 ? QStringLiteral("+") : QString()) + number(value) + QLatin1Char(' ') + m_unit;
}

QString BenchFigure::targetText() const
{
    // Reads m_target without a check; line() gets here only after ruling out a missing target.
    const QString op = m_target->strictlyBelow ? QStringLiteral("under") : QStringLiteral("at most");
    QString what;
    if (m_target->judged == Judged::Client)
        what = QStringLiteral("client ") + op + QLatin1Char(' ') + number(m_target->limit) + QLatin1Char(' ') + m_unit;
    else if (m_compare == Compare::Ratio)
        what = op + QLatin1Char(' ') + QString::number(m_target->limit, 'f', 2) + QStringLiteral("x");
    else
        what = (m_target->judged == Judged::Size ? QStringLiteral("within ") : op + QLatin1Char(' '))
            + number(m_target->limit) + QLatin1Char(' ') + m_unit;
    return QStringLiteral("target ") + what;
}

QString BenchFigure::line() const
{
    if (m_client.isEmpty())
        return m_name + QStringLiteral(": not measured") + (m_target ? QStringLiteral(" [misses target]") : QString());
    QList<double> comparisons;
    for (qsizetype i = 0; i < m_client.size(); ++i)
        comparisons.append(compare(m_client.at(i), m_anchor.at(i)));
    // The early return above guarantees at least one element, so both iterators can be
    // dereferenced. They stay valid below because median() sorts its own copy.
    const auto [low, high] = std::minmax_element(comparisons.begin(), comparisons.end());
    QString text = m_name + QStringLiteral(": ") + comparisonText(median(comparisons)) + QStringLiteral(" (median of ")
        + QString::number(comparisons.size()) + QStringLiteral(" rounds, spread ") + comparisonText(*low)
        + QStringLiteral(" to ") + comparisonText(*high) + QStringLiteral("; client ") + number(median(m_client))
        + QLatin1Char(' ') + m_unit + QStringLiteral(", anchor ") + number(median(m_anchor)) + QLatin1Char(' ') + m_unit
        + QLatin1Char(')');
    if (!m_target)
        return text + QStringLiteral(" [no target]");
    return text + QStringLiteral("; ") + targetText()
        + (meets() ? QStringLiteral(" [meets target]") : QStringLiteral(" [misses target]"));
}
