/*
 * Paints one zone as a fixed-size clickable card and keeps its accessible name in step with what
 * it shows. setZone() and setBadge() store their values, rebuild the name through describe() and
 * ask for a repaint; setColors() only repaints, as colours are no part of the name. paintEvent()
 * draws from the stored members, back to front: box, dot, texts, badge, check mark, focus ring.
 */
#include "ui/region/zone_card.h"

#include "core/flow/delay_style.h"
#include "core/flow/region_zones.h"
#include "core/record/record_keys.h"
#include "core/record/record_read.h"
#include "ui/style/style_colors.h"

#include <QPainter>

namespace {

constexpr int radius = 8;
constexpr int inset = 12;
constexpr int dotSize = 8;
constexpr int badgeHeight = 20;
constexpr int checkSize = 18;

QFont pixelFont(const QFont& base, int pixels, int weight = QFont::Normal)
{
    QFont font(base);
    font.setPixelSize(pixels);
    font.setWeight(QFont::Weight(weight));
    return font;
}

} // namespace

ZoneCard::ZoneCard(QWidget* parent, int cardWidth)
    : QAbstractButton(parent)
    , m_check(QStringLiteral(":/images/home/check.png"))
{
    setFixedSize(cardWidth, cardHeight);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
}

QString ZoneCard::alias() const
{
    return m_record.value(RecordKey::zone_id_alias).toString();
}

void ZoneCard::setBadge(const QString& text, const QColor& color)
{
    m_badge = text;
    m_badgeColor = color;
    describe();
    update();
}

void ZoneCard::setZone(const QJsonObject& record, int delay, bool selected)
{
    // Unchanged values cost no repaint, so an owner may call this for each card on each refresh.
    if (record == m_record && delay == m_delay && selected == m_selected)
        return;
    m_record = record;
    m_delay = delay;
    m_selected = selected;
    describe();
    update();
}

void ZoneCard::setColors(const QColor& background, const QColor& nameColor, const QColor& descColor)
{
    m_background = background;
    m_nameColor = nameColor;
    m_descColor = descColor;
    update();
}

void ZoneCard::describe()
{
    QStringList parts;
    if (!m_badge.isEmpty())
        parts << m_badge;
    parts << readText(m_record, RecordKey::name) << readText(m_record, RecordKey::queue_desc)
          << RegionRules::delayText(m_delay).trimmed();
    if (m_selected)
        parts << QStringLiteral("已选择");
    setAccessibleName(parts.join(QStringLiteral(", ")));
}

void ZoneCard::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Half a pixel in on each side keeps the border stroke from being cut in half at the widget's
    // edge.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(m_selected ? QPen(StyleColors::accent, 1.5) : Qt::NoPen);
    painter.setBrush(m_background);
    painter.drawRoundedRect(box, radius, radius);

    const QColor delayColor = getNetworkStyle(m_delay);
    const int textLeft = inset + dotSize + 6;
    // Room kept free for the badge. On a 190 px card the name gets 190 - 26 - 12 = 152 px, or 80
    // px beside a badge, and is elided beyond that.
    const int reserved = m_badge.isEmpty() ? 0 : 72;
    painter.setPen(Qt::NoPen);
    painter.setBrush(delayColor);
    // The dot is centred on y = 16, the middle of the name row, which runs from 6 to 26.
    painter.drawEllipse(QRectF(inset, 16 - dotSize / 2.0, dotSize, dotSize));

    const QFont nameFont = pixelFont(font(), 14, QFont::Medium);
    painter.setFont(nameFont);
    painter.setPen(m_nameColor);
    const QRect nameBox(textLeft, 6, width() - textLeft - inset - reserved, 20);
    painter.drawText(
        nameBox, Qt::AlignLeft | Qt::AlignVCenter,
        QFontMetrics(nameFont).elidedText(readText(m_record, RecordKey::name), Qt::ElideRight, nameBox.width()));

    const QFont small = pixelFont(font(), 12);
    painter.setFont(small);
    painter.setPen(m_descColor);
    // The rows are placed by hand for a cardHeight of 72: name 6 to 26, queue 28 to 46, delay 48
    // to 66. A change of height or font size has to move them together.
    const QRect descBox(inset, 28, width() - 2 * inset, 18);
    painter.drawText(
        descBox, Qt::AlignLeft | Qt::AlignVCenter,
        QFontMetrics(small).elidedText(readText(m_record, RecordKey::queue_desc), Qt::ElideRight, descBox.width()));
    painter.setPen(delayColor);
    painter.drawText(QRect(inset, 48, width() - 2 * inset, 18), Qt::AlignLeft | Qt::AlignVCenter,
                     RegionRules::delayText(m_delay).trimmed());

    paintBadge(painter);
    // On a 190 px card the mark sits at x = 164, y = 46. Without the picture the accent border
    // alone shows the selection.
    if (m_selected && !m_check.isNull())
        painter.drawPixmap(QRect(width() - checkSize - 8, cardHeight - checkSize - 8, checkSize, checkSize), m_check);
    if (hasFocus()) {
        painter.setPen(QPen(StyleColors::accent, 1, Qt::DotLine));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(box.adjusted(2, 2, -2, -2), radius - 2, radius - 2);
    }
}

void ZoneCard::paintBadge(QPainter& painter) const
{
    if (m_badge.isEmpty())
        return;
    const QFont badgeFont = pixelFont(font(), 12, QFont::Medium);
    // 8 px of padding on either side: 40 px of text make a 56 px badge, starting at x = 134 on a
    // 190 px card.
    const int badgeWidth = QFontMetrics(badgeFont).horizontalAdvance(m_badge) + 16;
    const QRectF badge(width() - badgeWidth, 0, badgeWidth, badgeHeight);
    // Rounded at the card's corner and at its bottom left, square elsewhere.
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_badgeColor);
    painter.drawRoundedRect(badge, radius, radius);
    // The two rectangles cover the arcs at the top left and bottom right with square corners in
    // the same brush.
    painter.drawRect(QRectF(badge.left(), badge.top(), radius, radius));
    painter.drawRect(QRectF(badge.right() - radius, badge.bottom() - radius, radius, radius));
    painter.setFont(badgeFont);
    painter.setPen(Qt::white);
    painter.drawText(badge, Qt::AlignCenter, m_badge);
}
