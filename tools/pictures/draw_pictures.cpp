// halvane-draw-pictures <resources folder>
// Draws the pictures of the main window's left column at twice their shown
// size, so they stay sharp when scaled down, and saves them as PNG under the
// names the screens and the theme table use.

#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <array>
#include <cstdio>
#include <functional>

namespace {

// Used twice in save, for the pixel size of the image and for the painter's transform. The drawing
// functions therefore work in shown units and must not multiply by it themselves.
constexpr int scale = 2;

// The value is read as alpha, red, green, blue, so this is opaque. Filled glyphs use it for their
// inner details, which would vanish in the body's own colour.
const QColor accent = QColor::fromRgba(0xFF2F6BFF);

using Drawing = std::function<void(QPainter&)>;

// Takes the size in shown units, so {56, 30} becomes a file of 112 x 60 pixels. The drawing runs
// before this returns, which lets callers capture local variables by reference. Each result is
// printed, and a failure is also returned for main's exit code.
bool save(const QDir& root, const QString& name, QSize size, const Drawing& draw)
{
    QImage image(size * scale, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.scale(scale, scale);
    draw(painter);
    // Painting has to be finished before the image is written out.
    painter.end();
    const QString file = root.filePath(name);
    // Creates the folder below root, as image.save would fail if it did not exist.
    root.mkpath(QFileInfo(name).path());
    const bool saved = image.save(file);
    std::printf("%s %s\n", saved ? "wrote" : "FAILED", qPrintable(file));
    return saved;
}

// The width is in shown units as well: the default 1.6 becomes 3.2 pixels in the file.
QPen line(const QColor& color, qreal width = 1.6)
{
    return QPen(color, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// A house: roof and walls, with a door.
void house(QPainter& p, const QColor& color, bool filled)
{
    QPainterPath body;
    body.moveTo(3, 9);
    body.lineTo(10, 3);
    body.lineTo(17, 9);
    body.lineTo(17, 17);
    body.lineTo(3, 17);
    body.closeSubpath();
    p.setPen(line(color));
    p.setBrush(filled ? QBrush(color) : Qt::NoBrush);
    p.drawPath(body);
    // On a filled house the door would disappear in the same colour, so it changes to the accent.
    p.setPen(line(filled ? accent : color));
    p.drawLine(QPointF(8, 17), QPointF(8, 12.5));
    p.drawLine(QPointF(8, 12.5), QPointF(12, 12.5));
    p.drawLine(QPointF(12, 12.5), QPointF(12, 17));
}

// A shopping bag with its handle.
void bag(QPainter& p, const QColor& color, bool filled)
{
    p.setPen(line(color));
    p.setBrush(filled ? QBrush(color) : Qt::NoBrush);
    p.drawRoundedRect(QRectF(3.5, 7, 13, 10.5), 2, 2);
    p.setBrush(Qt::NoBrush);
    // The upper half of the ellipse, from (13, 6.5) over the top to (7, 6.5), so the handle's ends
    // meet the bag's upper edge at y 7.
    p.drawArc(QRectF(7, 2.5, 6, 8), 0, 180 * 16);
    if (filled) {
        p.setPen(line(accent));
        // The lower half this time: a sagging curve on the bag's front, drawn in the accent to
        // show against the fill.
        p.drawArc(QRectF(7, 8, 6, 5), 180 * 16, 180 * 16);
    }
}

// A cog: a ring with eight teeth.
void cog(QPainter& p, const QColor& color, bool filled)
{
    const QPointF centre(10, 10);
    QPainterPath teeth;
    for (int i = 0; i < 8; ++i) {
        QTransform turn;
        turn.translate(centre.x(), centre.y());
        // Qt applies the transform added last first, so the tooth turns about its own origin and
        // is then moved to the centre. Swapping the two calls would swing the teeth around the
        // picture's corner.
        turn.rotate(i * 45.0);
        QPainterPath tooth;
        // Reaches from 4 to 8 units off the centre. The ring's radius is 5.6, so each tooth is
        // rooted 1.6 deep and stands out by 2.4.
        tooth.addRoundedRect(QRectF(-1.6, -8, 3.2, 4), 0.8, 0.8);
        teeth.addPath(turn.map(tooth));
    }
    QPainterPath ring;
    ring.addEllipse(centre, 5.6, 5.6);
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    // United into one outline so that the overlaps are painted once. The dark skin's glyph colour
    // is translucent, and painting teeth and ring separately would show them as darker or brighter
    // patches.
    p.drawPath(teeth.united(ring));
    p.setBrush(filled ? accent : Qt::transparent);
    // A filled cog gets an accent dot in the middle. An unfilled one gets a real hole: Clear
    // erases the pixels to transparent, whatever the brush colour.
    p.setCompositionMode(filled ? QPainter::CompositionMode_SourceOver : QPainter::CompositionMode_Clear);
    p.drawEllipse(centre, filled ? 2.4 : 2.2, filled ? 2.4 : 2.2);
    if (!filled) {
        // Without going back to the normal mode, the outline below would erase pixels too. Its 1.4
        // wide stroke covers radii 1.5 to 2.9, leaving an opening of radius 1.5.
        p.setCompositionMode(QPainter::CompositionMode_SourceOver);
        p.setPen(line(color, 1.4));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(centre, 2.2, 2.2);
    }
}

// Points right, with its tip at (13, 12) in a 20 x 24 picture, although it is saved under names
// beginning with "left".
void chevron(QPainter& p, const QColor& color)
{
    p.setPen(line(color, 1.8));
    p.drawLine(QPointF(8, 7), QPointF(13, 12));
    p.drawLine(QPointF(13, 12), QPointF(8, 17));
}

void avatar(QPainter& p)
{
    QLinearGradient fill(0, 0, 40, 40);
    fill.setColorAt(0, QColor(0x8F, 0xB4, 0xFF));
    fill.setColorAt(1, QColor(0x5B, 0x7C, 0xF0));
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawEllipse(QRectF(0, 0, 40, 40));
    QPainterPath clip;
    clip.addEllipse(QRectF(0, 0, 40, 40));
    // The shoulders' ellipse runs down to y 50, past the 40 unit picture; the clip trims it to the
    // round outline.
    p.setClipPath(clip);
    p.setBrush(QColor(255, 255, 255, 235));
    p.drawEllipse(QRectF(13, 8, 14, 14));
    p.drawEllipse(QRectF(6, 24, 28, 26));
}

void cardBackground(QPainter& p)
{
    const QRectF box(0, 0, 244, 118);
    QLinearGradient fill(box.topLeft(), box.bottomRight());
    fill.setColorAt(0, QColor(0x2F, 0x5B, 0xE8));
    fill.setColorAt(1, QColor(0x6A, 0x3F, 0xD8));
    QPainterPath shape;
    shape.addRoundedRect(box, 8, 8);
    // Keeps the fill and the two circles, which extend beyond the card, inside the rounded
    // corners.
    p.setClipPath(shape);
    p.fillRect(box, fill);
    // Two soft circles give the card some depth without competing with its text.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 22));
    p.drawEllipse(QRectF(150, -60, 150, 150));
    p.setBrush(QColor(255, 255, 255, 14));
    p.drawEllipse(QRectF(-40, 70, 120, 120));
}

void chargeButton(QPainter& p)
{
    // The pill sits on a soft shadow, which is what the extra height is for.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 40));
    // The pill covers y 2 to 26, and the shadow lies 3 lower and one unit narrower on each side.
    // It ends at y 29, just inside the picture's height of 30.
    p.drawRoundedRect(QRectF(1, 5, 54, 24), 12, 12);
    QLinearGradient fill(0, 2, 0, 26);
    fill.setColorAt(0, QColor(0xFF, 0xE2, 0x8A));
    fill.setColorAt(1, QColor(0xFF, 0xC2, 0x3D));
    p.setBrush(fill);
    p.drawRoundedRect(QRectF(0, 2, 56, 24), 12, 12);
    QFont font;
    // Tried in order, so the lettering in the saved picture depends on the fonts installed where
    // the tool runs.
    font.setFamilies({QStringLiteral("Microsoft YaHei"), QStringLiteral("Noto Sans CJK SC")});
    font.setPixelSize(12);
    font.setWeight(QFont::Bold);
    p.setFont(font);
    p.setPen(QColor(0x6B, 0x3A, 0x00));
    p.drawText(QRectF(0, 2, 56, 24), Qt::AlignCenter, QStringLiteral("充值"));
}

void coin(QPainter& p)
{
    // The bright centre sits up and left of the coin's middle at (8, 8), which makes the coin look
    // lit from that side.
    QRadialGradient fill(QPointF(6, 5), 9);
    fill.setColorAt(0, QColor(0xFF, 0xE6, 0x7A));
    fill.setColorAt(1, QColor(0xF5, 0xA6, 0x23));
    p.setPen(QPen(QColor(0xD9, 0x86, 0x0B), 1));
    p.setBrush(fill);
    p.drawEllipse(QRectF(1, 1, 14, 14));
    p.setPen(line(QColor(0xB8, 0x6E, 0x00), 1.4));
    p.drawLine(QPointF(8, 4.5), QPointF(8, 11.5));
    p.drawLine(QPointF(5.5, 6.5), QPointF(10.5, 6.5));
}

void timer(QPainter& p)
{
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x4F, 0xD1, 0xC5));
    p.drawEllipse(QRectF(1, 2, 14, 14));
    p.setBrush(QColor(0x4F, 0xD1, 0xC5));
    p.drawRoundedRect(QRectF(6, 0, 4, 2), 1, 1);
    p.setPen(line(Qt::white, 1.4));
    // Both hands start at (8, 9), the centre of the face, which is one unit below the picture's
    // middle to make room for the knob on top.
    p.drawLine(QPointF(8, 9), QPointF(8, 5.5));
    p.drawLine(QPointF(8, 9), QPointF(10.5, 10.5));
}

void tips(QPainter& p)
{
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xF5, 0x4A, 0x45));
    p.drawEllipse(QRectF(0.5, 0.5, 14, 14));
    p.setPen(line(Qt::white, 1.6));
    p.drawLine(QPointF(7.5, 4), QPointF(7.5, 8.5));
    // A point takes the pen's width and round cap, so this gives a dot 1.6 across under the
    // stroke.
    p.drawPoint(QPointF(7.5, 11));
}

} // namespace

int main(int argc, char** argv)
{
    // Must come before QGuiApplication is constructed, because that is when the platform is
    // chosen. It allows a run without a display; a value already set is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: halvane-draw-pictures <resources folder>\n");
        return 2;
    }
    const QDir root(QString::fromLocal8Bit(argv[1]));
    const QSize icon(20, 20);
    const QColor lightGlyph = QColor(0x13, 0x19, 0x21);
    const QColor darkGlyph = QColor(255, 255, 255, 168);
    bool ok = true;
    // The glyph functions share one signature so that a single loop can draw them. A new menu
    // entry needs only a function and a line here.
    const std::array<std::pair<QString, std::function<void(QPainter&, const QColor&, bool)>>, 3> menu{
        {{QStringLiteral("home"), house}, {QStringLiteral("shop"), bag}, {QStringLiteral("set"), cog}}};
    // Saves three pictures per entry: a plain one for each skin and a filled white "_sel" one for
    // the dark folder only, nine files in all.
    for (const auto& [name, glyph] : menu) {
        // save is the left operand of && so that it runs even when ok is already false; the
        // remaining pictures are still attempted.
        ok = save(root, QStringLiteral("images/home/%1.png").arg(name), icon,
                  [&](QPainter& p) { glyph(p, lightGlyph, false); })
            && ok;
        ok = save(root, QStringLiteral("images/dark/%1.png").arg(name), icon,
                  [&](QPainter& p) { glyph(p, darkGlyph, false); })
            && ok;
        ok = save(root, QStringLiteral("images/dark/%1_sel.png").arg(name), icon,
                  [&](QPainter& p) { glyph(p, Qt::white, true); })
            && ok;
    }
    ok = save(root, QStringLiteral("images/home/left.png"), {20, 24},
              [](QPainter& p) { chevron(p, QColor(0x62, 0x65, 0x6A)); })
        && ok;
    ok = save(root, QStringLiteral("images/home/left_sel.png"), {20, 24},
              [](QPainter& p) { chevron(p, QColor(0x8F, 0x8F, 0x8F)); })
        && ok;
    ok = save(root, QStringLiteral("images/home/avator.png"), {40, 40}, avatar) && ok;
    ok = save(root, QStringLiteral("images/home/user_bg.png"), {244, 118}, cardBackground) && ok;
    ok = save(root, QStringLiteral("images/home/charge.png"), {56, 30}, chargeButton) && ok;
    ok = save(root, QStringLiteral("images/home/coin_s.png"), {16, 16}, coin) && ok;
    ok = save(root, QStringLiteral("images/home/timer.png"), {16, 16}, timer) && ok;
    ok = save(root, QStringLiteral("images/home/tips.png"), {15, 15}, tips) && ok;
    return ok ? 0 : 1;
}
