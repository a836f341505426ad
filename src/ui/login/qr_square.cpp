/*
 * Draws the login code and turns a click on the square into a tapped signal. setCode takes the
 * code text and its validity, decodes the image when the text changes and shows or hides the veil,
 * a child widget lying over the painted square. paintEvent works from the decoded image alone, so
 * validity never alters the painting beneath.
 */
#include "ui/login/qr_square.h"

#include "ui/style/style.h"
#include "ui/style/style_colors.h"
#include "ui/style/surface_style.h"
#include "ui/widgets/qr_image.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace {

constexpr int borderWidth = 2;
constexpr qreal cornerRadius = 8;

} // namespace

QrSquare::QrSquare(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("qrSquare"));
    setFixedSize(side, side);
    m_veil = buildVeil();
    m_veil->hide();
}

QWidget* QrSquare::buildVeil()
{
    auto* veil = new QWidget(this);
    veil->setObjectName(QStringLiteral("qrVeil"));
    // The square has a fixed size, so the veil needs no resizing later.
    veil->setGeometry(0, 0, side, side);
    veil->setAttribute(Qt::WA_StyledBackground);
    // Lets clicks through to the square, which would otherwise get no tap while the code is
    // expired.
    veil->setAttribute(Qt::WA_TransparentForMouseEvents);
    veil->setStyleSheet(Style::namedBox(veil->objectName(), StyleColors::codeVeilWhite, 8));
    auto* layout = new QVBoxLayout(veil);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    layout->addStretch();
    for (const QString& line : {QStringLiteral("二维码过期,"), QStringLiteral("请点击重新生成")}) {
        auto* label = new QLabel(line, veil);
        label->setObjectName(QStringLiteral("qrVeilLine"));
        label->setAlignment(Qt::AlignCenter);
        label->setStyleSheet(Style::text(14, StyleColors::night));
        layout->addWidget(label);
    }
    layout->addStretch();
    return veil;
}

void QrSquare::setCode(const QString& base64, bool valid)
{
    // Decoding is skipped for unchanged text. When a code merely expires, the same text arrives
    // with valid set to false and only the veil and cursor change.
    if (base64 != m_base64) {
        m_base64 = base64;
        m_image = QrImage::fromBase64(base64);
    }
    // The veil covers a drawn code only; an empty square is already a prompt to tap.
    const bool veil = !base64.isEmpty() && !valid;
    m_veil->setVisible(veil);
    setCursor(veil ? Qt::PointingHandCursor : Qt::ArrowCursor);
    update();
}

bool QrSquare::veiled() const
{
    // isVisible would also be false while a parent is hidden; isHidden reports the veil's own
    // state.
    return !m_veil->isHidden();
}

void QrSquare::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The pen is centred on the path. Moving the edge in by 1 makes the 184 square 182 wide, and
    // the 2 pixel line then reaches exactly to the widget's edge.
    const QRectF outer = QRectF(rect()).adjusted(borderWidth / 2.0, borderWidth / 2.0, -borderWidth / 2.0,
                                                 -borderWidth / 2.0);
    QPainterPath shape;
    shape.addRoundedRect(outer, cornerRadius, cornerRadius);
    painter.fillPath(shape, m_image.isNull() ? StyleColors::squareGrey : QColor(Qt::white));
    if (!m_image.isNull()) {
        painter.save();
        painter.setClipPath(shape);
        // Smoothing would blur the edges of the code's modules when the image is scaled to 180 x
        // 180.
        painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
        painter.drawImage(rect().adjusted(borderWidth, borderWidth, -borderWidth, -borderWidth), m_image);
        // Drops the clip before the border is drawn; it runs along the middle of the line and
        // would cut off the outer half.
        painter.restore();
    }
    painter.setPen(QPen(StyleColors::squareGrey, borderWidth));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(shape);
}

void QrSquare::mousePressEvent(QMouseEvent* event)
{
    m_pressed = event->button() == Qt::LeftButton;
}

void QrSquare::mouseReleaseEvent(QMouseEvent* event)
{
    // Qt sends the release to the widget that was pressed even if the pointer has left it, hence
    // the check of the position.
    const bool tap = m_pressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    m_pressed = false;
    if (tap)
        Q_EMIT tapped();
}
