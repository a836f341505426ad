/*
 * Tests the zone page on two levels. RegionPageTest puts a Region on a hand-built RegionModel,
 * feeds it zone lists through setZoneLists() and watches latency rounds, carrier tabs and cards,
 * with the simulator supplying echo endpoints. RegionSureTest logs a user in through a whole
 * RootWorld, lets the page load its own data and follows a click on the confirm button to its
 * outcome. The first class shares one simulator and resets it before each test, while the second
 * builds a new world for every data row. The free helper functions build zone JSON in the
 * service's shape or read the page back as plain strings.
 */
#include "test_registry.h"

#include "root_world.h"
#include "sim_process.h"

#include "core/flow/delay_style.h"
#include "core/flow/region_zones.h"
#include "ui/flow/no_apply_dialog.h"
#include "ui/flow/no_coin_dialog.h"
#include "ui/flow/wait_dialog.h"
#include "ui/home/home_model.h"
#include "ui/home/home_navigation.h"
#include "ui/region/carrier_tabs.h"
#include "ui/region/recommend_row.h"
#include "ui/region/region.h"
#include "ui/region/region_model.h"
#include "ui/region/zone_card.h"
#include "ui/region/zone_grid.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The result is JSON text held in a string, not a nested object. An empty URL still yields valid
// JSON, {"rtt_ws_url":""}, which is how tests make a zone without a probe address.
QString dialPoints(const QString& url)
{
    return QString::fromUtf8(QJsonDocument(QJsonObject{{u"rtt_ws_url"_s, url}}).toJson(QJsonDocument::Compact));
}

// A zone without carrier list.
QJsonObject plainZone(int id, int op, const QString& probeUrl)
{
    // The carrier code and the probe address sit on the zone itself. The page keys such a zone by
    // id and code, so id 101 with code 1 becomes "101-1".
    return QJsonObject{{u"zone_id"_s, id},  {u"scene_type"_s, 1}, {u"name"_s, QStringLiteral("区%1").arg(id)},
                       {u"operator"_s, op}, {u"queue_no"_s, 0},   {u"dial_points"_s, dialPoints(probeUrl)}};
}

// A zone with one carrier entry per code.
QJsonObject carrierZone(int id, const QList<int>& ops)
{
    // Here the carrier code and probe address sit in each isp_list entry instead of on the zone.
    // The addresses are empty, so these zones serve for tabs and cards, not for measuring.
    QJsonArray isp;
    for (int op : ops)
        isp.append(QJsonObject{{u"operator"_s, op}, {u"dial_points"_s, dialPoints(QString())}});
    return QJsonObject{{u"zone_id"_s, id},
                       {u"scene_type"_s, 1},
                       {u"name"_s, QStringLiteral("区%1").arg(id)},
                       {u"queue_no"_s, 0},
                       {u"isp_list"_s, isp}};
}

// Wraps the zones in a single group and runs them through the real splitZones(), so the page gets
// lists built by the program's own rules. An empty array gives a group without zones.
RegionRules::ZoneLists listsOf(const QJsonArray& zones)
{
    return RegionRules::splitZones(
        QJsonObject{{u"zone_group"_s, QJsonArray{QJsonObject{{u"type"_s, 0}, {u"zone_list"_s, zones}}}}});
}

// Returns the first visible button with exactly this text, or null. The result goes straight into
// a mouse click, so callers make sure beforehand that the button is there. isVisible() also needs
// the window to be shown.
QPushButton* buttonWithText(QWidget* root, const QString& text)
{
    for (QPushButton* button : root->findChildren<QPushButton*>()) {
        if (button->text() == text && button->isVisible())
            return button;
    }
    return nullptr;
}

// The names come in the order in which the widgets are found, and the tests compare that order
// too.
QStringList visibleTabs(Region* region)
{
    QStringList tabs;
    for (QPushButton* tab : region->findChild<CarrierTabs*>()->findChildren<QPushButton*>()) {
        if (tab->isVisibleTo(region))
            tabs << tab->text();
    }
    return tabs;
}

// Reads the grid's current cards, so the result changes with the selected tab.
QStringList cardAliases(Region* region)
{
    QStringList aliases;
    for (ZoneCard* card : region->zoneGrid()->cards())
        aliases << card->alias();
    return aliases;
}

bool labelShown(QWidget* root, const QString& text)
{
    for (QLabel* label : root->findChildren<QLabel*>()) {
        if (label->text() == text && label->isVisibleTo(root))
            return true;
    }
    return false;
}

// A zone page on a state of the test's own, without any loading.
struct PageOnState {
    // Declared before window and so destroyed after it: the page, a child of the window, never
    // outlives the model it points to. The constructor also needs it for the user record.
    HomeModel home{HomeCallbacks{}, QJsonObject{{u"coin"_s, 10}, {u"duration"_s, 10}}};
    QWidget window;
    RegionModel* state = nullptr;
    Region* region = nullptr;

    // The probe timeout is adjustable because the tests need both extremes: long enough never to
    // expire during a test, or short enough to wait out.
    explicit PageOnState(int probeTimeoutMs = LatencyProbe::timeoutMs)
    {
        window.resize(1200, 700);
        // Scene type 1 matches the zones made by the helpers above.
        state = new RegionModel(QJsonObject{{u"scene_type"_s, 1}, {u"zone_id"_s, 0}}, home.userRecord(), nullptr,
                                probeTimeoutMs);
        region = new Region(&window, &home, state);
        region->setGeometry(window.rect());
        window.show();
    }
};

} // namespace

// Rounds, tabs and cards of the zone page against the simulator's echo
// endpoints and hand-made zone lists.
class RegionPageTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        // A skip in initTestCase() skips the whole class, so a build without the simulator does
        // not report failures.
        if (!SimProcess::available())
            QSKIP("korvi-sim is not built");
        QVERIFY(m_sim.start({u"--quiet"_s}));
    }

    // Runs before every data row as well. The echo modes live in the shared simulator, and without
    // the reset a zone made silent by one row would stay silent in the next.
    void init() { m_sim.admin(u"reset"_s, {}); }

    // One probe that never answers keeps the round open, with the re-measure
    // button disabled, while the others have measured; a click on it then
    // starts nothing. The silent one comes first: probes run side by side,
    // so it holds up nobody.
    void roundInProgressWhileOneProbeUnanswered()
    {
        // The mode is set before the zone lists are handed over, since setting them starts the
        // probes.
        m_sim.admin(u"echo"_s, {{u"zone_id"_s, 301}, {u"operator"_s, 1}, {u"mode"_s, u"silent"_s}});
        // A timeout of 60 s lies far beyond the 10 s wait below, so the silent probe cannot expire
        // and end the round early.
        PageOnState page(60000);
        page.state->setZoneLists(listsOf(
            {plainZone(301, 1, echo(301, 1)), plainZone(101, 1, echo(101, 1)), plainZone(102, 1, echo(102, 1))}));
        QTRY_VERIFY_WITH_TIMEOUT(measured(page.state->delayOf(u"101-1"_s)) && measured(page.state->delayOf(u"102-1"_s)),
                                 10000);
        QCOMPARE(page.state->delayOf(u"301-1"_s), pendingDelay);
        QVERIFY(page.state->measuring());
        QCOMPARE(page.region->remeasureButton()->text(), u"测速中..."_s);
        QVERIFY(!page.region->remeasureButton()->isEnabled());

        // Created only after the other two zones have measured, so it counts nothing but the
        // effect of the speedTest() call.
        QSignalSpy changed(page.state, &RegionModel::changed);
        page.state->speedTest(); // what the button would run, were it enabled
        QCOMPARE(changed.count(), 0);
        // A restarted round would have put this zone back to pending, so a value that is still
        // measured confirms that the call did nothing.
        QVERIFY(measured(page.state->delayOf(u"101-1"_s)));
    }

    // A round ends once every probe has answered or ended, whatever the echo
    // does; then the button measures again.
    void roundEndsWhenEveryProbeSettles_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<bool>("withAddress");
        QTest::addColumn<int>("lastDelay"); // -1: a measured delay
        QTest::newRow("answers") << u"echo"_s << true << -1;
        // A probe that gets no answer within the timeout and one that is refused both end as
        // unmeasured, while the two rows below stay at the pending value.
        QTest::newRow("never answers") << u"silent"_s << true << int(unmeasuredDelay);
        QTest::newRow("refuses") << u"refuse"_s << true << int(unmeasuredDelay);
        // It ends without an answer and keeps its pending value.
        QTest::newRow("goes quiet after the first echo") << u"first"_s << true << int(pendingDelay);
        // Without an address the echo mode plays no part. The zone must not keep the round open,
        // although its value stays pending.
        QTest::newRow("no probe address") << u"echo"_s << false << int(pendingDelay);
    }
    void roundEndsWhenEveryProbeSettles()
    {
        QFETCH(QString, mode);
        QFETCH(bool, withAddress);
        QFETCH(int, lastDelay);
        // Only zone 301 gets the mode. Zone 101 keeps answering and serves as the control that has
        // to measure in every row.
        m_sim.admin(u"echo"_s, {{u"zone_id"_s, 301}, {u"operator"_s, 1}, {u"mode"_s, mode}});
        // Long enough for every echo of a loaded machine, short enough to wait out.
        PageOnState page(2000);
        page.state->setZoneLists(
            listsOf({plainZone(101, 1, echo(101, 1)), plainZone(301, 1, withAddress ? echo(301, 1) : QString())}));
        QTRY_VERIFY_WITH_TIMEOUT(!page.state->measuring(), 10000);
        QVERIFY(measured(page.state->delayOf(u"101-1"_s)));
        // A real delay varies from run to run, so -1 asks only for some measured value, while the
        // other rows expect an exact one.
        if (lastDelay < 0)
            QVERIFY(measured(page.state->delayOf(u"301-1"_s)));
        else
            QCOMPARE(page.state->delayOf(u"301-1"_s), lastDelay);
        QVERIFY(page.region->remeasureButton()->isEnabled());
        QCOMPARE(page.region->remeasureButton()->text(), u"重新测速"_s);

        QTest::mouseClick(page.region->remeasureButton(), Qt::LeftButton);
        // Checked right after the click, so the old value has to be reset to pending at once and
        // not when the first new answer arrives.
        QCOMPARE(page.state->delayOf(u"101-1"_s), pendingDelay);
        QTRY_VERIFY_WITH_TIMEOUT(!page.state->measuring(), 10000);
    }

    // Tabs show the carriers that have zones; a zone with two carrier entries
    // has a card under each, keyed by its own alias.
    void carrierTabsFromZoneList_data()
    {
        QTest::addColumn<QJsonArray>("zones");
        QTest::addColumn<QStringList>("tabs");
        QTest::addColumn<QString>("clickedTab");
        QTest::addColumn<QStringList>("cards");
        // The codes arrive as 1, 3, 2, but the tabs follow the carrier order 1, 2, 3. Under the
        // tab for code 3 only "7-3" appears: zone 7's other entry and zone 8 belong to other tabs.
        QTest::newRow("two-carrier zone beside a plain one")
            << QJsonArray{carrierZone(7, {1, 3}), plainZone(8, 2, QString())}
            << QStringList{u"电信区"_s, u"移动区"_s, u"联通区"_s} << u"联通区"_s << QStringList{u"7-3"_s};
        QTest::newRow("two-carrier zone alone")
            << QJsonArray{carrierZone(7, {1, 3})} << QStringList{u"电信区"_s, u"联通区"_s} << u"电信区"_s
            << QStringList{u"7-1"_s};
        // Code 9 belongs to no known carrier, so zone 7 keeps one card, "7-3", and no extra tab
        // appears.
        QTest::newRow("entries of unknown carriers are dropped")
            << QJsonArray{carrierZone(7, {3, 9}), plainZone(8, 3, QString())} << QStringList{u"联通区"_s} << u"联通区"_s
            << QStringList{u"7-3"_s, u"8-3"_s};
    }
    void carrierTabsFromZoneList()
    {
        QFETCH(QJsonArray, zones);
        QFETCH(QStringList, tabs);
        QFETCH(QString, clickedTab);
        QFETCH(QStringList, cards);
        PageOnState page;
        page.state->setZoneLists(listsOf(zones));
        // Comes before the click on purpose: once the tabs match, the lookup of the clicked tab
        // cannot return null.
        QCOMPARE(visibleTabs(page.region), tabs);
        QTest::mouseClick(buttonWithText(page.region, clickedTab), Qt::LeftButton);
        QCOMPARE(cardAliases(page.region), cards);
        QVERIFY(!labelShown(page.region, u"暂无区服"_s));
    }

    // A scene without zones: no tabs, "暂无区服" and the recommendations
    // still being worked out; "确定" cannot be used.
    void sceneWithoutZones()
    {
        PageOnState page;
        page.state->setZoneLists(listsOf({}));
        QVERIFY(visibleTabs(page.region).isEmpty());
        QVERIFY(labelShown(page.region, u"暂无区服"_s));
        QVERIFY(labelShown(page.region, u"推荐区服计算中..."_s));
        QVERIFY(!page.region->confirmButton()->isEnabled());
    }

private:
    // The zone and carrier in the path are the same pair that the admin call "echo" takes, which
    // is how a test changes the behaviour of a single endpoint.
    QString echo(int zone, int op) const
    {
        return QStringLiteral("ws://127.0.0.1:%1/echo/%2/%3").arg(m_sim.echo()).arg(zone).arg(op);
    }
    // Pending and unmeasured are special values within the same integer range as real delays, so
    // both have to be excluded by name.
    static bool measured(int delay) { return delay >= 0 && delay != pendingDelay && delay != unmeasuredDelay; }

    SimProcess m_sim;
};

namespace {

// A logged-in user with a main frame model whose zone popup is shown for
// scene 1, as the home page opens it.
struct LoggedInFrame {
    // Declared first and so destroyed last: the controller, the home model and the window are gone
    // before the world they run in.
    RootWorld world;
    std::unique_ptr<RootController> root;
    std::unique_ptr<HomeModel> home;
    qint64 uid = 0;
    QStringList rootMethods;
    QWidget window;

    // Reports failure by returning false, because QVERIFY returns without a value and cannot be
    // used in a function that returns bool. The caller wraps the call in QVERIFY.
    bool logIn(const QJsonObject& userChanges)
    {
        if (!world.ready)
            return false;
        root = world.makeController();
        root->start();
        // The login code has to be there before it can be scanned, so this wait comes before
        // scan().
        if (!QTest::qWaitFor([] { return !GlobalNotify::instance().wxQrcode().isEmpty(); }, 5000))
            return false;
        uid = world.scan(u"13600000077"_s);
        if (!QTest::qWaitFor([] { return loggedIn(); }, 5000))
            return false;
        QJsonObject changes = userChanges;
        // The uid is known only after the scan. It is added to a copy of the row's changes and
        // tells the simulator which user to alter.
        changes.insert(u"uid"_s, uid);
        world.sim.admin(u"users"_s, changes);
        HomeCallbacks callbacks;
        callbacks.toMethod = [this](MethodName name, const QJsonValue&) { rootMethods << MethodNames::text(name); };
        // The user is altered only after the login, so root's record may still hold the earlier
        // values. The test therefore waits until the page has fetched its own record.
        home = std::make_unique<HomeModel>(callbacks, root->userRecord());
        // Marks the region popup as shown without creating the page; the test creates the Region
        // itself. The later checks on whether the popup closed rely on this.
        home->navigation()->setPageFn(u"region"_s, QJsonObject{{u"scene_type"_s, 1}, {u"zone_id"_s, 0}});
        window.resize(1200, 700);
        window.show();
        return true;
    }
};

} // namespace

// What "确定" leads to, against the simulator with a logged-in user.
class RegionSureTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Runs after every data row, failed ones included, so that the next login starts from reset
    // singletons.
    void cleanup() { SharedSingletons::reset(); }

    void surefnOutcome_data()
    {
        QTest::addColumn<QJsonObject>("userChanges");
        QTest::addColumn<bool>("holdElsewhere");
        QTest::addColumn<QString>("alias");
        QTest::addColumn<QString>("billing");
        QTest::addColumn<QString>("outcome");
        // A user with nothing to stop an application. Each refusal row spoils just one thing, such
        // as the coins or the verification, so the outcome can be traced to that one cause.
        const QJsonObject ready{
            {u"is_real_name"_s, 1}, {u"wx_openid"_s, u"wx-region"_s}, {u"coin"_s, 50}, {u"duration"_s, 60}};
        QJsonObject noCoins = ready;
        noCoins.insert(u"coin"_s, 0);
        QJsonObject notVerified = ready;
        notVerified.insert(u"is_real_name"_s, 0);
        QTest::newRow("free zone: applied") << ready << false << u"101-1"_s << u"时长卡"_s << u"applied"_s;
        QTest::newRow("free zone by coins: applied") << ready << false << u"101-1"_s << u"金币"_s << u"applied"_s;
        QTest::newRow("page closed while applying: still handed back")
            << ready << false << u"101-1"_s << u"金币"_s << u"closed"_s;
        QTest::newRow("zone with a queue: wait, then applied")
            << ready << false << u"102-1"_s << u"时长卡"_s << u"wait"_s;
        QTest::newRow("no coins for coin billing") << noCoins << false << u"101-1"_s << u"金币"_s << u"nocoin"_s;
        QTest::newRow("held elsewhere") << ready << true << u"101-1"_s << u"时长卡"_s << u"noapply"_s;
        QTest::newRow("not verified") << notVerified << false << u"101-1"_s << u"时长卡"_s << u"identity"_s;
    }
    void surefnOutcome()
    {
        QFETCH(QJsonObject, userChanges);
        QFETCH(bool, holdElsewhere);
        QFETCH(QString, alias);
        QFETCH(QString, billing);
        QFETCH(QString, outcome);
        LoggedInFrame frame;
        QVERIFY(frame.logIn(userChanges));
        // The hold is placed before the page exists, so it is already in force when the page loads
        // its record. It is in zone 301, while the row applies for 101.
        if (holdElsewhere) {
            frame.world.sim.admin(
                u"resource"_s, {{u"uid"_s, frame.uid}, {u"action"_s, u"hold"_s}, {u"state"_s, 2}, {u"zone_id"_s, 301}});
        }
        QSignalSpy curRegion(frame.home.get(), &HomeModel::curRegionRequested);
        auto* region = new Region(&frame.window, frame.home.get());
        region->setGeometry(frame.window.rect());
        region->show();
        // The page loads its zones by itself here, so the card has to be waited for. Without this,
        // the click loop below could find no match and silently click nothing.
        QTRY_VERIFY_WITH_TIMEOUT(cardAliases(region).contains(alias), 10000);
        // The page's own record has arrived.
        QTRY_COMPARE_WITH_TIMEOUT(region->state()->user().value(u"uid"_s).toInteger(), frame.uid, 10000);
        for (ZoneCard* card : region->zoneGrid()->cards()) {
            if (card->alias() == alias)
                QTest::mouseClick(card, Qt::LeftButton);
        }
        for (QRadioButton* radio : region->findChildren<QRadioButton*>()) {
            if (radio->text() == billing)
                QTest::mouseClick(radio, Qt::LeftButton);
        }
        // The delay has to be armed before the confirm click. It holds up one applyresource call
        // by 1000 ms, which leaves time to close the page before the answer.
        if (outcome == u"closed"_s) {
            const QJsonObject slow{
                {u"path"_s, u"applyresource"_s}, {u"kind"_s, u"delay"_s}, {u"delay_ms"_s, 1000}, {u"count"_s, 1}};
            frame.world.sim.admin(u"fault"_s, slow);
        }
        QTest::mouseClick(region->confirmButton(), Qt::LeftButton);

        // Turns null by itself if the page is deleted, which makes the last check of this function
        // possible without touching a dangling pointer.
        const QPointer<Region> page(region);
        if (outcome == u"closed"_s) {
            // The user closes the zone page while the application is under way.
            // The slowed application has reached the service (its switch is used up).
            QTRY_VERIFY_WITH_TIMEOUT(frame.world.sim.adminGet(u"fault"_s).value(u"faults"_s).toArray().isEmpty(),
                                     10000);
            // The page is deleted while its application is still unanswered. The result still has
            // to arrive through the home model, exactly once, so handing it back must not depend
            // on the page being alive.
            frame.home->navigation()->hidePopup(Popup::region);
            delete region;
            QTRY_COMPARE_WITH_TIMEOUT(curRegion.count(), 1, 10000);
            // The spy stores the signal's argument as a QVariant holding a QJsonValue, so it has
            // to be unwrapped in two steps to reach the object.
            const QJsonObject chosen = qvariant_cast<QJsonValue>(curRegion.first().first()).toObject();
            QCOMPARE(chosen.value(u"zone_id_alias"_s).toString(), alias);
            QCOMPARE(chosen.value(u"use_type"_s).toString(), u"0"_s);
            return;
        }
        if (outcome == u"applied"_s || outcome == u"wait"_s) {
            if (outcome == u"wait"_s) {
                QTRY_VERIFY_WITH_TIMEOUT(frame.window.findChild<WaitDialog*>(), 10000);
                // Nothing is applied for before the confirmation.
                QCOMPARE(frame.root->userRecord().value(u"res_state"_s).toInteger(), 0);
                QVERIFY(frame.home->navigation()->isShown(Popup::region));
                QTest::mouseClick(buttonWithText(frame.window.findChild<WaitDialog*>(), u"立即进入"_s), Qt::LeftButton);
            }
            // A closed popup is the sign that the application went through, for a free zone as
            // well as after the wait dialog.
            QTRY_VERIFY_WITH_TIMEOUT(!frame.home->navigation()->isShown(Popup::region), 10000);
            QCOMPARE(curRegion.count(), 1);
            const QJsonObject chosen = qvariant_cast<QJsonValue>(curRegion.first().first()).toObject();
            QCOMPARE(chosen.value(u"zone_id_alias"_s).toString(), alias);
            QCOMPARE(chosen.value(u"scene_type"_s).toInteger(), 1);
            // The card takes the billing mode the application was made with.
            QCOMPARE(chosen.value(u"use_type"_s).toString(), billing == u"金币"_s ? u"0"_s : u"1"_s);
            QVERIFY(frame.rootMethods.contains(u"getUserInfo"_s));
            // The alias starts with the zone id, so "102-1" gives 102. The callback only notes
            // getUserInfo and does not pass it on, so root has to pick up the new zone by itself.
            QTRY_COMPARE_WITH_TIMEOUT(frame.root->userRecord().value(u"zone_id"_s).toInteger(),
                                      alias.section(u'-', 0, 0).toLongLong(), 10000);
            return;
        }
        // The last branch covers the user who is not verified. That outcome is a popup of the
        // navigation, not a dialog to be found below the window.
        if (outcome == u"nocoin"_s)
            QTRY_VERIFY_WITH_TIMEOUT(frame.window.findChild<NoCoinDialog*>(), 10000);
        else if (outcome == u"noapply"_s)
            QTRY_VERIFY_WITH_TIMEOUT(frame.window.findChild<NoApplyDialog*>(), 10000);
        else
            QTRY_VERIFY_WITH_TIMEOUT(frame.home->navigation()->isShown(Popup::identity), 10000);
        // Nothing was applied for and the page stays.
        QVERIFY(frame.home->navigation()->isShown(Popup::region));
        // No region may be handed back after a refusal, and the page object itself has to be still
        // alive.
        QCOMPARE(curRegion.count(), 0);
        QVERIFY(page);
    }
};

HALVANE_TEST(RegionPageTest);
// Both classes carry Q_OBJECT and are defined in this source file, so the moc output is included
// after the second one.
HALVANE_TEST(RegionSureTest);

#include "tst_region.moc"
