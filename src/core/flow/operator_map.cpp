/*
 * Hands out one shared map, built on the first call; only codes 1 to 3 have a label.
 */
#include "core/flow/operator_map.h"

const QMap<int, QString>& operatorMap()
{
    static const QMap<int, QString> map = {
        {1, QStringLiteral("电信区")},
        {2, QStringLiteral("移动区")},
        {3, QStringLiteral("联通区")},
    };
    return map;
}
