#include "test_registry.h"

#include "ui/scenes/banner_carousel.h"
#include "ui/widgets/picture_fetcher.h"

#include <QBuffer>
#include <QHttpServer>
#include <QHttpServerResponse>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QPainter>
#include <QPointer>
#include <QTest>

#include <array>

using namespace Qt::StringLiterals;

namespace {

// A picture twice as wide as high in two halves, so a crop shows which part stayed.
QByteArray pngBytes(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.fillRect(0, 0, size.width() / 2, size.height(), Qt::red);
    painter.fillRect(size.width() / 2, 0, size.width() - size.width() / 2, size.height(), Qt::blue);
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Pictures on loopback: /big.png (2000 x 1000), /broken.png (not a picture),
// and a count of requests per path.
class PictureServer {
public:
    PictureServer()
    {
        m_server.route(u"/<arg>"_s, [this](const QString& name) {
            ++m_requests[name];
            if (name == u"big.png"_s)
                return QHttpServerResponse("image/png", m_big);
            return QHttpServerResponse("image/png", QByteArray("not a picture"));
        });
        m_port = m_server.listen(QHostAddress::LocalHost, 0);
    }
    QString url(const QString& name) const { return u"http://127.0.0.1:%1/%2"_s.arg(m_port).arg(name); }
    int requests(const QString& name) const { return m_requests.value(name); }

private:
    QHttpServer m_server;
    quint16 m_port = 0;
    QByteArray m_big = pngBytes({2000, 1000});
    QHash<QString, int> m_requests;
};

} // namespace

// Network pictures are held at the size they are drawn, decoded off the event
// loop, and only delivered to a context that still lives.
class PicturesTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void decodedAtTheDrawnSize_data()
    {
        QTest::addColumn<QSize>("drawn");
        QTest::addColumn<QRgb>("left");
        QTest::addColumn<QRgb>("right");
        QTest::newRow("icon: the middle of both halves") << QSize(40, 40) << qRgb(255, 0, 0) << qRgb(0, 0, 255);
        QTest::newRow("banner: the full width") << QSize(880, 200) << qRgb(255, 0, 0) << qRgb(0, 0, 255);
        QTest::newRow("tall: a middle strip") << QSize(50, 400) << qRgb(255, 0, 0) << qRgb(0, 0, 255);
    }
    // A 2000 x 1000 picture is held as the drawn size's pixels, never whole.
    void decodedAtTheDrawnSize()
    {
        QFETCH(QSize, drawn);
        QFETCH(QRgb, left);
        QFETCH(QRgb, right);
        PictureServer server;
        PictureFetcher fetcher;
        QObject context;
        QPixmap got;
        bool called = false;
        fetcher.fetch(server.url(u"big.png"_s), drawn, &context, [&](const QPixmap& picture) {
            got = picture;
            called = true;
        });
        QTRY_VERIFY_WITH_TIMEOUT(called, 10000);
        QCOMPARE(got.size(), drawn);
        const QImage image = got.toImage();
        QCOMPARE(image.sizeInBytes(), qsizetype(drawn.width()) * drawn.height() * 4);
        QCOMPARE(image.pixel(1, drawn.height() / 2), left);
        QCOMPARE(image.pixel(drawn.width() - 2, drawn.height() / 2), right);
    }

    void failures_data()
    {
        QTest::addColumn<QString>("address");
        QTest::newRow("not a picture") << u"broken.png"_s;
        QTest::newRow("not http") << u"file:///etc/passwd"_s;
        QTest::newRow("no host") << u"http:///big.png"_s;
    }
    // What is not a fetched picture comes back null, once.
    void failures()
    {
        QFETCH(QString, address);
        PictureServer server;
        PictureFetcher fetcher;
        QObject context;
        int calls = 0;
        bool null = false;
        const QString url = address.contains(u':') ? address : server.url(address);
        fetcher.fetch(url, {40, 40}, &context, [&](const QPixmap& picture) {
            ++calls;
            null = picture.isNull();
        });
        QTRY_COMPARE_WITH_TIMEOUT(calls, 1, 10000);
        QVERIFY(null);
        QTest::qWait(50);
        QCOMPARE(calls, 1);
    }

    // A context deleted while its picture is fetched or decoded never hears of it.
    void deadContextHearsNothing()
    {
        PictureServer server;
        PictureFetcher fetcher;
        constexpr int contexts = 5;
        std::array<bool, contexts> dead{};
        int heardWhileDead = 0;
        for (int i = 0; i < contexts; ++i) {
            auto* context = new QObject;
            fetcher.fetch(server.url(u"big.png"_s), {880, 200}, context, [&dead, &heardWhileDead, i](const QPixmap&) {
                if (dead[std::size_t(i)])
                    ++heardWhileDead;
            });
            // The first goes before the answer, the others at later points of the fetch and decode.
            QTest::qWait(i * 15);
            delete context;
            dead[std::size_t(i)] = true;
        }
        QTRY_COMPARE_WITH_TIMEOUT(server.requests(u"big.png"_s), contexts, 10000);
        QTest::qWait(300);
        QCOMPARE(heardWhileDead, 0);
    }

    // A new list and the layout's resizes within one turn fetch each banner
    // once; the same size again fetches nothing; a new size fetches again.
    void carouselFetchesOncePerSize()
    {
        PictureServer server;
        PictureFetcher fetcher;
        QWidget window;
        auto* carousel = new BannerCarousel(&window, &fetcher);
        window.resize(1000, 300);
        window.show();
        carousel->setBanners(QJsonArray{QJsonObject{{u"url"_s, server.url(u"big.png"_s)}},
                                        QJsonObject{{u"url"_s, server.url(u"broken.png"_s)}}});
        carousel->resize(700, BannerCarousel::areaHeight);
        carousel->resize(880, BannerCarousel::areaHeight);
        QTRY_VERIFY_WITH_TIMEOUT(!carousel->picture(0).isNull(), 10000);
        QCOMPARE(carousel->picture(0).size(), QSize(880, BannerCarousel::areaHeight));
        QCOMPARE(server.requests(u"big.png"_s), 1);
        QTRY_COMPARE_WITH_TIMEOUT(server.requests(u"broken.png"_s), 1, 10000);

        carousel->resize(880, BannerCarousel::areaHeight);
        QTest::qWait(100);
        QCOMPARE(server.requests(u"big.png"_s), 1);

        // A new size asks again; until it comes, and if it fails, the older
        // picture is what is drawn.
        carousel->resize(600, BannerCarousel::areaHeight);
        QTRY_COMPARE_WITH_TIMEOUT(server.requests(u"big.png"_s), 2, 10000);
        QTRY_COMPARE_WITH_TIMEOUT(carousel->picture(0).size(), QSize(600, BannerCarousel::areaHeight), 10000);
        QVERIFY(carousel->picture(1).isNull());
    }
};

HALVANE_TEST(PicturesTest);

#include "tst_pictures.moc"
