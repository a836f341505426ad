/*
 * Paints one menu entry by hand from a look and two flags that its owner pushes in. setLook and
 * setState store their values and request a repaint, and paintEvent then picks icon and colour
 * through shownIcon and shownTextColor. Mouse entry and exit are only signalled: the highlight
 * changes when the owner answers with setState.
 */
#include "ui/column/side_menu_item.h"

#include <QPainter>

namespace {

constexpr int cornerRadius = 8;
constexpr int iconLeft = 16;
constexpr int iconSide = 20;
constexpr int labelGap = 12;
constexpr int labelPixels = 14;

} // namespace

SideMenuItem::SideMenuItem(const QString& label, QWidget* parent)
    : QAbstractButton(parent)
{
    setText(label);
    setAccessibleName(label);
    setFixedSize(itemSize);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
    QFont labelFont = font();
    labelFont.setPixelSize(labelPixels);
    setFont(labelFont);
}

void SideMenuItem::setLook(const Look& look)
{
    m_look = look;
    update();
}

// The menu resends the state to all its entries on each change, so an unchanged pair returns early
// and costs no repaint.
void SideMenuItem::setState(bool selected, bool hovered)
{
    if (selected == m_selected && hovered == m_hovered)
        return;
    m_selected = selected;
    m_hovered = hovered;
    update();
}

// The reference points into m_look, so the next setLook changes what it shows.
const QPixmap& SideMenuItem::shownIcon() const
{
    // Only a skin with selected pictures marks the selection on the icon.
    return m_selected && !m_look.selectedIcon.isNull() ? m_look.selectedIcon : m_look.icon;
}

QColor SideMenuItem::shownTextColor() const
{
    return m_selected ? m_look.selectedText : m_look.text;
}

void SideMenuItem::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (isHighlighted() && m_look.highlight.isValid()) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(m_look.highlight);
        painter.drawRoundedRect(rect(), cornerRadius, cornerRadius);
    }
    const int iconTop = (height() - iconSide) / 2;
    painter.drawPixmap(iconLeft, iconTop, shownIcon());
    // The pen must be set again here: the highlight branch leaves it at NoPen, which would make
    // the text invisible.
    painter.setPen(shownTextColor());
    // 16 + 20 + 12 puts the label at 48, which leaves it 194 of the 242 pixels.
    const int labelLeft = iconLeft + iconSide + labelGap;
    painter.drawText(QRect(labelLeft, 0, width() - labelLeft, height()), Qt::AlignVCenter | Qt::AlignLeft, text());
}

void SideMenuItem::enterEvent(QEnterEvent* event)
{
    QAbstractButton::enterEvent(event);
    Q_EMIT hoverChanged(true);
}

void SideMenuItem::leaveEvent(QEvent* event)
{
    QAbstractButton::leaveEvent(event);
    Q_EMIT hoverChanged(false);
}
