/*
 * Paints a line of text on a rounded band turned about the widget's centre, letting mouse events
 * through to what lies beneath.
 */
#include "ui/invite/tilted_ribbon.h"

#include "ui/style/style_colors.h"

#include <QPainter>
#include <QPainterPath>

TiltedRibbon::TiltedRibbon(QWidget* parent, const QString& text)
    : QWidget(parent)
    , m_text(text)
{
    setAccessibleName(text);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void TiltedRibbon::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(width() / 2.0, height() / 2.0);
    painter.rotate(angle);
    QFont font = this->font();
    font.setPixelSize(11);
    font.setBold(true);
    painter.setFont(font);
    const int textWidth = QFontMetrics(font).horizontalAdvance(m_text);
    // The band is the text plus 14 px but stays 6 px narrower than the widget: at a width of 96, a
    // 50 px text gives 64 and a 100 px text stops at 90.
    const qreal bandWidth = qMin<qreal>(width() - 6, textWidth + 14);
    const QRectF band(-bandWidth / 2, -9, bandWidth, 18);
    painter.setPen(Qt::NoPen);
    painter.setBrush(StyleColors::inviteRibbon);
    painter.drawRoundedRect(band, 9, 9);
    painter.setPen(Qt::white);
    painter.drawText(band, Qt::AlignCenter, m_text);
}
