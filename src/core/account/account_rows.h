#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

// What the account page's two tables and its time cards show: the columns
// with their width shares, one row of cell texts per record, the order
// states, and the search condition. No widgets: the page draws these.
class AccountRows {
public:
    enum class Cell { plain, id, state };
    struct Column {
        QString lable;
        // The column's share of the row's width: this over the row's sum.
        int share = 1;
        Cell cell = Cell::plain;
        // The width of an id cell's number and icon; 0 for other cells.
        int cellWidth = 0;
    };

    // Recharge orders, 7 columns (shares sum to 28).
    static const QList<Column>& headerColumn();
    // Spending records, 6 columns (shares sum to 23).
    static const QList<Column>& costHColumn();

    // One text per column of headerColumn / costHColumn.
    static QStringList orderCells(const QJsonObject& order);
    static QStringList costCells(const QJsonObject& cost);

    // "充值中", "充值完成", "支付失败"; "未知状态" for any other state.
    static QString stateLabel(qint64 state);
    // "-" for a time that is the epoch's day (the service's "never").
    static QString timeText(const QString& dateTime);
    // "30 金币" for coins (cost_type 1), "30分钟" otherwise.
    static QString costAmount(qint64 costType, qint64 value);

    // The search's condition: none for an empty text.
    static QJsonArray condList(const QString& searchText);
    // The account request: every card at once, newest first.
    static QJsonObject accountBody();

    // A text longer than 6 characters shows the whole of it as a tool tip.
    static bool wantsToolTip(const QString& text);
};
