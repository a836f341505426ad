// halvane-draw-store-pictures <resources/images folder>
// Draws the store's and the payment popup's pictures: the page backgrounds of
// both skins, the coin, the time card's buy mark, the tip mark and the
// payment panel's background. Small pictures are drawn at twice their shown
// size so they stay sharp; the page background at its own size.

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <cstdio>

namespace {

constexpr int scale = 2;
// The store page: the window less the left column.
constexpr QSize pageSize{924, 700};
constexpr QSize panelSize{399, 452};

QImage canvas(QSize size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

struct PagePalette {
    QColor top;
    QColor bottom;
    QColor glow;
};

// A quiet vertical wash with a soft light at the top right.
QImage pageBackground(const PagePalette& palette)
{
    QImage image = canvas(pageSize);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient wash(0, 0, 0, pageSize.height());
    wash.setColorAt(0, palette.top);
    wash.setColorAt(1, palette.bottom);
    p.fillRect(image.rect(), wash);
    QRadialGradient glow(QPointF(pageSize.width() - 120, 0), 460);
    glow.setColorAt(0, palette.glow);
    glow.setColorAt(1, QColor(palette.glow.red(), palette.glow.green(), palette.glow.blue(), 0));
    p.fillRect(image.rect(), glow);
    return image;
}

// A gold coin seen a little from above, with a second one behind it.
QImage coin()
{
    QImage image = canvas(QSize(64, 64) * scale);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(scale, scale);
    auto drawCoin = [&p](QPointF centre, qreal radius) {
        QRadialGradient body(centre - QPointF(radius / 3, radius / 3), radius * 1.4);
        body.setColorAt(0, QColor(0xFF, 0xE0, 0x7A));
        body.setColorAt(0.6, QColor(0xFF, 0xB8, 0x1C));
        body.setColorAt(1, QColor(0xE0, 0x8A, 0x00));
        p.setPen(QPen(QColor(0xC2, 0x6E, 0x00), 1.5));
        p.setBrush(body);
        p.drawEllipse(centre, radius, radius);
        p.setPen(QPen(QColor(0xFF, 0xF1, 0xC2), 1.5));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(centre, radius * 0.72, radius * 0.72);
    };
    drawCoin(QPointF(40, 26), 16);
    drawCoin(QPointF(28, 36), 22);
    // A yuan mark in the front coin.
    QPen mark(QColor(0xA8, 0x5A, 0x00), 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(mark);
    p.drawLine(QPointF(21, 26), QPointF(28, 34));
    p.drawLine(QPointF(35, 26), QPointF(28, 34));
    p.drawLine(QPointF(28, 34), QPointF(28, 46));
    p.drawLine(QPointF(22, 36), QPointF(34, 36));
    p.drawLine(QPointF(22, 41), QPointF(34, 41));
    return image;
}

// A round red mark with a cart-like arrow: "buy".
QImage buyMark()
{
    QImage image = canvas(QSize(24, 24) * scale);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(scale, scale);
    QLinearGradient fill(0, 0, 24, 24);
    fill.setColorAt(0, QColor(0xFF, 0x6A, 0x4D));
    fill.setColorAt(1, QColor(0xD4, 0x26, 0x2C));
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawEllipse(QRectF(0.5, 0.5, 23, 23));
    p.setPen(QPen(Qt::white, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPolyline(QList<QPointF>{{10, 7}, {15, 12}, {10, 17}});
    return image;
}

// A blue round "i": the tip line's mark.
QImage tipMark()
{
    QImage image = canvas(QSize(16, 16) * scale);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(scale, scale);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x2F, 0x7B, 0xFF));
    p.drawEllipse(QRectF(0.5, 0.5, 15, 15));
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(8, 4.6), 1.3, 1.3);
    p.drawRoundedRect(QRectF(6.9, 6.8, 2.2, 5.8), 1.1, 1.1);
    return image;
}

// The payment panel: white with rounded corners, a pale green band at the
// top fading into the white, and two soft rings in the band's corner.
QImage payBackground()
{
    QImage image = canvas(panelSize * scale);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(scale, scale);
    QPainterPath panel;
    panel.addRoundedRect(QRectF(QPointF(0, 0), QSizeF(panelSize)), 12, 12);
    p.setClipPath(panel);
    p.fillRect(QRectF(QPointF(0, 0), QSizeF(panelSize)), Qt::white);
    QLinearGradient band(0, 0, 0, 150);
    band.setColorAt(0, QColor(0xD9, 0xF5, 0xE4));
    band.setColorAt(1, QColor(0xFF, 0xFF, 0xFF));
    p.fillRect(QRectF(0, 0, panelSize.width(), 150), band);
    p.setPen(QPen(QColor(0x07, 0xC1, 0x60, 40), 10));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(-10, -10), 70, 70);
    p.setPen(QPen(QColor(0x07, 0xC1, 0x60, 24), 6));
    p.drawEllipse(QPointF(-10, -10), 100, 100);
    return image;
}

bool save(const QImage& image, const QDir& root, const QString& name)
{
    root.mkpath(QFileInfo(name).path());
    const bool saved = image.save(root.filePath(name));
    std::printf("%s %s\n", saved ? "wrote" : "FAILED", qPrintable(root.filePath(name)));
    return saved;
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    if (argc < 2)
        return 2;
    const QDir root(QString::fromLocal8Bit(argv[1]));
    const PagePalette light{QColor(0xF6, 0xF8, 0xFC), QColor(0xEC, 0xF0, 0xF6), QColor(0xD6, 0xE6, 0xFF, 150)};
    const PagePalette dark{QColor(0x16, 0x1C, 0x26), QColor(0x12, 0x17, 0x1F), QColor(0x2F, 0x6B, 0xFF, 40)};
    bool ok = save(pageBackground(light), root, QStringLiteral("goods/bg.png"));
    ok = save(pageBackground(dark), root, QStringLiteral("dark/goods_dark_bg.png")) && ok;
    ok = save(coin(), root, QStringLiteral("goods/coin.png")) && ok;
    ok = save(buyMark(), root, QStringLiteral("goods/buy.png")) && ok;
    ok = save(tipMark(), root, QStringLiteral("goods/tip.png")) && ok;
    ok = save(payBackground(), root, QStringLiteral("goods/pay_bg.png")) && ok;
    return ok ? 0 : 1;
}
