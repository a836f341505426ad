// Draws the account page's own pictures into resources/images: the coin, the
// two time-card backgrounds, the search icon and the copy icons of both
// skins. Run it by hand after changing a picture (see tools/pictures/CMakeLists.txt).
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

namespace {

// Drawn at twice the size they are shown at, so they stay sharp when scaled.
constexpr int scale = 2;

QImage canvas(int w, int h)
{
    QImage image(w * scale, h * scale, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

void begin(QPainter& p)
{
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(scale, scale);
}

// A gold coin with a rim and a raised star-like mark.
QImage coin()
{
    QImage image = canvas(32, 32);
    QPainter p(&image);
    begin(p);
    QRadialGradient face(QPointF(12, 10), 20);
    face.setColorAt(0, QColor(0xFF, 0xE0, 0x7A));
    face.setColorAt(0.7, QColor(0xFF, 0xB5, 0x22));
    face.setColorAt(1, QColor(0xE8, 0x92, 0x0C));
    p.setPen(QPen(QColor(0xC9, 0x76, 0x06), 1.4));
    p.setBrush(face);
    p.drawEllipse(QRectF(1.5, 1.5, 29, 29));
    p.setPen(QPen(QColor(0xFF, 0xF1, 0xB8, 200), 1.2));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QRectF(5.5, 5.5, 21, 21));
    QPainterPath mark;
    mark.moveTo(16, 9);
    mark.lineTo(18.2, 14);
    mark.lineTo(23, 16);
    mark.lineTo(18.2, 18);
    mark.lineTo(16, 23);
    mark.lineTo(13.8, 18);
    mark.lineTo(9, 16);
    mark.lineTo(13.8, 14);
    mark.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xFF, 0xF6, 0xD8));
    p.drawPath(mark);
    return image;
}

// A time card's ground: a deep diagonal gradient (white lettering reads on
// every part of it), a soft light in the top right and a clock face.
QImage cardGround(const QColor& from, const QColor& to)
{
    QImage image = canvas(168, 88);
    QPainter p(&image);
    begin(p);
    QPainterPath card;
    card.addRoundedRect(QRectF(0, 0, 168, 88), 8, 8);
    QLinearGradient ground(0, 0, 168, 88);
    ground.setColorAt(0, from);
    ground.setColorAt(1, to);
    p.fillPath(card, ground);
    p.setClipPath(card);
    QRadialGradient light(QPointF(168, 0), 90);
    light.setColorAt(0, QColor(255, 255, 255, 46));
    light.setColorAt(1, QColor(255, 255, 255, 0));
    p.fillRect(QRectF(0, 0, 168, 88), light);
    p.setPen(QPen(QColor(255, 255, 255, 40), 5));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(146, 66), 30, 30);
    p.setPen(QPen(QColor(255, 255, 255, 40), 4, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(146, 66), QPointF(146, 48));
    p.drawLine(QPointF(146, 66), QPointF(160, 72));
    return image;
}

// A magnifier in a mid grey that shows on either search field.
QImage search()
{
    QImage image = canvas(16, 16);
    QPainter p(&image);
    begin(p);
    p.setPen(QPen(QColor(0x8A, 0x90, 0x9C), 1.8, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QRectF(2, 2, 9.5, 9.5));
    p.drawLine(QPointF(10, 10), QPointF(14, 14));
    return image;
}

// Two overlapping sheets, drawn in the skin's ink.
QImage copy(const QColor& ink)
{
    QImage image = canvas(15, 15);
    QPainter p(&image);
    begin(p);
    p.setPen(QPen(ink, 1.3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(5, 5, 8.5, 8.5), 1.5, 1.5);
    QPainterPath back;
    back.moveTo(3, 10);
    back.lineTo(2.5, 10);
    back.arcTo(QRectF(1.5, 8, 2, 2), 270, -90);
    back.lineTo(1.5, 3);
    back.arcTo(QRectF(1.5, 1.5, 3, 3), 180, -90);
    back.lineTo(9, 1.5);
    back.arcTo(QRectF(8, 1.5, 2, 2), 90, -90);
    back.lineTo(10, 3);
    p.drawPath(back);
    return image;
}

bool save(const QImage& image, const QDir& root, const QString& name)
{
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
    bool ok = save(coin(), root, QStringLiteral("account/coin.png"));
    ok = save(cardGround(QColor(0x2A, 0x6C, 0xE0), QColor(0x12, 0x3F, 0x99)), root,
              QStringLiteral("account/card_valid.png"))
        && ok;
    ok = save(cardGround(QColor(0x6B, 0x72, 0x80), QColor(0x4A, 0x50, 0x5C)), root,
              QStringLiteral("account/card_expired.png"))
        && ok;
    ok = save(search(), root, QStringLiteral("account/search.png")) && ok;
    ok = save(copy(QColor(0xE6, 0xE9, 0xEF)), root, QStringLiteral("goods/wcopy.png")) && ok;
    ok = save(copy(QColor(0x4A, 0x50, 0x5C)), root, QStringLiteral("goods/copy.png")) && ok;
    return ok ? 0 : 1;
}
