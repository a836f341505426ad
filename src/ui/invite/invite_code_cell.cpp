/*
 * Paints one invite code character as a label with a short underline. The base class draws the
 * text and paintEvent adds the bar.
 */
#include "ui/invite/invite_code_cell.h"

#include "ui/style/style.h"

#include <QPainter>

namespace {

constexpr int underlineWidth = 18;
constexpr int underlineHeight = 2;

} // namespace

InviteCodeCell::InviteCodeCell(QWidget* parent, QChar character)
    : QLabel(QString(character), parent)
{
    setObjectName(QStringLiteral("codeCell"));
    setFixedSize(cellSize);
    setAlignment(Qt::AlignCenter);
    setStyleSheet(Style::text(20, Qt::black, 700));
}

void InviteCodeCell::paintEvent(QPaintEvent* event)
{
    QLabel::paintEvent(event);
    QPainter painter(this);
    // In the 35 × 45 cell the bar starts at x = (35 - 18) / 2 = 8 and covers rows 37 and 38.
    painter.fillRect(QRect((width() - underlineWidth) / 2, height() - 8, underlineWidth, underlineHeight), Qt::black);
}
