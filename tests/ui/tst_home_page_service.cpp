#include "test_registry.h"

#include "root_world.h"

#include "net/probe/latency_probe.h"
#include "net/request/request_layer.h"
#include "ui/home/home_model.h"
#include "ui/scenes/home_page.h"
#include "ui/scenes/scene_board.h"
#include "ui/scenes/scene_card.h"

#include <QJsonArray>
#include <QLabel>
#include <QPushButton>
#include <QTest>

using namespace Qt::StringLiterals;

// The home page's whole load against korvi-sim: user record, scenes, zones
// and one latency probe per zone against the simulator's echo endpoints.
class HomePageServiceTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cleanup() { SharedSingletons::reset(); }

    void choiceAgainstTheService_data()
    {
        QTest::addColumn<int>("heldZone");
        QTest::addColumn<QString>("sceneOneZone");
        QTest::addColumn<QString>("sceneOneButton");
        QTest::newRow("nothing held: no line beats a line") << 0 << "华东一区"
                                                            << "立即进入";
        QTest::newRow("queued in zone 102: only it shows") << 102 << "华南二区"
                                                           << "排队中...";
    }
    // The whole load against korvi-sim: scenes, zones, one probe per zone.
    // Scene 1: zone 101 has no line, 102 a line of 3. Scene 2: zone 202 has
    // no line but its echo answers only once, so it shows no delay.
    void choiceAgainstTheService()
    {
        QFETCH(int, heldZone);
        QFETCH(QString, sceneOneZone);
        QFETCH(QString, sceneOneButton);
        RootWorld world;
        QVERIFY(world.ready);
        auto root = world.makeController();
        root->start();
        QTRY_VERIFY_WITH_TIMEOUT(!GlobalNotify::instance().wxQrcode().isEmpty(), 5000);
        const qint64 uid = world.scan(u"13800138000"_s);
        QTRY_VERIFY_WITH_TIMEOUT(loggedIn(), 5000);
        if (heldZone != 0) {
            world.sim.admin(u"resource"_s,
                            {{u"uid"_s, uid}, {u"action"_s, u"hold"_s}, {u"state"_s, 4}, {u"zone_id"_s, heldZone}});
            QTRY_COMPARE_WITH_TIMEOUT(root->userRecord().value(u"zone_id"_s).toInt(), heldZone, 5000);
        }
        QWidget window;
        window.resize(1200, 700);
        window.show();
        HomeModel model(HomeCallbacks{}, root->userRecord());
        auto* page = new HomePage(&window, &model);
        page->setGeometry(276, 0, 924, 700);
        page->show();
        QTRY_COMPARE_WITH_TIMEOUT(page->board()->cards().size(), 3, 5000);
        auto text = [page](int scene, const QString& name) {
            return page->board()->card(QString::number(scene))->findChild<QLabel*>(name)->text();
        };
        auto delayShown = [page](int scene) {
            return page->board()->card(QString::number(scene))->findChild<QLabel*>(u"zoneDelay"_s)->isVisibleTo(page);
        };
        QTRY_COMPARE_WITH_TIMEOUT(text(1, u"zoneName"_s), sceneOneZone, 10000);
        QTRY_VERIFY_WITH_TIMEOUT(delayShown(1), 10000);
        QVERIFY(text(1, u"zoneDelay"_s).endsWith(u" ms"_s));
        QCOMPARE(page->board()->card(u"1"_s)->findChild<QPushButton*>(u"mainButton"_s)->text(), sceneOneButton);
        QTRY_COMPARE_WITH_TIMEOUT(text(2, u"zoneName"_s), u"成都渲染区"_s, 10000);
        // Zone 202's probe hears its first echo, then nothing: it ends a whole
        // time-out later. Only then has it had every chance to show a delay.
        QTest::qWait(LatencyProbe::timeoutMs + 1000);
        QCOMPARE(text(2, u"zoneName"_s), u"成都渲染区"_s);
        QVERIFY(!delayShown(2));
    }

    void loadsAgainAfterAFailure_data()
    {
        QTest::addColumn<QString>("path"); // empty: nothing fails
        QTest::addColumn<QJsonObject>("fault");
        QTest::newRow("scenes refused") << u"bizscenelist"_s
                                        << QJsonObject{{u"kind"_s, u"code"_s}, {u"code"_s, 3584470}};
        QTest::newRow("scenes cut mid-way") << u"bizscenelist"_s << QJsonObject{{u"kind"_s, u"cut"_s}};
        QTest::newRow("zones: HTTP 500") << u"zonelist"_s << QJsonObject{{u"kind"_s, u"status"_s}};
        QTest::newRow("nothing fails") << QString() << QJsonObject{};
    }
    // A page loaded while the service failed it: once the service answers
    // the main frame again, scenes and zones are asked for again and the
    // machine held is back on its card. A load that worked is not repeated.
    void loadsAgainAfterAFailure()
    {
        QFETCH(QString, path);
        QFETCH(QJsonObject, fault);
        RootWorld world;
        QVERIFY(world.ready);
        auto root = world.makeController();
        root->start();
        QTRY_VERIFY_WITH_TIMEOUT(!GlobalNotify::instance().wxQrcode().isEmpty(), 5000);
        const qint64 uid = world.scan(u"13800138000"_s);
        QTRY_VERIFY_WITH_TIMEOUT(loggedIn(), 5000);
        world.sim.admin(u"resource"_s,
                        {{u"uid"_s, uid}, {u"action"_s, u"hold"_s}, {u"state"_s, 2}, {u"zone_id"_s, 301}});
        QTRY_COMPARE_WITH_TIMEOUT(root->userRecord().value(u"zone_id"_s).toInt(), 301, 5000);
        if (!path.isEmpty()) {
            fault.insert(u"path"_s, path);
            QVERIFY(world.sim.admin(u"fault"_s, fault).value(u"ok"_s).toBool());
        }
        const auto asked = [&world](const QString& name) {
            return world.sim.adminGet(u"requests?path="_s + name).value(u"requests"_s).toArray().size();
        };

        QWidget window;
        window.resize(1200, 700);
        window.show();
        HomeModel model(HomeCallbacks{}, root->userRecord());
        auto* page = new HomePage(&window, &model);
        page->setGeometry(276, 0, 924, 700);
        page->show();
        const auto heldOnItsCard = [page] {
            SceneCard* card = page->board()->card(u"3"_s);
            return card && card->findChild<QLabel*>(u"zoneName"_s)->text() == u"上海办公区"_s
                && card->findChild<QPushButton*>(u"mainButton"_s)->text() == u"重新连接"_s;
        };
        if (!path.isEmpty()) {
            QTRY_COMPARE_WITH_TIMEOUT(asked(path), 1, 5000);
            QTRY_COMPARE_WITH_TIMEOUT(RequestLayer::shared().inFlight(), 0, 5000);
            QVERIFY(!heldOnItsCard());
            QVERIFY(world.sim.admin(u"fault"_s, {{u"clear"_s, true}}).value(u"ok"_s).toBool());
        }
        // The service answers the main frame (twice: one load again at most).
        model.setUserRecordFromRoot(root->userRecord());
        model.setUserRecordFromRoot(root->userRecord());
        QTRY_VERIFY_WITH_TIMEOUT(heldOnItsCard(), 10000);
        QTRY_COMPARE_WITH_TIMEOUT(RequestLayer::shared().inFlight(), 0, 5000);
        model.setUserRecordFromRoot(root->userRecord());
        QTest::qWait(300);
        QCOMPARE(asked(u"bizscenelist"_s), path.isEmpty() ? 1 : 2);
        // Without scenes no zones were asked for the first time.
        QCOMPARE(asked(u"zonelist"_s), path == u"zonelist"_s ? 2 : 1);
    }
};

HALVANE_TEST(HomePageServiceTest);

#include "tst_home_page_service.moc"
