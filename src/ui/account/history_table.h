#pragma once

#include "core/account/account_rows.h"

#include <QColor>
#include <QList>
#include <QStringList>
#include <QWidget>

class DialogCard;
class QLabel;
class QScrollArea;
class QVBoxLayout;

// One of the account page's two tables, 235 high: the header row (45 high)
// and, scrolling under it, one row per record in alternating colours, or
// the table's empty text. Cells are plain, id (with the copy icon) or state
// cells, as the column says; each column takes its share of the width.
class HistoryTable : public QWidget {
    Q_OBJECT
public:
    static constexpr int tableHeight = 235;
    static constexpr int headerHeight = 45;
    static constexpr int rowHeight = 40;

    explicit HistoryTable(QWidget* parent);

    // The table of a tab: its columns and one list of cell texts per record.
    void showRows(const QList<AccountRows::Column>& columns, const QList<QStringList>& rows, const QString& emptyText);

    int rowCount() const { return m_rows.size(); }
    QWidget* row(int index) const;
    QWidget* header() const;
    QLabel* emptyLabel() const { return m_empty; }
    // The row's fill (the first row has cell_2, the second cell_1, ...).
    QColor rowColor(int index) const;

private:
    struct Look {
        QColor headerFill;
        QColor headerText;
        QColor oddFill;
        QColor evenFill;
        QColor text;
        QColor frame;
    };

    void applyTheme();
    DialogCard* buildRow(QWidget* parent, const QList<AccountRows::Column>& columns, const QStringList& cells,
                         int height);
    QWidget* buildCell(QWidget* row, const AccountRows::Column& column, const QString& text);
    void styleRow(QWidget* row, const QColor& fill, const QColor& text);
    void clearRows();

    Look m_look;
    QList<AccountRows::Column> m_columns;
    DialogCard* m_header = nullptr;
    QVBoxLayout* m_headerSlot = nullptr;
    QScrollArea* m_scroll = nullptr;
    QWidget* m_body = nullptr;
    QVBoxLayout* m_bodyLayout = nullptr;
    QLabel* m_empty = nullptr;
    QList<DialogCard*> m_rows;
};
