/*
 * Builds a scrolling table whose header and record rows come from one row builder, so both take
 * their cell widths from InviteRecordRows::columns() and line up. The constructor lays out header,
 * empty text and a stretch once; showRecords() then replaces just the rows between header and
 * empty text. m_rows holds those rows in display order, and its size fixes where the next one
 * goes.
 */
#include "ui/invite_records/invite_record_list.h"

#include "core/invite_records/invite_record_rows.h"
#include "ui/style/field_style.h"
#include "ui/style/style.h"
#include "ui/style/style_colors.h"
#include "ui/style/surface_style.h"
#include "ui/widgets/elided_label.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// The panel is white in both skins: its list and lettering are fixed too.
constexpr QColor listGround = StyleColors::paleCard;
const QColor rowFill = Qt::white;
constexpr QColor rowText = StyleColors::charcoal;
constexpr QColor headerText = StyleColors::emptyGrey;

} // namespace

InviteRecordList::InviteRecordList(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("inviteRecordList"));
    setFixedSize(listSize);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("inviteScroll"));
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_body = new QWidget(m_scroll);
    m_body->setObjectName(QStringLiteral("inviteRows"));
    m_bodyLayout = new QVBoxLayout(m_body);
    // 400 px rows and 10 px on each side fill the 420 px list exactly.
    m_bodyLayout->setContentsMargins(10, 6, 10, 6);
    m_bodyLayout->setSpacing(6);
    QStringList titles;
    for (const InviteRecordRows::Column& c : InviteRecordRows::columns())
        titles << c.lable;
    m_bodyLayout->addWidget(buildRow(m_body, titles, true));
    m_empty = new QLabel(InviteRecordRows::emptyText(), m_body);
    m_empty->setObjectName(QStringLiteral("emptyText"));
    m_empty->setAlignment(Qt::AlignCenter);
    m_empty->setFixedHeight(rowSize.height() * 2);
    m_empty->setStyleSheet(Style::text(13, headerText));
    m_bodyLayout->addWidget(m_empty);
    // Takes the spare height, so a short list stays at the top.
    m_bodyLayout->addStretch(1);
    m_scroll->setWidget(m_body);
    // The sheet is built from the two object names, so both must be set before this call.
    m_scroll->setStyleSheet(Style::scrollArea({.areaName = m_scroll->objectName(),
                                               .contentName = m_body->objectName(),
                                               .background = listGround,
                                               .handle = StyleColors::mutedGrey,
                                               .barWidth = 4}));
    column->addWidget(m_scroll);
}

void InviteRecordList::showRecords(const QJsonArray& records)
{
    // Deleting at once also takes the rows out of the layout, so the indexes below count from the
    // header alone.
    for (QWidget* row : std::as_const(m_rows))
        delete row;
    m_rows.clear();
    for (const QJsonValue& record : records) {
        QWidget* row = buildRow(m_body, InviteRecordRows::cells(record.toObject()), false);
        // After the header, before the empty text.
        m_bodyLayout->insertWidget(1 + m_rows.size(), row);
        m_rows.append(row);
    }
    m_empty->setVisible(records.isEmpty());
}

QWidget* InviteRecordList::buildRow(QWidget* parent, const QStringList& cells, bool header)
{
    auto* row = new QWidget(parent);
    row->setObjectName(header ? QStringLiteral("inviteHeader") : QStringLiteral("inviteRow"));
    row->setFixedSize(rowSize);
    if (!header) {
        row->setAttribute(Qt::WA_StyledBackground);
        row->setStyleSheet(Style::namedBox(row->objectName(), rowFill, 4));
    }
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(10, 0, 10, 0);
    layout->setSpacing(0);
    const QList<InviteRecordRows::Column>& columns = InviteRecordRows::columns();
    for (int i = 0; i < columns.size(); ++i) {
        // value(i) yields an empty text when a record has fewer cells than there are columns.
        auto* cell = new ElidedLabel(row, cells.value(i));
        // The first cell gives up the 20 px that the row's side margins take, so margins and cells
        // together add up to the column widths. A first column of 150 gets a cell of 130.
        cell->setFixedWidth(columns.at(i).width - (i == 0 ? 20 : 0));
        cell->setStyleSheet(Style::text(header ? 13 : 12, header ? headerText : rowText, header ? 600 : 400));
        layout->addWidget(cell);
    }
    layout->addStretch(1);
    return row;
}
