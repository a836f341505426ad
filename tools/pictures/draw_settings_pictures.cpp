// Draws the settings page's own pictures into resources/images: the two skin
// previews (the main window in miniature, in each skin's own colours) and the
// tick of the chosen one. Run it by hand after changing a picture (see
// tools/pictures/CMakeLists.txt).
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>

namespace {

// Drawn at twice the shown 152 x 90, so the scaled picture stays crisp.
constexpr int scale = 2;
constexpr int previewWidth = 152 * scale;
constexpr int previewHeight = 90 * scale;

struct SkinInks {
    QColor page;
    QColor column;
    QColor columnRule;
    QColor menuMark;
    QColor card;
    QColor ink;
    QColor quietInk;
};

const SkinInks darkInks{QColor(0x13, 0x19, 0x21),  QColor(0x00, 0x00, 0x00), QColor(0x4D, 0x4D, 0x4D),
                        QColor(255, 255, 255, 30), QColor(0x26, 0x2A, 0x33), QColor(0xFF, 0xFF, 0xFF),
                        QColor(255, 255, 255, 120)};
const SkinInks lightInks{QColor(0xFF, 0xFF, 0xFF), QColor(0xFF, 0xFF, 0xFF), QColor(0xE0, 0xE0, 0xE0),
                         QColor(0xF2, 0xF3, 0xF5), QColor(0xF0, 0xF1, 0xF3), QColor(0x13, 0x19, 0x21),
                         QColor(0x9B, 0x9F, 0xA8)};
const QColor accent(0x00, 0x6B, 0xFD);

QImage canvas(int w, int h)
{
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

// The left column: the logo, three menu entries (the first chosen) and the
// user card at its foot.
void drawColumn(QPainter& p, const SkinInks& inks, int width)
{
    p.fillRect(QRect(0, 0, width, previewHeight), inks.column);
    p.fillRect(QRect(width - 1, 0, 1, previewHeight), inks.columnRule);
    p.setPen(Qt::NoPen);
    p.setBrush(accent);
    p.drawRoundedRect(QRectF(8, 10, 12, 12), 3, 3);
    p.setBrush(inks.ink);
    p.drawRoundedRect(QRectF(24, 13, 16, 6), 3, 3);
    for (int i = 0; i < 3; ++i) {
        const QRectF entry(6, 34 + i * 18, width - 12, 14);
        if (i == 0) {
            p.setBrush(inks.menuMark);
            p.drawRoundedRect(entry, 4, 4);
        }
        p.setBrush(i == 0 ? inks.ink : inks.quietInk);
        p.drawEllipse(QRectF(entry.left() + 5, entry.top() + 4, 6, 6));
        p.drawRoundedRect(QRectF(entry.left() + 15, entry.top() + 5, 14, 4), 2, 2);
    }
    QLinearGradient card(0, 0, width, 0);
    card.setColorAt(0, QColor(0x2F, 0x6B, 0xFF));
    card.setColorAt(1, QColor(0x49, 0xB8, 0xEA));
    p.setBrush(card);
    p.drawRoundedRect(QRectF(6, previewHeight - 40, width - 12, 30), 5, 5);
}

// The page: a banner and two rows of scene cards, and the title bar's marks.
void drawPage(QPainter& p, const SkinInks& inks, int left)
{
    const int width = previewWidth - left;
    p.fillRect(QRect(left, 0, width, previewHeight), inks.page);
    p.setPen(Qt::NoPen);
    p.setBrush(inks.quietInk);
    for (int i = 0; i < 3; ++i)
        p.drawEllipse(QRectF(previewWidth - 12 - i * 9, 6, 5, 5));
    QLinearGradient banner(left, 0, previewWidth, 0);
    banner.setColorAt(0, QColor(0x0B, 0x2A, 0x6F));
    banner.setColorAt(0.6, QColor(0x0F, 0x5B, 0xD8));
    banner.setColorAt(1, QColor(0x2A, 0xC8, 0xD8));
    p.setBrush(banner);
    const int margin = 10;
    p.drawRoundedRect(QRectF(left + margin, 18, width - 2 * margin, 44), 6, 6);
    const int gap = 8;
    const qreal cardWidth = (width - 2 * margin - gap) / 2.0;
    for (int row = 0; row < 2; ++row) {
        for (int col = 0; col < 2; ++col) {
            const QRectF cardRect(left + margin + col * (cardWidth + gap), 70 + row * 52, cardWidth, 44);
            p.setBrush(inks.card);
            p.drawRoundedRect(cardRect, 6, 6);
            p.setBrush(inks.ink);
            p.drawRoundedRect(QRectF(cardRect.left() + 8, cardRect.top() + 9, 36, 5), 2.5, 2.5);
            p.setBrush(inks.quietInk);
            p.drawRoundedRect(QRectF(cardRect.left() + 8, cardRect.top() + 20, 52, 4), 2, 2);
            p.setBrush(accent);
            p.drawRoundedRect(QRectF(cardRect.right() - 36, cardRect.bottom() - 16, 28, 10), 5, 5);
        }
    }
}

QImage skinPreview(const SkinInks& inks)
{
    QImage image = canvas(previewWidth, previewHeight);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const int columnWidth = 70;
    drawPage(p, inks, columnWidth);
    drawColumn(p, inks, columnWidth);
    return image;
}

// A white tick, shown on the accent badge of the chosen skin.
QImage tick()
{
    QImage image = canvas(28, 28);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::white, 3.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPolyline(QList<QPointF>{{6, 14.5}, {11.5, 20}, {22, 8.5}});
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
    bool ok = save(skinPreview(lightInks), root, QStringLiteral("theme_light.png"));
    ok = save(skinPreview(darkInks), root, QStringLiteral("theme_dark.png")) && ok;
    ok = save(tick(), root, QStringLiteral("active.png")) && ok;
    return ok ? 0 : 1;
}
