/*
 * Paints a checkable picture button by hand: the picture clipped to a rounded shape, the frame
 * over it, the badge when checked, and the focus ring last. Checked state, focus and clicks come
 * from QAbstractButton, while both pixmaps are obtained once in the constructor and only drawn
 * afterwards.
 */
#include "ui/settings/skin_preview.h"

#include "ui/style/asset_picture.h"
#include "ui/style/style_colors.h"

#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>

namespace {

constexpr int frameWidth = 2;
constexpr int badgeInset = 8;
constexpr int badgeSize = 20;
constexpr int badgeRadius = 4;
constexpr int tickSize = 14;
// The keyboard focus: a dashed ring inside the frame.
constexpr int focusInset = 5;

} // namespace

SkinPreview::SkinPreview(QWidget* parent, const QString& picture, const QString& accessibleName)
    : QAbstractButton(parent)
    , m_picture(Style::assetPicture(picture, previewSize))
    , m_tick(Style::assetPicture(QStringLiteral("images/active.png"), QSize(tickSize, tickSize)))
{
    setFixedSize(previewSize);
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(accessibleName);
}

void SkinPreview::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // A stroke is centred on its path, so the path runs half the pen width inside the widget: at
    // width 2 it lies 1 pixel in, and the frame's outer edge meets the widget's edge instead of
    // being cut off.
    const QRectF outline = QRectF(rect()).adjusted(frameWidth / 2.0, frameWidth / 2.0, -frameWidth / 2.0,
                                                   -frameWidth / 2.0);
    QPainterPath shape;
    shape.addRoundedRect(outline, cornerRadius, cornerRadius);
    // The clip is for the picture alone. Restoring drops it, so the outer half of the frame's
    // stroke is not clipped away.
    painter.save();
    painter.setClipPath(shape);
    painter.drawPixmap(rect(), m_picture);
    painter.restore();
    painter.setPen(QPen(isChecked() ? StyleColors::accent : QColor(Qt::white), frameWidth));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(shape);
    if (isChecked())
        paintBadge(painter);
    if (hasFocus()) {
        QPen dashed(StyleColors::accent, 1, Qt::DashLine);
        painter.setPen(dashed);
        // Only the ring: the badge left the painter's brush filled.
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(QRectF(rect()).adjusted(focusInset, focusInset, -focusInset, -focusInset),
                                cornerRadius - focusInset / 2.0, cornerRadius - focusInset / 2.0);
    }
}

void SkinPreview::paintBadge(QPainter& painter) const
{
    // Measured up from the bottom: at a height of 90 the top is 90 - 8 - 20 = 62.
    const QRect badge(badgeInset, height() - badgeInset - badgeSize, badgeSize, badgeSize);
    painter.setPen(Qt::NoPen);
    painter.setBrush(StyleColors::accent);
    painter.drawRoundedRect(badge, badgeRadius, badgeRadius);
    // QRect::center() rounds down, to 9 pixels into the 20 pixel badge. Going back 14 / 2 - 1 = 6
    // starts the tick 3 pixels in, which leaves 3 on the far side too.
    const QPoint tickAt = badge.center() - QPoint(tickSize / 2 - 1, tickSize / 2 - 1);
    painter.drawPixmap(tickAt, m_tick);
}

void SkinPreview::keyPressEvent(QKeyEvent* event)
{
    // Space is the button's own; Enter chooses too, as on the other controls.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        click();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}
