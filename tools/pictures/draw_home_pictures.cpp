// Draws the home page's own pictures into resources/images. Run it by hand
// after changing a picture (see tools/pictures/CMakeLists.txt).
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

namespace {

// The fill is needed because a new QImage has undefined pixels, and most pictures here leave part
// of the canvas unpainted.
QImage canvas(int w, int h)
{
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

// The banner area without banners: a deep blue field with soft light and a
// few rounded panes, like screens seen from afar.
QImage headerBackground()
{
    QImage image = canvas(924, 200);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 924, 200);
    sky.setColorAt(0, QColor(0x0B, 0x2A, 0x6F));
    sky.setColorAt(0.55, QColor(0x0F, 0x5B, 0xD8));
    sky.setColorAt(1, QColor(0x2A, 0xC8, 0xD8));
    p.fillRect(image.rect(), sky);
    // The light fades to alpha 0 at 260 pixels from its centre. Beyond that the gradient keeps its
    // last colour, so filling the whole image leaves the rest of the sky unchanged.
    QRadialGradient glow(QPointF(700, 40), 260);
    glow.setColorAt(0, QColor(255, 255, 255, 90));
    glow.setColorAt(1, QColor(255, 255, 255, 0));
    p.fillRect(image.rect(), glow);
    p.setPen(Qt::NoPen);
    const QRectF panes[] = {{560, 52, 150, 92}, {650, 92, 170, 104}, {760, 30, 120, 74}};
    // The panes get alpha 46, 60 and 74 in turn. They overlap, and the shared areas come out
    // brighter because each is blended over the one before.
    int alpha = 46;
    for (const QRectF& pane : panes) {
        p.setBrush(QColor(255, 255, 255, alpha));
        p.drawRoundedRect(pane, 12, 12);
        alpha += 14;
    }
    p.setPen(QPen(QColor(255, 255, 255, 70), 2));
    p.setBrush(Qt::NoBrush);
    // Both rings reach past the image's lower edge (160 + 90 = 250 against a height of 200) and
    // are cut off there.
    p.drawEllipse(QPointF(120, 160), 90, 90);
    p.drawEllipse(QPointF(120, 160), 130, 130);
    return image;
}

// The zone-choice icon: a location mark.
QImage selRegion(const QColor& ink)
{
    QImage image = canvas(32, 32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath pin;
    pin.moveTo(16, 29);
    pin.cubicTo(8, 20, 6, 16, 6, 12.5);
    // The first curve ends at (6, 12.5), the leftmost point of this circle. The negative sweep
    // goes clockwise over the top to (26, 12.5), where the mirrored curve leads back to the tip.
    // Moving the circle means moving these curve ends as well.
    pin.arcTo(QRectF(6, 2.5, 20, 20), 180, -180);
    pin.cubicTo(26, 16, 24, 20, 16, 29);
    p.setPen(QPen(ink, 2.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(pin);
    p.setBrush(ink);
    p.setPen(Qt::NoPen);
    p.drawEllipse(QPointF(16, 12.5), 3.6, 3.6);
    return image;
}

// A chevron pointing down or up.
QImage chevron(const QColor& ink, bool up)
{
    QImage image = canvas(28, 28);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(ink, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // Both ends share y1 and the middle point takes y2. Since y grows downwards, up gives 17 and
    // 10, down gives 11 and 18; the arm height is 7 either way.
    const qreal y1 = up ? 17 : 11;
    const qreal y2 = up ? 10 : 18;
    p.drawPolyline(QList<QPointF>{{7, y1}, {14, y2}, {21, y1}});
    return image;
}

// Behind a held machine's card: cyan light from the top right that fades out.
QImage selZone(int alpha)
{
    QImage image = canvas(562, 440);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // Centred on the top right corner. With a radius of 520 in a picture 562 wide, the light ends
    // 42 pixels short of the left edge.
    QRadialGradient light(QPointF(562, 0), 520);
    light.setColorAt(0, QColor(0x49, 0xEA, 0xEA, alpha));
    // Integer division: an alpha of 70 gives 17 here and 90 gives 22.
    light.setColorAt(0.6, QColor(0x49, 0xEA, 0xEA, alpha / 4));
    light.setColorAt(1, QColor(0x49, 0xEA, 0xEA, 0));
    p.fillRect(image.rect(), light);
    return image;
}

bool save(const QImage& image, const QDir& root, const QString& name)
{
    // The path is taken relative to root, so "dark/up.png" creates root's "dark" folder.
    // QImage::save does not create folders itself.
    root.mkpath(QFileInfo(name).path());
    return image.save(root.filePath(name));
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    if (argc < 2)
        return 2;
    const QDir root(QString::fromLocal8Bit(argv[1]));
    // Named after the skin, not the shade: darkInk is the pale colour drawn for the dark folder,
    // lightInk the deep grey for home.
    const QColor darkInk(0xE6, 0xE9, 0xEF);
    const QColor lightInk(0x4A, 0x50, 0x5C);
    bool ok = save(headerBackground(), root, QStringLiteral("home/home_header_bg.png"));
    // Saving comes before && ok, so one failure does not keep the later pictures from being drawn.
    ok = save(selRegion(darkInk), root, QStringLiteral("dark/selregion.png")) && ok;
    ok = save(selRegion(lightInk), root, QStringLiteral("home/selregion.png")) && ok;
    ok = save(chevron(darkInk, false), root, QStringLiteral("dark/down.png")) && ok;
    ok = save(chevron(darkInk, true), root, QStringLiteral("dark/up.png")) && ok;
    ok = save(chevron(lightInk, false), root, QStringLiteral("home/down.png")) && ok;
    ok = save(chevron(lightInk, true), root, QStringLiteral("home/up.png")) && ok;
    ok = save(selZone(70), root, QStringLiteral("dark/selzone.png")) && ok;
    ok = save(selZone(90), root, QStringLiteral("home/selzone.png")) && ok;
    return ok ? 0 : 1;
}
