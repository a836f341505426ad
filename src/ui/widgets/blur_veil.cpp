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

// One horizontal box-blur pass over every row of a premultiplied ARGB image:
// a running sum per channel over the row, its edge pixels repeated.
void boxBlurRows(QImage& image, int radius)
{
    const int w = image.width();
    const int h = image.height();
    const int span = 2 * radius + 1;
    // sum * reciprocal >> 24 is sum / span (rounded down) for every sum a
    // row can reach, without a division per pixel.
    const quint64 reciprocal = ((quint64(1) << 24) + quint64(span) - 1) / quint64(span);
    const auto mean = [reciprocal](int sum) { return int((quint64(sum) * reciprocal) >> 24); };
    std::vector<QRgb> line(size_t(w + span), 0);
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        std::fill_n(line.begin(), radius, row[0]);
        std::copy(row, row + w, line.begin() + radius);
        std::fill(line.begin() + radius + w, line.end(), row[w - 1]);
        int sum[4] = {0, 0, 0, 0};
        for (int i = 0; i < span; ++i) {
            const QRgb p = line[size_t(i)];
            sum[0] += qAlpha(p);
            sum[1] += qRed(p);
            sum[2] += qGreen(p);
            sum[3] += qBlue(p);
        }
        for (int x = 0; x < w; ++x) {
            row[x] = qRgba(mean(sum[1]), mean(sum[2]), mean(sum[3]), mean(sum[0]));
            const QRgb leaving = line[size_t(x)];
            const QRgb entering = line[size_t(x + span)];
            sum[0] += qAlpha(entering) - qAlpha(leaving);
            sum[1] += qRed(entering) - qRed(leaving);
            sum[2] += qGreen(entering) - qGreen(leaving);
            sum[3] += qBlue(entering) - qBlue(leaving);
        }
    }
}

// Rows become columns; the vertical passes then run as row passes.
QImage transposed(const QImage& image)
{
    QImage turned(image.height(), image.width(), image.format());
    const auto* from = reinterpret_cast<const QRgb*>(image.constBits());
    auto* to = reinterpret_cast<QRgb*>(turned.bits());
    const qsizetype fromStride = image.bytesPerLine() / qsizetype(sizeof(QRgb));
    const qsizetype toStride = turned.bytesPerLine() / qsizetype(sizeof(QRgb));
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            to[x * toStride + y] = from[y * fromStride + x];
    }
    return turned;
}

// The backdrop is taken and blurred at this fraction of its size and
// stretched back: a blur this wide loses nothing visible by it, and opening
// a popup costs a sixteenth of the pixels.
constexpr int backdropScale = 4;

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
    QImage beneath = grabBeneath();
    // Unchanged beneath (the second picture of a show, mostly): nothing to redo.
    if (beneath == m_beneath && m_backdrop.size() == size())
        return;
    m_beneath = beneath;
    m_backdrop = stretched(blurred(beneath, blurRadius / backdropScale));
    update();
}

QImage BlurVeil::stretched(const QImage& small) const
{
    if (small.isNull())
        return small;
    QImage full(size(), QImage::Format_ARGB32_Premultiplied);
    full.fill(Qt::transparent);
    QPainter painter(&full);
    // The painter's bilinear stretch: a fraction of the cost of a smooth scale.
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(full.rect(), small);
    return full;
}

QImage BlurVeil::grabBeneath() const
{
    QWidget* layer = parentWidget();
    QWidget* under = layer ? layer->parentWidget() : nullptr;
    if (!under || under->size().isEmpty())
        return {};
    QImage image(under->size() / backdropScale, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.scale(1.0 / backdropScale, 1.0 / backdropScale);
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
    return image.copy(QRect(layer->pos() / backdropScale, layer->size() / backdropScale));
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
