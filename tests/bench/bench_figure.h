#pragma once

#include <QList>
#include <QString>

#include <optional>

// One figure of the benchmark: per round, the client's value and its
// anchor's, measured in the same run. It prints as one line: the median and
// the spread (min–max) of the per-round comparison, both medians, and
// whether the target is met. The target applies to the comparison or to the
// client's own value, as the figure says.
class BenchFigure {
public:
    enum class Compare {
        Ratio,      // client / anchor
        Difference, // client - anchor
    };
    enum class Judged {
        Comparison, // the ratio or difference
        Size,       // the difference without its sign
        Client,     // the client's own value
    };
    struct Target {
        double limit = 0;
        bool strictlyBelow = false;
        Judged judged = Judged::Comparison;
    };

    BenchFigure(QString name, Compare compare, QString unit, std::optional<Target> target, int decimals = 1);

    void add(double client, double anchor);
    int rounds() const { return int(m_client.size()); }
    bool hasTarget() const { return m_target.has_value(); }
    // Whether the median meets the target; false without rounds or target.
    bool meets() const;
    double judgedMedian() const;
    QString line() const;

    static double median(QList<double> values);

private:
    double compare(double client, double anchor) const;
    QString number(double value) const;
    QString comparisonText(double value) const;
    QString targetText() const;

    QString m_name;
    Compare m_compare;
    QString m_unit;
    std::optional<Target> m_target;
    int m_decimals;
    QList<double> m_client;
    QList<double> m_anchor;
};
