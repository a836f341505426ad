#pragma once

#include <QList>
#include <QStringList>

// A place in the line as the queue panel's tiles show it, as the panel
// rules give it and as the panel draws it: one set of rows for both.
struct PositionTileRow {
    const char* name;
    qint64 position;
    QStringList tiles;
};

inline QList<PositionTileRow> positionTileRows()
{
    return {
        {"7", 7, {QStringLiteral("7")}},
        {"10", 10, {QStringLiteral("1"), QStringLiteral("0")}},
        {"100", 100, {QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("0")}},
        {"1234", 1234, {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4")}},
        {"9999", 9999, {QStringLiteral("9"), QStringLiteral("9"), QStringLiteral("9"), QStringLiteral("9")}},
        {"five digits keep the last four",
         12345,
         {QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4"), QStringLiteral("5")}},
        {"10000", 10000, {QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0")}},
        {"0", 0, {QStringLiteral("0")}},
        {"negative", -3, {QStringLiteral("0")}},
    };
}
