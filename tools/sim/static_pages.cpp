/*
 * Answers requests for generated pictures and a few small HTML pages. serve() matches the path;
 * picture() draws a PNG on the first request and takes it from the cache afterwards, while page()
 * wraps a title and a text in HTML. Colours come from a hash of the file name, so a name looks the
 * same in every run. When no path fits, serve() returns false without having sent anything, and
 * the caller can try elsewhere.
 */
#include "static_pages.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace {

// Uses three neighbouring bytes of the 16-byte digest, so salt may be at most 13; the callers' 0,
// 4 and 8 don't overlap. A byte of 128 gives hue 128 * 360 / 256 = 180, and 255 gives 358, still
// below 360. The uchar casts keep bytes above 127 from turning negative.
QColor hashColour(const QString& name, int salt)
{
    const QByteArray h = QCryptographicHash::hash(name.toUtf8(), QCryptographicHash::Md5);
    return QColor::fromHsv((uchar(h.at(salt)) * 360 / 256), 150 + uchar(h.at(salt + 1)) % 80,
                           200 + uchar(h.at(salt + 2)) % 55);
}

QByteArray png(const QImage& image)
{
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return out;
}

QImage drawIcon(const QString& name)
{
    QImage img(128, 128, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined pixels, and the rounded square leaves the corners uncovered.
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 128, 128);
    g.setColorAt(0, hashColour(name, 0));
    g.setColorAt(1, hashColour(name, 4));
    QPainterPath path;
    path.addRoundedRect(4, 4, 120, 120, 28, 28);
    p.fillPath(path, g);
    p.setBrush(QColor(255, 255, 255, 220));
    p.setPen(Qt::NoPen);
    p.drawEllipse(QPointF(64, 64), 26, 26);
    p.setBrush(hashColour(name, 8));
    p.drawEllipse(QPointF(64, 64), 12, 12);
    return img;
}

QImage drawBanner(const QString& name)
{
    QImage img(960, 280, QImage::Format_RGB32);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 960, 280);
    g.setColorAt(0, hashColour(name, 0).darker(140));
    g.setColorAt(1, hashColour(name, 4));
    // Covers the whole image, so no separate fill is needed.
    p.fillRect(img.rect(), g);
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 6; ++i) {
        p.setBrush(QColor(255, 255, 255, 30 + i * 10));
        // The circles go to the right and grow: the first has its centre at (620, 60) and radius
        // 40, the last at (895, 200) and radius 70, where the right edge of the image cuts it
        // slightly.
        p.drawEllipse(QPointF(620 + i * 55, 60 + (i % 3) * 70), 40 + i * 6, 40 + i * 6);
    }
    return img;
}

} // namespace

QByteArray StaticPages::picture(const QString& kind, const QString& name)
{
    // The kind belongs in the key because one name gives different pictures as a banner and as an
    // icon. Avatars are drawn like icons.
    const QString key = kind + QLatin1Char('/') + name;
    auto it = m_cache.constFind(key);
    if (it != m_cache.cend())
        return *it;
    const QByteArray data = png(kind == QLatin1String("banners") ? drawBanner(name) : drawIcon(name));
    m_cache.insert(key, data);
    return data;
}

// Title and text go into the HTML as they are, so a caller must escape whatever comes from a
// request, as serve() does for the desktop page.
QByteArray StaticPages::page(const QString& title, const QString& text)
{
    return (QStringLiteral("<!doctype html><html lang=\"zh\"><head><meta charset=\"utf-8\"><title>") + title
            + QStringLiteral(
                "</title></head><body style=\"font-family:sans-serif;max-width:720px;margin:40px auto\"><h1>")
            + title + QStringLiteral("</h1><p>") + text + QStringLiteral("</p></body></html>"))
        .toUtf8();
}

bool StaticPages::serve(const HttpRequest& request, const HttpReply& reply)
{
    // Empty parts are dropped, so "/static//icons/a.png" still gives three parts. The name keeps
    // its ".png", which therefore counts in the hash and the cache key.
    const QStringList parts = request.path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (parts.size() == 3 && parts.at(0) == QLatin1String("static") && parts.at(2).endsWith(QLatin1String(".png"))
        && (parts.at(1) == QLatin1String("icons") || parts.at(1) == QLatin1String("banners")
            || parts.at(1) == QLatin1String("avatars"))) {
        reply.send(200, "image/png", picture(parts.at(1), parts.at(2)));
        return true;
    }
    static const QHash<QString, QPair<QString, QString>> pages{
        {QStringLiteral("/sim/protocol/user"),
         {QStringLiteral("用户协议"), QStringLiteral("这是模拟服务提供的用户协议示例文本。")}},
        {QStringLiteral("/sim/protocol/privacy"),
         {QStringLiteral("隐私政策"), QStringLiteral("这是模拟服务提供的隐私政策示例文本。")}},
        {QStringLiteral("/sim/protocol/buy"),
         {QStringLiteral("充值服务协议"), QStringLiteral("这是模拟服务提供的充值服务协议示例文本。")}},
        {QStringLiteral("/sim/feedback"),
         {QStringLiteral("意见反馈"), QStringLiteral("感谢您的反馈。模拟服务不收集任何信息。")}},
    };
    // This compares the full path, not the split parts, so "/sim/feedback/" with a slash at the
    // end does not match.
    const auto it = pages.constFind(request.path);
    if (it != pages.cend()) {
        reply.send(200, "text/html; charset=utf-8", page(it->first, it->second));
        return true;
    }
    if (parts.size() == 3 && parts.at(0) == QLatin1String("sim") && parts.at(1) == QLatin1String("desktop")) {
        reply.send(200, "text/html; charset=utf-8",
                   page(QStringLiteral("云电脑"), QStringLiteral("模拟云电脑会话 ") + parts.at(2).toHtmlEscaped()));
        return true;
    }
    return false;
}
