#include "test_registry.h"
#include "test_window.h"

#include "ui/style/asset_picture.h"
#include "ui/widgets/blur_veil.h"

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

#include "tst_backdrop.moc"
