/*
 * Shows a table as a fixed header above scrolling rows, each row a DialogCard whose cells share
 * its width. showRows() rebuilds the rows on each call, but the header only when the columns
 * differ. The colours live in m_look: applyTheme() refills it and restyles what exists, and
 * showRows() uses it for the rows it has just built. Building and colouring are separate, so a new
 * row needs styleRow() after buildRow().
 */
#include "ui/account/history_table.h"

#include "core/state/global_notify.h"
#include "ui/account/id_cell.h"
#include "ui/account/plain_cell.h"
#include "ui/account/state_cell.h"
#include "ui/style/field_style.h"
#include "ui/style/style.h"
#include "ui/style/theme_follower.h"
#include "ui/widgets/dialog_card.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// Little room beside a cell: "支付金额" fits its share of 2 in 28.
constexpr int cellPadding = 6;
constexpr int emptyHeight = 60;

} // namespace

HistoryTable::HistoryTable(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("historyTable"));
    setFixedHeight(tableHeight);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // The header sits in a holder outside the scroll area: it stays in place while the rows scroll
    // and can be replaced without moving anything else.
    auto* headerHolder = new QWidget(this);
    m_headerSlot = new QVBoxLayout(headerHolder);
    m_headerSlot->setContentsMargins(0, 0, 0, 0);
    column->addWidget(headerHolder);

    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("historyScroll"));
    // The body follows the width of the view, and with the horizontal bar off the columns have to
    // fit into it.
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_body = new QWidget(m_scroll);
    m_body->setObjectName(QStringLiteral("historyRows"));
    m_bodyLayout = new QVBoxLayout(m_body);
    m_bodyLayout->setContentsMargins(0, 0, 0, 0);
    m_bodyLayout->setSpacing(0);
    m_empty = new QLabel(m_body);
    m_empty->setObjectName(QStringLiteral("emptyText"));
    m_empty->setAlignment(Qt::AlignCenter);
    m_empty->setFixedHeight(emptyHeight);
    // The empty text and the stretch remain at the end of the layout; rows are inserted before
    // them.
    m_bodyLayout->addWidget(m_empty);
    m_bodyLayout->addStretch(1);
    m_scroll->setWidget(m_body);
    column->addWidget(m_scroll, 1);
    Style::followTheme(this, &HistoryTable::applyTheme);
}

QWidget* HistoryTable::header() const
{
    return m_header;
}

QWidget* HistoryTable::row(int index) const
{
    // value() gives null for an index outside the list.
    return m_rows.value(index);
}

QColor HistoryTable::rowColor(int index) const
{
    // The index starts at 0 but the fills are named by counting from 1, so row 0 takes oddFill and
    // row 1 evenFill.
    return index % 2 == 0 ? m_look.oddFill : m_look.evenFill;
}

void HistoryTable::showRows(const QList<AccountRows::Column>& columns, const QList<QStringList>& rows,
                            const QString& emptyText)
{
    // Column sets are told apart by their number and their first label, so a new set must differ
    // in one of these to get its own header. first() needs at least one column and is reached only
    // when a header exists and the sizes match.
    if (!m_header || m_columns.size() != columns.size() || m_columns.first().lable != columns.first().lable) {
        // On the first call the header is null, and deleting null does nothing.
        delete m_header;
        m_columns = columns;
        QStringList labels;
        for (const AccountRows::Column& c : columns)
            labels << c.lable;
        // The header's cells are plain whatever the column holds.
        QList<AccountRows::Column> plain = columns;
        for (AccountRows::Column& c : plain)
            c.cell = AccountRows::Cell::plain;
        m_header = buildRow(this, plain, labels, headerHeight);
        m_header->setObjectName(QStringLiteral("tableHeader"));
        m_headerSlot->addWidget(m_header);
        // applyTheme() reaches only widgets that exist when it runs, so a new header gets the
        // current colours here.
        styleRow(m_header, m_look.headerFill, m_look.headerText);
    }
    // The old rows must be gone first, so that index i is also the row's position in the layout.
    clearRows();
    for (int i = 0; i < rows.size(); ++i) {
        DialogCard* row = buildRow(m_body, columns, rows.at(i), rowHeight);
        row->setObjectName(QStringLiteral("tableRow"));
        m_bodyLayout->insertWidget(i, row);
        m_rows.append(row);
        styleRow(row, rowColor(i), m_look.text);
    }
    m_empty->setText(emptyText);
    m_empty->setAccessibleName(emptyText);
    m_empty->setVisible(rows.isEmpty());
}

void HistoryTable::clearRows()
{
    // Direct deletion also removes each row from the layout immediately; the list is cleared
    // afterwards so that no dangling pointer stays in it.
    for (DialogCard* row : std::as_const(m_rows))
        delete row;
    m_rows.clear();
}

DialogCard* HistoryTable::buildRow(QWidget* parent, const QList<AccountRows::Column>& columns, const QStringList& cells,
                                   int height)
{
    auto* row = new DialogCard(parent, 0);
    row->setFixedHeight(height);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // A row with fewer texts than columns gets empty cells, and texts beyond the last column are
    // not shown. The share becomes the layout's stretch factor.
    for (int i = 0; i < columns.size(); ++i)
        layout->addWidget(buildCell(row, columns.at(i), cells.value(i)), columns.at(i).share);
    return row;
}

QWidget* HistoryTable::buildCell(QWidget* row, const AccountRows::Column& column, const QString& text)
{
    // Every column keeps exactly its share, however long its text.
    auto* slot = new QWidget(row);
    // Ignored makes the layout disregard the width the text asks for, so the stretch factors alone
    // decide. In a row 700 pixels wide, a share of 2 in 28 gives 50 pixels, of which the padding
    // leaves 44.
    slot->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    auto* layout = new QHBoxLayout(slot);
    layout->setContentsMargins(cellPadding, 0, 0, 0);
    switch (column.cell) {
    case AccountRows::Cell::plain:
        layout->addWidget(new PlainCell(slot, text));
        break;
    case AccountRows::Cell::id:
        // The id cell is given a width of its own, and the stretch takes the rest of the slot.
        layout->addWidget(new IdCell(slot, text, column.cellWidth));
        layout->addStretch(1);
        break;
    case AccountRows::Cell::state:
        layout->addWidget(new StateCell(slot, text));
        break;
    }
    return slot;
}

void HistoryTable::styleRow(QWidget* row, const QColor& fill, const QColor& text)
{
    // The cast is unchecked, so `row` must come from buildRow(), as the header and the rows do.
    static_cast<DialogCard*>(row)->setColor(fill);
    // findChildren searches all levels, which is needed because the cells sit inside the slots and
    // not directly in the row.
    for (PlainCell* cell : row->findChildren<PlainCell*>())
        cell->setStyleSheet(Style::text(12, text));
    for (IdCell* cell : row->findChildren<IdCell*>())
        cell->applyTheme(text);
    for (StateCell* cell : row->findChildren<StateCell*>())
        cell->applyTheme(text, m_look.frame);
}

void HistoryTable::applyTheme()
{
    const ThemeAccount& account = GlobalNotify::instance().theme().account;
    // Filled before anything is restyled, because rowColor() and styleRow() read it.
    m_look = {
        .headerFill = Style::themed(account.cell_1, Qt::white),
        .headerText = Style::themed(account.cellheader, Qt::gray),
        .oddFill = Style::themed(account.cell_2, Qt::white),
        .evenFill = Style::themed(account.cell_1, Qt::white),
        .text = Style::themed(account.text, Qt::black),
        .frame = Style::themed(account.border, Qt::gray),
    };
    // There is no header until the first showRows(), and the theme may be applied before that.
    if (m_header)
        styleRow(m_header, m_look.headerFill, m_look.headerText);
    for (int i = 0; i < m_rows.size(); ++i)
        styleRow(m_rows.at(i), rowColor(i), m_look.text);
    m_empty->setStyleSheet(Style::text(13, Style::themed(account.unsel, Qt::gray)));
    m_scroll->setStyleSheet(Style::scrollArea({.areaName = m_scroll->objectName(),
                                               .contentName = m_body->objectName(),
                                               .background = Style::themed(account.bg, Qt::white),
                                               .handle = Style::themed(account.border, Qt::gray),
                                               .barWidth = 4}));
}
