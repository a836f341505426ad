#pragma once

#include <QColor>
#include <QString>

// The small tinted label that names a billing mode ("金币", "时长卡") on a
// scene card and in its billing popup: one look for both, readable in either
// skin.
class BillingChip {
public:
    // The lettering for a billing mode ("0" coins, else time card) in the current skin.
    static QColor textColor(const QString& useType);
    // The label's whole style sheet for a billing mode in the current skin.
    static QString styleSheet(const QString& useType);
};
