#include "test_registry.h"

#include "drip_server.h"
#include "hostile_pictures.h"
#include "stub_http_server.h"
#include "ui/scenes/banner_carousel.h"
#include "ui/widgets/picture_fetcher.h"

#include <QFutureWatcher>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QNetworkReply>
#include <QPointer>
#include <QScopeGuard>
#include <QSemaphore>
#include <QTest>
#include <QThreadPool>

#include <array>

using namespace Qt::StringLiterals;
using hostile_pictures::halves;
using hostile_pictures::pngDeclaring;

namespace {

// Pictures on loopback: /big.png (2000 x 1000), /big.jpg (the same),
// /cut.png (big.png with the connection closed half-way), whatever `serve`
// names, anything else not a picture; and a count of requests per name.
class Pictures {
public:
    Pictures()
    {
        m_server.setDefault(picture("not a picture"));
        serve(u"big.png"_s, halves({2000, 1000}));
        serve(u"big.jpg"_s, halves({2000, 1000}, "JPEG"));
        StubHttpServer::Reply cut = picture(halves({2000, 1000}));
        cut.cutAfter = cut.body.size() / 2;
        m_server.answer(u"/cut.png"_s, cut);
    }
    void serve(const QString& name, const QByteArray& body) { m_server.answer(u'/' + name, picture(body)); }
    QString url(const QString& name) const { return m_server.url(u'/' + name); }
    int requests(const QString& name) const { return m_server.count(u'/' + name); }

private:
    static StubHttpServer::Reply picture(const QByteArray& body) { return {200, body, false, "image/png"}; }

    StubHttpServer m_server;
};

// What a fetch handed back, and how often.
struct Outcome {
    int calls = 0;
    QPixmap picture;
};

// Fetches `url` for `context` and waits for the answer.
Outcome fetchAndWait(PictureFetcher& fetcher, const QString& url, QSize drawn)
{
    QObject context;
    Outcome outcome;
    fetcher.fetch(url, drawn, &context, [&outcome](const QPixmap& picture) {
        ++outcome.calls;
        outcome.picture = picture;
    });
    // A missing answer shows as no call in the outcome.
    static_cast<void>(QTest::qWaitFor([&outcome] { return outcome.calls > 0; }, 20000));
    return outcome;
}

bool reddish(QRgb pixel)
{
    return qRed(pixel) > 200 && qBlue(pixel) < 60;
}

bool bluish(QRgb pixel)
{
    return qBlue(pixel) > 200 && qRed(pixel) < 60;
}

// Holds every thread of the global pool until released (or destroyed), so a
// decode handed to the pool waits for as long as a test needs.
class PoolHold {
public:
    PoolHold()
        : m_threads(QThreadPool::globalInstance()->maxThreadCount())
    {
        for (int i = 0; i < m_threads; ++i)
            QThreadPool::globalInstance()->start([this] {
                m_started.release();
                m_gate.acquire();
            });
        m_started.acquire(m_threads);
    }
    ~PoolHold() { release(); }
    void release()
    {
        m_gate.release(m_threads - m_released);
        m_released = m_threads;
        QThreadPool::globalInstance()->waitForDone();
    }

private:
    QSemaphore m_gate;
    QSemaphore m_started;
    int m_threads = 0;
    int m_released = 0;
};

} // namespace

// Network pictures are held at the size they are drawn, decoded off the event
// loop, and only delivered to a context that still lives.
class PicturesTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void decodedAtTheDrawnSize_data()
    {
        QTest::addColumn<QString>("picture");
        QTest::addColumn<QSize>("drawn");
        for (const QString& picture : {u"big.png"_s, u"big.jpg"_s}) {
            const QByteArray name = picture.toLatin1();
            QTest::addRow("%s, icon: the middle of both halves", name.constData()) << picture << QSize(40, 40);
            QTest::addRow("%s, banner: the full width", name.constData()) << picture << QSize(880, 200);
            QTest::addRow("%s, tall: a middle strip", name.constData()) << picture << QSize(50, 400);
        }
    }
    // A 2000 x 1000 picture is held as the drawn size's pixels, never whole,
    // with its middle kept.
    void decodedAtTheDrawnSize()
    {
        QFETCH(QString, picture);
        QFETCH(QSize, drawn);
        Pictures server;
        PictureFetcher fetcher;
        const Outcome got = fetchAndWait(fetcher, server.url(picture), drawn);
        QCOMPARE(got.calls, 1);
        QCOMPARE(got.picture.size(), drawn);
        const QImage image = got.picture.toImage();
        QCOMPARE(image.sizeInBytes(), qsizetype(drawn.width()) * drawn.height() * 4);
        QVERIFY(reddish(image.pixel(1, drawn.height() / 2)));
        QVERIFY(bluish(image.pixel(drawn.width() - 2, drawn.height() / 2)));
    }

    void hostilePicturesFail_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QSize>("drawn");
        const QSize banner(884, 200);
        const QSize icon(40, 40);
        // Each asked the old decode for hundreds of megabytes or more.
        QTest::newRow("2 x 3000 as a banner") << halves({2, 3000}) << banner;
        QTest::newRow("1 x 100000 as an icon") << halves({1, 100000}) << icon;
        QTest::newRow("100000 x 1 as a banner") << halves({100000, 1}) << banner;
        QTest::newRow("declares 20000 x 20000, as an icon") << pngDeclaring({20000, 20000}) << icon;
        QTest::newRow("declares 8000 x 8000, as a banner") << pngDeclaring({8000, 8000}) << banner;
        QTest::newRow("declares 4000 x 3000, carries a row") << pngDeclaring({4000, 3000}) << banner;
        QTest::newRow("cut off halfway") << halves({2000, 1000}).first(4000) << banner;
        QTest::newRow("only the signature") << QByteArray("\x89PNG\r\n\x1a\n", 8) << icon;
    }
    // A picture beyond the bounds, or broken, is a failed picture, handed back
    // once: none is decoded at the size it asks for.
    void hostilePicturesFail()
    {
        QFETCH(QByteArray, body);
        QFETCH(QSize, drawn);
        Pictures server;
        server.serve(u"hostile.png"_s, body);
        PictureFetcher fetcher;
        const Outcome got = fetchAndWait(fetcher, server.url(u"hostile.png"_s), drawn);
        QCOMPARE(got.calls, 1);
        QVERIFY(got.picture.isNull());
    }

    void overBoundBodyIsNotReadOn_data()
    {
        QTest::addColumn<bool>("announced");
        QTest::newRow("length announced") << true;
        QTest::newRow("length left to the connection's end") << false;
    }
    // A body beyond the bound is a failed picture, and the download stops
    // near the bound instead of taking all 64 MiB.
    void overBoundBodyIsNotReadOn()
    {
        QFETCH(bool, announced);
        DripServer server({64 * 1024 * 1024, announced});
        PictureFetcher fetcher;
        const Outcome got = fetchAndWait(fetcher, server.url(), {884, 200});
        QCOMPARE(got.calls, 1);
        QVERIFY(got.picture.isNull());
        QTRY_VERIFY(server.closed());
        QVERIFY2(server.sent() < server.total() / 2, qPrintable(QString::number(server.sent())));
    }

    void failures_data()
    {
        QTest::addColumn<QString>("address");
        QTest::newRow("not a picture") << u"broken.png"_s;
        QTest::newRow("cut off half-way") << u"cut.png"_s;
        QTest::newRow("not http") << u"file:///etc/passwd"_s;
        QTest::newRow("no host") << u"http:///big.png"_s;
    }
    // What is not a fetched picture comes back null, once.
    void failures()
    {
        QFETCH(QString, address);
        Pictures server;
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
        Pictures server;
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
        // Dead contexts stop their downloads; one that lives still gets its picture.
        QVERIFY(!fetchAndWait(fetcher, server.url(u"big.png"_s), {880, 200}).picture.isNull());
        QTest::qWait(300);
        QCOMPARE(heardWhileDead, 0);
    }

    // A context deleted while its picture waits for or runs its decode on the
    // pool: the result is dropped with the context, the callback never runs,
    // while a living context of the same moment gets its picture.
    void contextGoneDuringDecodeHearsNothing()
    {
        Pictures server;
        PictureFetcher fetcher;
        PoolHold pool;
        auto* doomed = new QObject;
        QObject living;
        bool doomedHeard = false;
        bool livingHeard = false;
        fetcher.fetch(server.url(u"big.png"_s), {880, 200}, doomed,
                      [&doomedHeard](const QPixmap&) { doomedHeard = true; });
        fetcher.fetch(server.url(u"big.png"_s), {880, 200}, &living,
                      [&livingHeard](const QPixmap&) { livingHeard = true; });
        // The decode is on its way once the context holds what brings its result back.
        QTRY_VERIFY_WITH_TIMEOUT(doomed->findChild<QFutureWatcherBase*>(), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(living.findChild<QFutureWatcherBase*>(), 10000);
        delete doomed;
        pool.release();
        QTRY_VERIFY_WITH_TIMEOUT(livingHeard, 10000);
        QVERIFY(!doomedHeard);
        // What brought the result back goes once it has.
        QTRY_VERIFY(!living.findChild<QFutureWatcherBase*>());
    }

    // A context deleted mid-download stops the download: the connection is
    // closed at once rather than held until the transfer times out.
    void contextGoneStopsItsDownload()
    {
        DripServer server({1024 * 1024, true, 64 * 1024});
        PictureFetcher fetcher;
        auto* context = new QObject;
        bool heard = false;
        fetcher.fetch(server.url(), {40, 40}, context, [&heard](const QPixmap&) { heard = true; });
        QTRY_VERIFY(server.sent() >= 64 * 1024);
        delete context;
        QTRY_VERIFY(server.closed());
        QTRY_VERIFY(fetcher.findChildren<QNetworkReply*>().isEmpty());
        QVERIFY(!heard);
    }

    // A new list and the layout's resizes within one turn fetch each banner
    // once; the same size again fetches nothing; a new size fetches again.
    void carouselFetchesOncePerSize()
    {
        Pictures server;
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
