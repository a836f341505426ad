// Draws the queue panel's backgrounds and the real-name form's tip icon into
// resources/images. Run it by hand after a change
// (see tools/pictures/CMakeLists.txt).

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace {

// Twice the panel's 244 x 118, for sharp edges on high-density screens.
constexpr QSize panelPicture{488, 236};

// The from and to colours are the two ends of the background's diagonal gradient. The alpha of
// mark counts too: drawConnection uses it as it stands, while drawQueue scales it down for each
// figure.
struct Palette {
    QColor from;
    QColor to;
    QColor mark;
};

// Paints only the gradient; main opens a second painter on the returned image to put the mark over
// it.
QImage background(const Palette& palette)
{
    QImage image(panelPicture, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // Runs from the top left corner to the bottom right one, so each end colour is reached exactly
    // in a corner.
    QLinearGradient gradient(0, 0, panelPicture.width(), panelPicture.height());
    gradient.setColorAt(0, palette.from);
    gradient.setColorAt(1, palette.to);
    painter.fillRect(image.rect(), gradient);
    return image;
}

// Three figures in a row, growing towards the right: a queue.
void drawQueue(QPainter& painter, const QColor& mark)
{
    painter.setPen(Qt::NoPen);
    const int base = panelPicture.height() - 24;
    for (int i = 0; i < 3; ++i) {
        // The scale goes 0.7, 0.85, 1.0 and x goes 330, 382, 434. All sizes hang on base (236 - 24
        // = 212), so the figures stand on one line: the last has its body from y 146 to 212 and
        // its head from 102 to 138.
        const qreal scale = 0.7 + 0.15 * i;
        const qreal x = 330 + i * 52;
        QColor tone = mark;
        // Multiplies the mark's own alpha instead of replacing it. With 34 of 255 the three
        // figures get about 19, 26 and 32.
        tone.setAlphaF(mark.alphaF() * (0.55 + 0.2 * i));
        painter.setBrush(tone);
        painter.drawEllipse(QPointF(x, base - 92 * scale), 18 * scale, 18 * scale);
        QPainterPath body;
        body.addRoundedRect(QRectF(x - 28 * scale, base - 66 * scale, 56 * scale, 66 * scale), 22 * scale, 22 * scale);
        painter.drawPath(body);
    }
}

// A screen with a signal above it: connected to the machine.
void drawConnection(QPainter& painter, const QColor& mark)
{
    QPen pen(mark, 8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    const QRectF screen(318, 100, 130, 84);
    painter.drawRoundedRect(screen, 10, 10);
    painter.drawLine(QPointF(383, 184), QPointF(383, 208));
    painter.drawLine(QPointF(350, 210), QPointF(416, 210));
    for (int i = 0; i < 3; ++i) {
        const qreal r = 18 + i * 20;
        // Qt counts arc angles in sixteenths of a degree, anticlockwise from three o'clock.
        // Starting at 45 and spanning 90 centres each arc straight above (383, 70); the radii are
        // 18, 38 and 58.
        painter.drawArc(QRectF(383 - r, 70 - r, 2 * r, 2 * r), 45 * 16, 90 * 16);
    }
}

QImage tipsIcon()
{
    QImage image(QSize(56, 56), QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised pixels, so without this the corners around the disc would
    // be garbage.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0xFF, 0x8A, 0x00));
    painter.drawEllipse(QRectF(2, 2, 52, 52));
    painter.setBrush(Qt::white);
    painter.drawRoundedRect(QRectF(24, 11, 8, 24), 4, 4);
    painter.drawEllipse(QRectF(23.5, 39, 9, 9));
    return image;
}

bool save(const QImage& image, const QDir& root, const QString& name)
{
    root.mkpath(QFileInfo(root.filePath(name)).path());
    // The format follows from the name's suffix, here PNG.
    return image.save(root.filePath(name));
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    // Exit code 2 means the folder argument is absent; 1 means that at least one picture could not
    // be saved.
    if (argc < 2)
        return 2;
    const QDir root(QString::fromLocal8Bit(argv[1]));

    const Palette lightQueue{QColor(0xE9, 0xF2, 0xFF), QColor(0xE0, 0xFA, 0xF2), QColor(0x2F, 0x7B, 0xFF, 34)};
    const Palette darkQueue{QColor(0x1E, 0x27, 0x36), QColor(0x14, 0x33, 0x3A), QColor(0x00, 0xFF, 0xB7, 34)};
    const Palette lightUse{QColor(0xE4, 0xF8, 0xEF), QColor(0xE8, 0xF0, 0xFF), QColor(0x00, 0xA8, 0x78, 34)};
    const Palette darkUse{QColor(0x16, 0x2C, 0x2B), QColor(0x1C, 0x24, 0x36), QColor(0x00, 0xFF, 0xB7, 34)};

    bool ok = true;
    for (const auto& [palette, name, queue] : {std::tuple{lightQueue, QStringLiteral("home/queen.png"), true},
                                               std::tuple{darkQueue, QStringLiteral("dark/queen.png"), true},
                                               std::tuple{lightUse, QStringLiteral("home/connect.png"), false},
                                               std::tuple{darkUse, QStringLiteral("dark/connect.png"), false}}) {
        QImage image = background(palette);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        if (queue)
            drawQueue(painter, palette.mark);
        else
            drawConnection(painter, palette.mark);
        // Finishes painting before save reads the image; otherwise the painter would stay active
        // until the end of the loop body.
        painter.end();
        // The call stands left of && so that it still runs after an earlier failure.
        ok = save(image, root, name) && ok;
    }
    ok = save(tipsIcon(), root, QStringLiteral("text_tips.png")) && ok;
    return ok ? 0 : 1;
}
