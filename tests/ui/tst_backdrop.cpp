#include "test_registry.h"
#include "test_window.h"

#include "ui/scenes/banner_carousel.h"
#include "ui/style/asset_picture.h"
#include "ui/widgets/blur_veil.h"
#include "ui/widgets/picture_fetcher.h"

#include <QJsonObject>
#include <QPalette>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// A widget filled with one colour.
QWidget* filled(QWidget* parent, const QRect& area, const QColor& colour)
{
    auto* widget = new QWidget(parent);
    widget->setAutoFillBackground(true);
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, colour);
    widget->setPalette(palette);
    widget->setGeometry(area);
    widget->show();
    return widget;
}

} // namespace

// The veil's picture is taken and blurred at a fraction of its size: it must
// still be the part beneath the layer, at the layer's size, sharp colours
// kept away from an edge and mixed across it.
class BlurVeilTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void backdropIsWhatLiesBeneathTheLayer_data()
    {
        QTest::addColumn<QRect>("layer");
        QTest::newRow("layer over the whole window") << QRect(0, 0, 1200, 700);
        QTest::newRow("layer off the corner") << QRect(300, 100, 600, 400);
        QTest::newRow("layer of odd size and place") << QRect(151, 77, 499, 333);
    }
    void backdropIsWhatLiesBeneathTheLayer()
    {
        QFETCH(QRect, layer);
        auto window = test_window::makeWindow();
        // Red left of x = 600, blue right of it.
        filled(window.get(), QRect(0, 0, 600, 700), Qt::red);
        filled(window.get(), QRect(600, 0, 600, 700), Qt::blue);
        auto* overlay = new QWidget(window.get());
        overlay->setGeometry(layer);
        auto* veil = new BlurVeil(overlay);
        veil->setGeometry(overlay->rect());
        overlay->show();
        veil->refreshBackdrop();

        const QImage backdrop = veil->backdrop();
        QCOMPARE(backdrop.size(), layer.size());
        const int edge = 600 - layer.x();
        const int middle = layer.height() / 2;
        const QColor left = backdrop.pixelColor(std::max(0, edge - 40), middle);
        const QColor right = backdrop.pixelColor(std::min(layer.width() - 1, edge + 40), middle);
        QCOMPARE(left, QColor(Qt::red));
        QCOMPARE(right, QColor(Qt::blue));
        const QColor across = backdrop.pixelColor(edge, middle);
        QVERIFY2(across.red() > 40 && across.blue() > 40, qPrintable(across.name()));
    }
};
HALVANE_TEST(BlurVeilTest);

// Cards of a list ask for the same picture at the same size: it is made once.
class AssetPictureTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void samePictureAndSizeIsShared_data()
    {
        QTest::addColumn<QSize>("first");
        QTest::addColumn<QSize>("second");
        QTest::addColumn<bool>("shared");
        QTest::newRow("same size") << QSize(64, 64) << QSize(64, 64) << true;
        QTest::newRow("other size") << QSize(64, 64) << QSize(32, 32) << false;
    }
    void samePictureAndSizeIsShared()
    {
        QFETCH(QSize, first);
        QFETCH(QSize, second);
        QFETCH(bool, shared);
        const QPixmap a = Style::assetPicture(u"images/logo.png"_s, first);
        const QPixmap b = Style::assetPicture(u"images/logo.png"_s, second);
        QCOMPARE(a.size(), first);
        QCOMPARE(b.size(), second);
        QCOMPARE(a.cacheKey() == b.cacheKey(), shared);
    }
    void unknownPictureIsNull()
    {
        QVERIFY(Style::assetPicture(u"images/no-such.png"_s, QSize(10, 10)).isNull());
        // Asked again, still null: a miss is not kept as a picture.
        QVERIFY(Style::assetPicture(u"images/no-such.png"_s, QSize(10, 10)).isNull());
    }
};
HALVANE_TEST(AssetPictureTest);

// Counts the paints a widget gets.
class PaintCounter : public QObject {
public:
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

// A slide of the home page's banners is drawn at most every slideFrameMs,
// not at every tick of the animation clock: an idle home page repaints its
// banner area a few hundred times a minute, not six hundred.
class CarouselFramesTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void slideIsDrawnAtItsOwnFrameRate()
    {
        auto window = test_window::makeWindow();
        PictureFetcher fetcher(nullptr);
        auto* carousel = new BannerCarousel(window.get(), &fetcher);
        carousel->setGeometry(0, 0, 924, BannerCarousel::areaHeight);
        carousel->show();
        carousel->setTurnInterval(20);
        carousel->setBanners({QJsonObject{{u"url"_s, QString()}}, QJsonObject{{u"url"_s, QString()}}});
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        PaintCounter counter;
        carousel->installEventFilter(&counter);
        QTRY_COMPARE_WITH_TIMEOUT(carousel->currentIndex(), 1, 10000);
        // One slide: at most one frame per slideFrameMs, the last one and a
        // few the window system asks for.
        const int most = BannerCarousel::slideMs / BannerCarousel::slideFrameMs + 4;
        QVERIFY2(counter.paints <= most, qPrintable(u"%1 paints, at most %2"_s.arg(counter.paints).arg(most)));
        QVERIFY(counter.paints > 0);
    }
};
HALVANE_TEST(CarouselFramesTest);

#include "tst_backdrop.moc"
