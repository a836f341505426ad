// Draws the pictures of the check-in, the invitations and the new-user gift
// into resources/images, at twice their shown size. Run it by hand after
// changing a picture (see tools/pictures/CMakeLists.txt).
#include <QDir>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

namespace {

// Paints each picture from nothing and saves it under the folder given as first argument. A
// drawing function makes a transparent canvas, starts its painter through begin, and from then on
// works in shown pixels: the 72 x 72 stamp becomes a file of 144 x 144. The three backgrounds are
// clipped to a rounded card, and the smaller pictures stay transparent around their shapes. main
// draws and saves them one after another and turns a failed save into exit code 1.
constexpr qreal scale = 2;

QImage canvas(QSize shown)
{
    QImage image(shown * scale, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, so without this the areas left unpainted, such as the
    // corners outside a rounded card, would show rubbish.
    image.fill(Qt::transparent);
    return image;
}

// A painter that draws in shown pixels.
void begin(QPainter& p, QImage& image)
{
    // Comes before the other calls because QPainter::begin resets the painter's settings, which
    // would undo the hints and the scaling.
    p.begin(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.scale(scale, scale);
}

QFont font(int pixelSize, int weight)
{
    QFont f;
    f.setFamilies({QStringLiteral("Microsoft YaHei"), QStringLiteral("Noto Sans CJK SC")});
    // In shown pixels too: size 19 comes out 38 pixels tall in the file, as the painter is scaled
    // by 2.
    f.setPixelSize(pixelSize);
    f.setWeight(QFont::Weight(weight));
    return f;
}

// ---- backgrounds -------------------------------------------------------------

// A festive band over a warm card: confetti, a calendar with a tick.
QImage signInBackground()
{
    const QSize size(860, 460);
    QImage image = canvas(size);
    QPainter p;
    begin(p, image);
    QPainterPath card;
    card.addRoundedRect(QRectF(0, 0, size.width(), size.height()), 18, 18);
    // From here on everything is cut at the card's rounded outline, so the fills below can use
    // plain rectangles and the corners stay transparent.
    p.setClipPath(card);
    p.fillRect(QRectF(0, 0, size.width(), size.height()), QColor(0xFF, 0xF8, 0xF3));
    QLinearGradient band(0, 0, size.width(), 110);
    band.setColorAt(0, QColor(0xFF, 0x5A, 0x3C));
    band.setColorAt(1, QColor(0xFF, 0xA2, 0x3C));
    QPainterPath wave;
    wave.moveTo(0, 0);
    wave.lineTo(size.width(), 0);
    wave.lineTo(size.width(), 92);
    // The band's lower edge, drawn from right to left. It runs from height 92 to 112, and the
    // control points at 128 and 80 pull it first down and then up, which makes the wave.
    wave.cubicTo(620, 128, 260, 80, 0, 112);
    wave.closeSubpath();
    p.fillPath(wave, band);
    QRadialGradient glow(QPointF(720, 10), 260);
    glow.setColorAt(0, QColor(255, 255, 255, 90));
    glow.setColorAt(1, QColor(255, 255, 255, 0));
    // Filled through the wave's path, so the light falls on the band and not on the card's body.
    p.fillPath(wave, glow);
    // Confetti.
    p.setPen(Qt::NoPen);
    const QList<QPointF> dots{{60, 30}, {140, 70}, {230, 24}, {330, 58}, {420, 20}, {500, 76}, {580, 34}};
    // The remainder varies opacity and size together: dot 4 has remainder 1, so its alpha is 110
    // and its radius 5. The values repeat after three dots.
    for (qsizetype i = 0; i < dots.size(); ++i) {
        p.setBrush(QColor(255, 255, 255, 70 + int(i % 3) * 40));
        p.drawEllipse(dots.at(i), 4 + i % 3, 4 + i % 3);
    }
    // A calendar page with a tick on the right of the band.
    p.save();
    // Moves the origin to the page's top left corner and then tilts around it. In the other order
    // the shift itself would be turned, and the page would land elsewhere.
    p.translate(740, 18);
    p.rotate(8);
    p.setBrush(QColor(255, 255, 255, 235));
    p.drawRoundedRect(QRectF(0, 0, 78, 70), 10, 10);
    p.setBrush(QColor(0xFF, 0x5A, 0x3C));
    p.drawRoundedRect(QRectF(0, 0, 78, 20), 10, 10);
    // Covers the lower half of the header, whose bottom corners are rounded by the call above, so
    // the header meets the page in a straight line.
    p.drawRect(QRectF(0, 10, 78, 10));
    p.setPen(QPen(QColor(0xFF, 0x5A, 0x3C), 6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPolyline(QList<QPointF>{{22, 44}, {35, 56}, {58, 32}});
    // Drops the shift and the tilt; the rings below are placed in card coordinates.
    p.restore();
    // Soft rings in the body.
    p.setPen(QPen(QColor(0xFF, 0x8A, 0x5C, 30), 2));
    p.setBrush(Qt::NoBrush);
    // Reaches to 910 across and 520 down, past the 860 x 460 card; the clip cuts the ring off at
    // the edge.
    p.drawEllipse(QPointF(820, 430), 90, 90);
    p.drawEllipse(QPointF(40, 440), 60, 60);
    return image;
}

// A violet heading with two figures and a heart, over a lavender card.
QImage inviteBackground()
{
    const QSize size(443, 550);
    QImage image = canvas(size);
    QPainter p;
    begin(p, image);
    QPainterPath card;
    card.addRoundedRect(QRectF(0, 0, size.width(), size.height()), 18, 18);
    p.setClipPath(card);
    p.fillRect(QRectF(0, 0, size.width(), size.height()), QColor(0xF7, 0xF2, 0xFF));
    QLinearGradient band(0, 0, size.width(), 100);
    band.setColorAt(0, QColor(0x6A, 0x2B, 0xE8));
    band.setColorAt(1, QColor(0xA3, 0x6B, 0xFF));
    QPainterPath wave;
    wave.moveTo(0, 0);
    wave.lineTo(size.width(), 0);
    wave.lineTo(size.width(), 86);
    // The same wave as on the check-in card, here from height 86 on the right to 104 on the left.
    wave.cubicTo(300, 112, 150, 78, 0, 104);
    wave.closeSubpath();
    p.fillPath(wave, band);
    p.setPen(Qt::NoPen);
    // Two people side by side.
    const QColor person(255, 255, 255, 215);
    // Each point is the centre of a head. For the first figure the body spans 310 to 350 across,
    // and for the second 352 to 392, so they stand 2 pixels apart.
    for (const QPointF& at : {QPointF(330, 30), QPointF(372, 38)}) {
        p.setBrush(person);
        p.drawEllipse(at, 12, 12);
        QPainterPath body;
        // Starts 16 below the head's centre, which leaves 4 pixels under a head of radius 12. The
        // corner radius of 16 is half the height, so the sides are fully round.
        body.addRoundedRect(QRectF(at.x() - 20, at.y() + 16, 40, 32), 16, 16);
        p.drawPath(body);
    }
    // A small heart between them.
    QPainterPath heart;
    // The heart is symmetric about 351, the middle between the heads at 330 and 372. The first
    // curve runs from the notch down the left side to the tip at height 34, the second back up the
    // right side.
    heart.moveTo(351, 22);
    heart.cubicTo(343, 12, 331, 20, 351, 34);
    heart.cubicTo(371, 20, 359, 12, 351, 22);
    p.setBrush(QColor(0xFF, 0x8F, 0xB1));
    p.drawPath(heart);
    p.setBrush(QColor(255, 255, 255, 60));
    p.drawEllipse(QPointF(60, 30), 38, 38);
    p.drawEllipse(QPointF(150, 70), 14, 14);
    return image;
}

// A gift card: red top with a wrapped box, white body.
QImage newUserBackground()
{
    const QSize size(314, 310);
    QImage image = canvas(size);
    QPainter p;
    begin(p, image);
    QPainterPath card;
    card.addRoundedRect(QRectF(0, 0, size.width(), size.height()), 18, 18);
    p.setClipPath(card);
    p.fillRect(QRectF(0, 0, size.width(), size.height()), QColor(0xFF, 0xF8, 0xF3));
    QLinearGradient band(0, 0, size.width(), 60);
    band.setColorAt(0, QColor(0xFF, 0x5A, 0x3C));
    band.setColorAt(1, QColor(0xFF, 0xA2, 0x3C));
    QPainterPath top;
    top.moveTo(0, 0);
    top.lineTo(size.width(), 0);
    top.lineTo(size.width(), 48);
    top.cubicTo(210, 70, 100, 40, 0, 60);
    top.closeSubpath();
    p.fillPath(top, band);
    // The gift box.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 235));
    // Box, ribbon and bow are all centred on 157, half the card's width of 314: the box spans 135
    // to 179, the upright ribbon 153 to 161, and the bow's two loops meet at 157.
    p.drawRoundedRect(QRectF(135, 12, 44, 34), 5, 5);
    p.setBrush(QColor(0xFF, 0xC8, 0x3C));
    p.drawRect(QRectF(153, 12, 8, 34));
    p.drawRect(QRectF(135, 24, 44, 6));
    p.setPen(QPen(QColor(0xFF, 0xC8, 0x3C), 4, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QRectF(143, 2, 14, 10));
    p.drawEllipse(QRectF(157, 2, 14, 10));
    // A dashed line like a ticket's tear-off.
    p.setPen(QPen(QColor(0xFF, 0x8A, 0x5C, 90), 1.5, Qt::DashLine));
    // Leaves 24 pixels free at either side, so it runs from 24 to 290.
    p.drawLine(QPointF(24, 196), QPointF(size.width() - 24, 196));
    return image;
}

// ---- buttons and marks -----------------------------------------------------------

QImage pill(QSize shown, const QColor& from, const QColor& to, const QString& text, const QColor& ink)
{
    QImage image = canvas(shown);
    QPainter p;
    begin(p, image);
    QLinearGradient fill(0, 0, shown.width(), 0);
    fill.setColorAt(0, from);
    fill.setColorAt(1, to);
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    const QRectF box(0, 0, shown.width(), shown.height());
    // A radius of half the height turns the ends into half circles, 24 for a button 48 high.
    p.drawRoundedRect(box, shown.height() / 2.0, shown.height() / 2.0);
    p.setBrush(QColor(255, 255, 255, 40));
    // A faint sheen on the upper half, set in 8 at the sides and 3 at the top. It is drawn before
    // the text so that it does not veil the lettering.
    p.drawRoundedRect(QRectF(8, 3, shown.width() - 16, shown.height() / 2.0 - 3), shown.height() / 4.0,
                      shown.height() / 4.0);
    p.setPen(ink);
    // The cast cuts off the fraction: a height of 48 gives 19.2 and so 19, and 52 gives 20.8 and
    // so 20. The text is not fitted to the width, so a longer label needs a wider button.
    p.setFont(font(int(shown.height() * 0.4), 700));
    p.drawText(box, Qt::AlignCenter, text);
    return image;
}

// The stamp of a checked-in day: a red ring with a tick.
QImage stamp()
{
    QImage image = canvas({72, 72});
    QPainter p;
    begin(p, image);
    const QColor red(0xD0, 0x26, 0x1C, 230);
    p.setPen(QPen(red, 4));
    p.setBrush(Qt::NoBrush);
    // With half of the 4 pixel pen outside the radius the ring reaches 33 from the centre, within
    // the 36 available.
    p.drawEllipse(QPointF(36, 36), 31, 31);
    p.setPen(QPen(red, 1.5));
    p.drawEllipse(QPointF(36, 36), 25, 25);
    p.setPen(QPen(red, 7, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPolyline(QList<QPointF>{{23, 37}, {32, 46}, {50, 27}});
    return image;
}

// The ladder's tick: a filled circle with a white tick.
QImage tick(const QColor& fill)
{
    QImage image = canvas({20, 20});
    QPainter p;
    begin(p, image);
    // Without an outline the circle can fill the canvas exactly; a pen would add half its width
    // outside and be cut off.
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawEllipse(QRectF(0, 0, 20, 20));
    p.setPen(QPen(Qt::white, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPolyline(QList<QPointF>{{5.5, 10.5}, {8.8, 13.6}, {14.5, 7}});
    return image;
}

QImage chevron(const QColor& ink, bool right)
{
    QImage image = canvas({16, 16});
    QPainter p;
    begin(p, image);
    p.setPen(QPen(ink, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // The two directions mirror each other about the middle at 8: pointing right the tip is at 11
    // and the ends at 6, pointing left they are at 5 and 10.
    const qreal tip = right ? 11 : 5;
    const qreal back = right ? 6 : 10;
    p.drawPolyline(QList<QPointF>{{back, 3}, {tip, 8}, {back, 13}});
    return image;
}

// A gold coin with a raised rim and a star.
QImage coin()
{
    QImage image = canvas({50, 50});
    QPainter p;
    begin(p, image);
    QRadialGradient gold(QPointF(20, 18), 30);
    gold.setColorAt(0, QColor(0xFF, 0xE0, 0x7A));
    gold.setColorAt(1, QColor(0xF5, 0xA5, 0x1C));
    p.setPen(QPen(QColor(0xC9, 0x7A, 0x0A), 1.5));
    p.setBrush(gold);
    p.drawEllipse(QPointF(25, 25), 22, 22);
    p.setPen(QPen(QColor(0xE0, 0x92, 0x12), 2));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(25, 25), 16, 16);
    QPainterPath star;
    // Ten points, 36 degrees apart, alternate between the outer radius 9.5 and the inner 4.2,
    // which gives five tips. The angle starts at minus 90 degrees, which is upward because y grows
    // downward: point 0 is the tip at (25, 16), and point 5 is the notch at the bottom, (25,
    // 29.7).
    for (int i = 0; i < 10; ++i) {
        const qreal r = i % 2 ? 4.2 : 9.5;
        const qreal a = -M_PI / 2 + i * M_PI / 5;
        const QPointF at(25 + r * std::cos(a), 25.5 + r * std::sin(a));
        // The first point has to open the path with moveTo; a lineTo there would draw a line from
        // the origin.
        i ? star.lineTo(at) : star.moveTo(at);
    }
    star.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xFF, 0xF6, 0xD5));
    p.drawPath(star);
    return image;
}

// A time card: a rounded ticket in one hue with a clock face.
QImage timeCard(const QColor& from, const QColor& to)
{
    QImage image = canvas({50, 50});
    QPainter p;
    begin(p, image);
    QLinearGradient fill(0, 6, 50, 44);
    fill.setColorAt(0, from);
    fill.setColorAt(1, to);
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawRoundedRect(QRectF(3, 9, 44, 32), 7, 7);
    p.setBrush(QColor(255, 255, 255, 60));
    p.drawRoundedRect(QRectF(6, 12, 38, 10), 5, 5);
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(25, 25), 11, 11);
    // The hands take the gradient's end colour, so the clock on its white face matches the hue of
    // each card.
    p.setPen(QPen(to, 2.4, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(25, 25), QPointF(25, 18));
    p.drawLine(QPointF(25, 25), QPointF(30, 28));
    return image;
}

bool save(const QImage& image, const QDir& root, const QString& name)
{
    // The name carries a subfolder such as active/, which QImage::save does not create. The result
    // is not checked here, because a missing folder makes the save below fail and return false.
    root.mkpath(QFileInfo(name).path());
    return image.save(root.filePath(name));
}

} // namespace

int main(int argc, char** argv)
{
    // Needed before any text is drawn, since fonts depend on the application object. It also takes
    // Qt's own options out of argc, so the check below counts what is left.
    QGuiApplication app(argc, argv);
    if (argc < 2)
        return 2;
    const QDir root(QString::fromLocal8Bit(argv[1]));
    const QColor warmFrom(0xE8, 0x3A, 0x1E);
    const QColor warmTo(0xD0, 0x26, 0x1C);
    bool ok = save(signInBackground(), root, QStringLiteral("active/sign_bg.png"));
    // save stands left of the && here and below, so a failure is remembered while the remaining
    // pictures are still written.
    ok = save(stamp(), root, QStringLiteral("active/signed.png")) && ok;
    ok = save(pill({280, 48}, warmFrom, warmTo, QStringLiteral("立即签到"), Qt::white), root,
              QStringLiteral("active/signbtn.png"))
        && ok;
    ok = save(pill({280, 48}, QColor(0xEC, 0xE6, 0xE2), QColor(0xE2, 0xDA, 0xD5), QStringLiteral("今日已签到"),
                   QColor(0x6B, 0x5E, 0x57)),
              root, QStringLiteral("active/signed_btn.png"))
        && ok;
    ok = save(pill({220, 48}, warmFrom, warmTo, QStringLiteral("立即前往体验"), Qt::white), root,
              QStringLiteral("active/go_btn.png"))
        && ok;
    ok = save(pill({222, 52}, warmFrom, warmTo, QStringLiteral("开心收下"), Qt::white), root,
              QStringLiteral("active/happy_accept.png"))
        && ok;
    ok = save(newUserBackground(), root, QStringLiteral("active/new_user_bg.png")) && ok;
    ok = save(inviteBackground(), root, QStringLiteral("invite/invite_bg.png")) && ok;
    ok = save(tick(QColor(0x7B, 0x3B, 0xFF)), root, QStringLiteral("invite/done.png")) && ok;
    // The same white tick on a paler violet marks the step not yet done, so the two pictures can
    // replace each other without shifting.
    ok = save(tick(QColor(0xEB, 0xD5, 0xFF)), root, QStringLiteral("invite/undone.png")) && ok;
    ok = save(chevron(QColor(0x6A, 0x2B, 0xE8), true), root, QStringLiteral("invite/arrow_right.png")) && ok;
    ok = save(chevron(QColor(0x33, 0x33, 0x33), false), root, QStringLiteral("invite/arrow_left.png")) && ok;
    ok = save(coin(), root, QStringLiteral("shop/coin_p_0.png")) && ok;
    ok = save(timeCard(QColor(0x5E, 0xA8, 0xFF), QColor(0x1A, 0x5F, 0xCC)), root, QStringLiteral("shop/time_0.png"))
        && ok;
    ok = save(timeCard(QColor(0xA3, 0x6B, 0xFF), QColor(0x6A, 0x2B, 0xE8)), root, QStringLiteral("shop/time_1.png"))
        && ok;
    ok = save(timeCard(QColor(0xFF, 0xA2, 0x3C), QColor(0xD8, 0x5A, 0x12)), root, QStringLiteral("shop/time_2.png"))
        && ok;
    return ok ? 0 : 1;
}
