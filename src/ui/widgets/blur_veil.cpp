#include "ui/widgets/blur_veil.h"
#include "ui/style/style_colors.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// One horizontal box-blur pass over every row of a premultiplied ARGB image.
void boxBlurRows(QImage& image, int radius)
{
    const int w = image.width();
    const int h = image.height();
    std::vector<QRgb> line(size_t(w), 0);
    const int span = 2 * radius + 1;
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        std::copy(row, row + w, line.begin());
        int sum[4] = {0, 0, 0, 0};
        auto add = [&sum](QRgb p, int sign) {
            sum[0] += sign * qAlpha(p);
            sum[1] += sign * qRed(p);
            sum[2] += sign * qGreen(p);
            sum[3] += sign * qBlue(p);
        };
        auto at = [&line, w](int x) { return line[size_t(std::clamp(x, 0, w - 1))]; };
        for (int x = -radius; x <= radius; ++x)
            add(at(x), 1);
        for (int x = 0; x < w; ++x) {
            row[x] = qRgba(sum[1] / span, sum[2] / span, sum[3] / span, sum[0] / span);
            add(at(x - radius), -1);
            add(at(x + radius + 1), 1);
        }
    }
}

QImage transposed(const QImage& image)
{
    return image.transformed(QTransform(0, 1, 1, 0, 0, 0));
}

} // namespace

BlurVeil::BlurVeil(QWidget* layer)
    : QWidget(layer)
{
    setAttribute(Qt::WA_NoSystemBackground);
}

QImage BlurVeil::blurred(const QImage& source, qreal sigma)
{
    if (source.isNull() || sigma <= 0)
        return source;
    // Three box passes of this width approximate a Gaussian of the given sigma.
    const int radius = std::max(1, int(std::lround(std::sqrt(12.0 * sigma * sigma / 3.0 + 1.0) / 2.0)));
    QImage image = source.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    for (int pass = 0; pass < 3; ++pass)
        boxBlurRows(image, radius);
    image = transposed(image);
    for (int pass = 0; pass < 3; ++pass)
        boxBlurRows(image, radius);
    return transposed(image);
}

void BlurVeil::refreshBackdrop()
{
    m_backdrop = blurred(grabBeneath(), blurRadius);
    update();
}

QImage BlurVeil::grabBeneath() const
{
    QWidget* layer = parentWidget();
    QWidget* under = layer ? layer->parentWidget() : nullptr;
    if (!under || under->size().isEmpty())
        return {};
    QImage image(under->size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    under->render(&painter, QPoint(), QRegion(), QWidget::DrawWindowBackground);
    // Children are stacked in list order: everything before the layer lies beneath.
    for (QObject* child : under->children()) {
        if (child == layer)
            break;
        auto* sibling = qobject_cast<QWidget*>(child);
        if (!sibling || !sibling->isVisible() || sibling->isWindow())
            continue;
        sibling->render(&painter, sibling->pos(), QRegion(), QWidget::DrawWindowBackground | QWidget::DrawChildren);
    }
    painter.end();
    // The layer may sit anywhere in its parent; keep the part it covers.
    return image.copy(QRect(layer->pos(), layer->size()));
}

bool BlurVeil::event(QEvent* event)
{
    if (event->type() == QEvent::Show) {
        refreshBackdrop();
        QTimer::singleShot(0, this, &BlurVeil::refreshBackdrop);
    }
    return QWidget::event(event);
}

void BlurVeil::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    if (!m_backdrop.isNull())
        painter.drawImage(QPoint(0, 0), m_backdrop);
    painter.fillRect(rect(), StyleColors::veilBlack);
}

void BlurVeil::mousePressEvent(QMouseEvent* event)
{
    // Presses on the veil go nowhere: no dismissal by a click outside.
    event->accept();
}
