/*
 * Drives the home page's own widgets against a stub HTTP server and checks what the user would see
 * and what the page asks of its surroundings. Most tests build a PageWorld from a user record: the
 * page gets its scenes and zones ready-made, button clicks lead to stubbed requests, and the
 * callbacks record what would otherwise reach the frame, the kill and the launch. The shared
 * singletons outlive a single page, so they are reset after each data row. Tests that start,
 * launch or release wait for the throttle before they build the page. Results that arrive by the
 * event loop are polled, while a result that must stay away is checked after a fixed wait.
 */
#include "core/state/shop_offer.h"
#include "test_registry.h"

#include "api_answers.h"
#include "end_dialog_rows.h"
#include "home_start_rows.h"
#include "stub_http_server.h"
#include "text_contrast.h"
#include "throttle_wait.h"

#include "core/state/event_bus.h"
#include "core/state/global_notify.h"
#include "core/state/preference_keys.h"
#include "core/state/preference_store.h"
#include "ui/flow/logout_dialog.h"
#include "ui/flow/no_apply_dialog.h"
#include "ui/flow/no_coin_dialog.h"
#include "ui/flow/no_zone_dialog.h"
#include "ui/home/home_model.h"
#include "ui/home/home_navigation.h"
#include "ui/home/launch_schedule.h"
#include "ui/scenes/banner_carousel.h"
#include "ui/scenes/fee_popup.h"
#include "ui/scenes/home_page.h"
#include "ui/scenes/home_page_state.h"
#include "ui/scenes/scene_board.h"
#include "ui/scenes/scene_card.h"
#include "ui/scenes/scene_flow_actions.h"
#include "ui/widgets/global_toast.h"

#include <QJsonDocument>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Builds the user record both for the page and for stubbed getuserinfo answers. With the defaults
// the card bills by time card; a duration of 0 moves it to coins. The use_time of 3725 seconds is
// 1 hour, 2 minutes and 5 seconds, and the in-use badge expects it as 01小时02分钟, with the seconds
// dropped.
QJsonObject user(int state, int zone, int coin = 100, int duration = 30)
{
    return QJsonObject{{u"uid"_s, 7},           {u"coin"_s, coin},        {u"duration"_s, duration},
                       {u"res_state"_s, state}, {u"zone_id"_s, zone},     {u"is_real_name"_s, 1},
                       {u"use_time"_s, 3725},   {u"wx_openid"_s, u"wx"_s}};
}

// Takes the map by value, so the caller's object stays as it was. A key that is already there is
// replaced, which is how billingRow() sets the duration to 0.
QJsonObject withField(QJsonObject map, const QString& key, const QJsonValue& value)
{
    map.insert(key, value);
    return map;
}

// The scene types double as card keys: PageWorld::card() turns the number into the string the
// board looks up, so type 2 is found as "2".
QJsonArray scenes()
{
    return QJsonArray{QJsonObject{{u"scene_type"_s, 1}, {u"scene_name"_s, u"云游戏大厅"_s}},
                      QJsonObject{{u"scene_type"_s, 2}, {u"scene_name"_s, u"设计工作站"_s}}};
}

// The price in coins a minute is the rule value divided by the rule unit: 120 over 60 is 2 coins.
// Both are parameters so that billingRow() can try prices that do not divide normally.
QJsonObject zone(int id, int sceneType, int value, int unit)
{
    return QJsonObject{{u"zone_id"_s, id}, {u"scene_type"_s, sceneType}, {u"name"_s, u"华东一区"_s}, {u"operator"_s, 1},
                       {u"queue_no"_s, 0}, {u"pay_rule_value"_s, value}, {u"pay_rule_unit"_s, unit}};
}

// Only the zone of scene 1 takes the given price; the zone of scene 2 stays at 2 over 1 whatever
// the caller passes. Both zones sit in one group, since the page reads the list by group and the
// scene is named in each zone.
QJsonObject zones(int value = 120, int unit = 60)
{
    const QJsonArray list{zone(101, 1, value, unit), zone(201, 2, 2, 1)};
    return QJsonObject{{u"zone_group"_s, QJsonArray{QJsonObject{{u"type"_s, 0}, {u"zone_list"_s, list}}}}};
}

// A home page on a stub server, loaded with two scenes (zone 101 in scene 1,
// zone 201 in scene 2); what it asks of the frame's root is recorded.
struct PageWorld {
    // Members are destroyed in reverse order, so the server, declared first, outlives the window
    // with its page and model, and the StubWorld that was given its address.
    StubHttpServer server;
    std::unique_ptr<StubWorld> world;
    std::unique_ptr<QWidget> window;
    QStringList toMethods;
    QStringList kills;
    QList<QJsonObject> launches;
    HomeModel* model = nullptr;
    HomePage* page = nullptr;

    // The record goes to both the model and the page state, so the two start out agreeing. An
    // empty zone group can be passed as zoneList to get cards without a zone.
    explicit PageWorld(const QJsonObject& record, const QString& showShop = u"1"_s,
                       const QJsonObject& zoneList = zones())
    {
        world = std::make_unique<StubWorld>(server.url());
        PreferenceStore::instance().setValue(PrefKey::net_type, u"1"_s);
        window = std::make_unique<QWidget>();
        window->resize(1200, 700);
        window->show();
        // Toasts are put into this window, which is what lets toasts() find them among its
        // children.
        GlobalToast::setHost(window.get());
        HomeCallbacks callbacks;
        // Only the method's name is kept and its argument is dropped, so tests can tell that the
        // frame was asked for getUserInfo but not with what value.
        callbacks.toMethod = [this](MethodName name, const QJsonValue&) { toMethods << MethodNames::text(name); };
        callbacks.killFlow = [this](const QString& reason) { kills << reason; };
        callbacks.launchFlow = [this](QJsonObject answer) { launches << answer; };
        // Requests for a shared dialog end here without a trace; outcome() sees only the dialogs
        // that are created inside the window.
        callbacks.openSharedDialog = [](SharedDialog, DialogFrame*) {};
        model = new HomeModel(callbacks, record, window.get());
        auto* state = new HomePageState(record);
        // The state is filled before the page is built on it, so the cards come from these
        // fixtures and a test's request counts are not mixed with a load of scenes and zones.
        state->showLoaded(scenes(), zoneList, ShopOffer::offered(showShop));
        page = new HomePage(window.get(), model, state);
        page->setGeometry(276, 0, 924, 700);
        page->show();
        // The helpers below dereference the card they look up, so both cards must be on the board
        // before a test goes on.
        QTRY_COMPARE(page->board()->cards().size(), 2);
    }
    // Runs before the members are destroyed, so the toast code lets go of the window while it
    // still exists.
    ~PageWorld() { GlobalToast::setHost(nullptr); }

    SceneCard* card(int sceneType) const { return page->board()->card(QString::number(sceneType)); }
    QPushButton* button(int sceneType, const QString& name) const
    {
        return card(sceneType)->findChild<QPushButton*>(name);
    }
    QString label(int sceneType, const QString& name) const
    {
        return card(sceneType)->findChild<QLabel*>(name)->text();
    }
    // Collects the texts of the toasts that exist at this moment. A toast that has already been
    // removed is not listed, so tests call this soon after the event or poll it.
    QStringList toasts() const
    {
        QStringList texts;
        for (const QLabel* toast : window->findChildren<QLabel*>(u"globalToast"_s))
            texts << toast->text();
        return texts;
    }

    // What a start led to, as the user would notice it.
    QString outcome() const
    {
        // The order decides when several signs are present: a popup or dialog wins over requests,
        // and an application wins over a launch query. A start that applied and then queried the
        // machine therefore still reads as "apply". Requests are counted since the server was
        // made, so a PageWorld serves one start only.
        if (model->navigation()->isShown(Popup::identity))
            return u"identity"_s;
        if (window->findChild<NoZoneDialog*>())
            return u"noZone"_s;
        // The dialog's text is part of the outcome, so a row also fails when the right dialog
        // opens with the wrong message.
        if (const auto* dialog = window->findChild<NoCoinDialog*>())
            return u"noCoin:"_s + dialog->findChild<QLabel*>(u"text"_s)->text();
        if (window->findChild<NoApplyDialog*>())
            return u"noApply"_s;
        if (server.count(apiPath(u"applyresource"_s)) > 0)
            return u"apply"_s;
        if (server.count(apiPath(u"queryresource"_s)) > 0)
            return u"launch"_s;
        return u"nothing"_s;
    }
};

// An answer that is complete enough for a launch. The address is the part that matters: without it
// launchWithoutAddress() expects an error toast instead, and the flow id is what
// launchIsThrottled() finds again in the launch it recorded.
QJsonObject machine()
{
    return QJsonObject{
        {u"resource_ipv4_address"_s, u"10.0.0.8"_s}, {u"flow_id"_s, u"F-1"_s}, {u"port_info"_s, u"{}"_s}};
}

// What PageWorld::outcome() reads after a start the checks decided so.
QString outcomeOf(StartStep::Kind kind, const QString& message)
{
    // The message counts for the coin dialog alone. There is no default label, so a compiler that
    // checks switches over enums can point out a new kind that has no text here.
    switch (kind) {
    case StartStep::Kind::OpenIdentity:
        return u"identity"_s;
    case StartStep::Kind::NoZoneDialog:
        return u"noZone"_s;
    case StartStep::Kind::NoCoinDialog:
        return u"noCoin:"_s + message;
    case StartStep::Kind::NoApplyDialog:
        return u"noApply"_s;
    case StartStep::Kind::Apply:
        return u"apply"_s;
    case StartStep::Kind::Launch:
        return u"launch"_s;
    case StartStep::Kind::WaitDialog:
        return u"wait"_s;
    case StartStep::Kind::Nothing:
        break;
    }
    return u"nothing"_s;
}

} // namespace

// Qt Test pairs a slot with the one of the same name ending in _data and runs it once for each row
// that slot adds. The class is declared in a source file, so its moc output has to be included at
// the end.
class HomePageTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls this after every data row, also after a failed one. The PageWorld is local to
    // the test function and is gone by then, so no page is still using the singletons when they
    // are reset.
    void cleanup() { SharedSingletons::reset(); }

    // Two skins by two billing modes give four rows. Use type "0" is billing by coins and "1" is
    // the time card.
    void billingChipReadable_data()
    {
        QTest::addColumn<QString>("skin");
        QTest::addColumn<QString>("useType");
        for (const QString& skin : {u"DARK"_s, u"LIGHT"_s}) {
            QTest::newRow(qPrintable(skin + u" coins"_s)) << skin << u"0"_s;
            QTest::newRow(qPrintable(skin + u" time card"_s)) << skin << u"1"_s;
        }
    }
    // The billing mode's tinted label can be read on its card in both skins.
    void billingChipReadable()
    {
        QFETCH(QString, skin);
        QFETCH(QString, useType);
        // The skin is set before the card is built, so the card is styled with it from the start.
        GlobalNotify::instance().setThemeMode(skin);
        QWidget window;
        window.resize(SceneCard::cardWidth, SceneCard::cardHeight);
        auto* card = new SceneCard(&window, nullptr);
        // The charge map is keyed by the same use type as the entry, so the card finds 50 minutes
        // for whichever mode the row picks.
        card->setEntry(QJsonObject{{u"scene_type"_s, u"1"_s},
                                   {u"scene_name"_s, u"云游戏大厅"_s},
                                   {u"use_type"_s, useType},
                                   {u"charge_list_map"_s, QJsonObject{{useType, u"50"_s}}}},
                       user(0, 0));
        window.show();
        auto* chip = card->findChild<QLabel*>(u"billingMode"_s);
        QVERIFY(chip);
        QCOMPARE(chip->text(), useType == u"0"_s ? u"金币"_s : u"时长卡"_s);
        // The chip's rectangle is mapped to the window and only that part is grabbed, so the
        // contrast is measured on the label as painted over its card and not on a style sheet
        // value.
        const QRect box(chip->mapTo(&window, QPoint(0, 0)), chip->size());
        const double contrast = strongestTextContrast(window.grab(box).toImage());
        // On failure the message carries the measured ratio, so a value such as 3.62:1 shows how
        // far the colours are off.
        QVERIFY2(contrast >= 4.0, qPrintable(u"chip text contrast %1:1"_s.arg(contrast, 0, 'f', 2)));
    }

    // The zone column does not change the record, which holds zone 101 in all rows; 0 means that
    // the service lists no zones. An empty cancel or badge text means that the widget must be
    // hidden. State 3 expects the same card as a free machine.
    void cardPerState_data()
    {
        QTest::addColumn<int>("state");
        QTest::addColumn<int>("zone");
        QTest::addColumn<QString>("main");
        QTest::addColumn<bool>("dimmed");
        QTest::addColumn<QString>("cancel");
        QTest::addColumn<QString>("badge");
        QTest::newRow("free") << 0 << 101 << "立即进入" << false << ""
                              << "";
        QTest::newRow("applying") << 1 << 101 << "资源准备中" << true << "取消"
                                  << "";
        QTest::newRow("in use") << 2 << 101 << "重新连接" << false << "注销"
                                << "已使用 01小时02分钟";
        QTest::newRow("error") << 3 << 101 << "立即进入" << false << ""
                               << "";
        QTest::newRow("queue") << 4 << 101 << "排队中..." << true << "取消"
                               << "排队中...";
        QTest::newRow("applied") << 6 << 101 << "重新连接" << false << "注销"
                                 << "资源申请成功";
        QTest::newRow("no zone") << 0 << 0 << "选择区服" << false << ""
                                 << "";
    }
    // Each state's buttons and badge; only the held zone's scene shows the state.
    void cardPerState()
    {
        QFETCH(int, state);
        QFETCH(int, zone);
        QFETCH(QString, main);
        QFETCH(bool, dimmed);
        QFETCH(QString, cancel);
        QFETCH(QString, badge);
        const QJsonObject empty{{u"zone_group"_s, QJsonArray()}};
        PageWorld page(user(state, 101), u"1"_s, zone == 0 ? empty : zones());
        QPushButton* mainButton = page.button(1, u"mainButton"_s);
        QCOMPARE(mainButton->text(), main);
        // The dimmed look is recognised by its colour in the style sheet, so a change of that
        // colour in the card has to be made here too.
        QCOMPARE(mainButton->styleSheet().contains(u"#2d5096ff"_s), dimmed);
        // isVisibleTo() asks whether the button would show if its card did, so the result does not
        // depend on whether the window is really on screen.
        QCOMPARE(page.button(1, u"cancelButton"_s)->isVisibleTo(page.card(1)), !cancel.isEmpty());
        if (!cancel.isEmpty())
            QCOMPARE(page.button(1, u"cancelButton"_s)->text(), cancel);
        QLabel* badgeLabel = page.card(1)->findChild<QLabel*>(u"badge"_s);
        QCOMPARE(badgeLabel->isVisibleTo(page.card(1)), !badge.isEmpty());
        // With no badge expected, two empty strings are compared, because the hidden label may
        // still hold any text.
        QCOMPARE(badge.isEmpty() ? QString() : badgeLabel->text(), badge);
        // The other scene's zone is not the held one: it stays free.
        QCOMPARE(page.button(2, u"mainButton"_s)->text(), zone == 0 ? u"选择区服"_s : u"立即进入"_s);
        QVERIFY(!page.button(2, u"cancelButton"_s)->isVisibleTo(page.card(2)));
        QCOMPARE(page.label(1, u"zoneName"_s), zone == 0 ? u"-"_s : u"华东一区"_s);
    }

    // With 100 coins, 120 over 60 costs 2 a minute and buys 50 minutes. 1 over 2 counts as a price
    // of 0, which has no answer in minutes and shows "-". A unit of 0 must not be divided by; the
    // expected 100 minutes amount to one coin a minute.
    void billingRow_data()
    {
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("unit");
        QTest::addColumn<QString>("minutes");
        QTest::newRow("2 coins a minute") << 120 << 60 << "50";
        QTest::newRow("price 0") << 1 << 2 << "-";
        QTest::newRow("unit 0") << 5 << 0 << "100";
    }
    // 100 coins, billed by coins: the minutes the coins buy at the zone's price.
    void billingRow()
    {
        QFETCH(int, value);
        QFETCH(int, unit);
        QFETCH(QString, minutes);
        // The default duration of 30 would select the time card, so it is set to 0 to have the row
        // billed by coins.
        PageWorld page(withField(user(0, 0), u"duration"_s, 0), u"1"_s, zones(value, unit));
        QCOMPARE(page.label(1, u"billingMode"_s), u"金币"_s);
        QCOMPARE(page.label(1, u"billingMinutes"_s), minutes);
    }

    // The billing popup: the row opens it, an option changes the mode, and a
    // tap elsewhere closes it unless the pointer is over a billing row.
    void billingPopupAndTap()
    {
        PageWorld page(user(0, 0));
        QCOMPARE(page.label(1, u"billingMode"_s), u"时长卡"_s);
        QTest::mouseClick(page.button(1, u"billingRow"_s), Qt::LeftButton);
        QTRY_VERIFY(page.page->board()->feePopup(u"1"_s));
        FeePopup* popup = page.page->board()->feePopup(u"1"_s);
        const QList<QPushButton*> options = popup->findChildren<QPushButton*>(u"feeOption"_s);
        QCOMPARE(options.size(), 2);
        // The coins option comes first and the time card second. The second one is marked because
        // the record has time left.
        QVERIFY(options[1]->property("selected").toBool());
        QTest::mouseClick(options[0], Qt::LeftButton);
        // Choosing an option also closes the popup. It is looked up again by scene and not through
        // the old pointer, which may no longer be valid.
        QTRY_VERIFY(!page.page->board()->feePopup(u"1"_s));
        QCOMPARE(page.label(1, u"billingMode"_s), u"金币"_s);
        QCOMPARE(page.label(1, u"billingMinutes"_s), u"50"_s);

        page.page->state()->toggleFee(u"2"_s);
        QTRY_VERIFY(page.page->board()->feePopup(u"2"_s));
        // The hover flag stands in for a pointer over a billing row. While it is set the tap must
        // leave the popup open; once it is cleared the same tap closes it.
        page.page->state()->setFeeHover(true);
        EventBus::instance().publish(u"tap"_s, QVariant());
        // The popup is open already, so polling would pass at once. The pause gives a wrong,
        // delayed closing time to show.
        QTest::qWait(50);
        QVERIFY(page.page->board()->feePopup(u"2"_s));
        page.page->state()->setFeeHover(false);
        EventBus::instance().publish(u"tap"_s, QVariant());
        QTRY_VERIFY(!page.page->board()->feePopup(u"2"_s));
    }

    void startFlowOutcomes_data()
    {
        QTest::addColumn<QJsonObject>("record");
        QTest::addColumn<QJsonObject>("entry");
        QTest::addColumn<QString>("showShop");
        QTest::addColumn<QString>("outcome");
        // The rows are shared, and each carries the kind of step decided for its input.
        // outcomeOf() turns that kind into the text outcome() reads from the page, so the same
        // decision is checked here through the real widgets and requests.
        for (const HomeStartRow& row : homeStartRows()) {
            QJsonObject entry = QJsonDocument::fromJson(row.entry).object();
            // The entry is tied to scene 1, whose zone is 101; the application sent to the server
            // is checked for both numbers.
            entry.insert(u"scene_type"_s, 1);
            QTest::newRow(row.name) << QJsonDocument::fromJson(row.user).object() << entry << row.showShop
                                    << outcomeOf(row.kind, row.message);
        }
    }
    void startFlowOutcomes()
    {
        QFETCH(QJsonObject, record);
        QFETCH(QJsonObject, entry);
        QFETCH(QString, showShop);
        QFETCH(QString, outcome);
        // A start made by an earlier row could otherwise still hold this one back. The wait comes
        // first, before there is a page to act on.
        QVERIFY(waitForThrottle());
        PageWorld page(record, showShop);
        page.server.answerJson(apiPath(u"queryresource"_s), {stub_api::ok(machine())});
        page.page->actions()->startFlowFn(entry);
        // The outcome is "nothing" before the start has done anything, so polling for it would
        // prove nothing. A fixed wait comes first and the outcome is read once.
        if (outcome == u"nothing"_s) {
            QTest::qWait(300);
            QCOMPARE(page.outcome(), outcome);
            return;
        }
        QTRY_COMPARE(page.outcome(), outcome);
        if (outcome != u"apply"_s)
            return;
        const QJsonObject sent = page.server.jsonSentTo(apiPath(u"applyresource"_s)).first();
        QCOMPARE(sent.value(u"zone_id"_s).toInt(), 101);
        // The entry holds the use type as a string and the request as a number. A missing or empty
        // one converts to 0, which is the type for coins.
        QCOMPARE(sent.value(u"type"_s).toInt(), entry.value(u"use_type"_s).toString().toInt());
        QCOMPARE(sent.value(u"scene_type"_s).toInt(), 1);
        QTRY_VERIFY(page.toMethods.contains(u"getUserInfo"_s));
    }

    // Two presses on "重新连接" a second apart: one start_flow, one kill, one
    // launch after the kill.
    void launchIsThrottled()
    {
        QVERIFY(waitForThrottle());
        PageWorld page(user(2, 101));
        page.server.answerJson(apiPath(u"getuserinfo"_s), {stub_api::ok(user(2, 101))});
        page.server.answerJson(apiPath(u"queryresource"_s), {stub_api::ok(machine())});
        QPushButton* reconnect = page.button(1, u"mainButton"_s);
        QCOMPARE(reconnect->text(), u"重新连接"_s);
        QTest::mouseClick(reconnect, Qt::LeftButton);
        // The first press has had a second to get its answer by now, so the second press comes
        // while that launch is under way or still throttled, not merely as part of a double click.
        QTest::qWait(1000);
        QTest::mouseClick(reconnect, Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(page.launches.size(), 1, 5000);
        QCOMPARE(page.launches.first().value(u"flow_id"_s).toString(), u"F-1"_s);
        // Read after the launch was recorded, when both presses are over: a second start_flow
        // request would make this 2.
        QCOMPARE(page.server.count(apiPath(u"queryresource"_s)), 1);
        QCOMPARE(page.server.jsonSentTo(apiPath(u"queryresource"_s)).first().value(u"zone_id"_s).toInt(), 101);
        QCOMPARE(page.kills, QStringList{u"kill Fennimar.exe - homepage"_s});
        QVERIFY(page.toasts().contains(u"正在为您连接云电脑,请稍候"_s));
        QVERIFY(page.world->logText().contains(u"launchFlow-homepage"_s));
    }

    // No machine address: the error toast, nothing killed or started.
    void launchWithoutAddress()
    {
        QVERIFY(waitForThrottle());
        PageWorld page(user(6, 101));
        // The answer succeeds and has a flow id but no address, so the failure must come from the
        // page's own check and not from a refused request.
        page.server.answerJson(apiPath(u"queryresource"_s), {stub_api::ok(QJsonObject{{u"flow_id"_s, u"F-2"_s}})});
        page.page->actions()->launchFn();
        QTRY_VERIFY(page.toasts().contains(u"云电脑IP申请异常,请重新连接"_s));
        // Past the relaunch delay: still nothing started.
        QTest::qWait(1700);
        QVERIFY(page.kills.isEmpty());
        QVERIFY(page.launches.isEmpty());
    }

    void endDialogTexts_data()
    {
        QTest::addColumn<int>("state");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("text");
        for (const EndDialogRow& row : endDialogRows())
            QTest::newRow(row.name) << row.state << row.title << row.text;
    }
    // The cancel button opens the end dialog with the state's texts.
    void endDialogTexts()
    {
        QFETCH(int, state);
        QFETCH(QString, title);
        QFETCH(QString, text);
        PageWorld page(user(state, 101));
        // A free card shows no cancel button to click, so for state 0 the action is called
        // directly.
        if (state == 0)
            page.page->actions()->endFlowFn();
        else
            QTest::mouseClick(page.button(1, u"cancelButton"_s), Qt::LeftButton);
        // The dialog is looked up without polling: it has to be there as soon as the click or the
        // call returns.
        LogoutDialog* dialog = page.window->findChild<LogoutDialog*>();
        QVERIFY(dialog);
        QCOMPARE(dialog->findChild<QLabel*>(u"title"_s)->text(), title);
        QCOMPARE(dialog->findChild<QLabel*>(u"text"_s)->text(), text);
    }

    // Confirmed: the release's state goes into the card at once, and the frame
    // is asked for a fresh record.
    void endFlowReturnsTheCardToFree()
    {
        QVERIFY(waitForThrottle());
        PageWorld page(user(4, 101));
        page.server.answerJson(apiPath(u"releaseresource"_s), {stub_api::ok(QJsonObject{{u"res_state"_s, 0}})});
        QTest::mouseClick(page.button(1, u"cancelButton"_s), Qt::LeftButton);
        LogoutDialog* dialog = page.window->findChild<LogoutDialog*>();
        QVERIFY(dialog);
        QTest::mouseClick(dialog->findChild<QPushButton*>(u"confirm"_s), Qt::LeftButton);
        QTRY_COMPARE(page.button(1, u"mainButton"_s)->text(), u"立即进入"_s);
        QVERIFY(!page.button(1, u"cancelButton"_s)->isVisibleTo(page.card(1)));
        QCOMPARE(page.server.jsonSentTo(apiPath(u"releaseresource"_s)).first().value(u"zone_id"_s).toInt(), 101);
        // Not polled, so the frame must have been asked no later than the moment the card turned
        // free.
        QVERIFY(page.toMethods.contains(u"getUserInfo"_s));
    }

    // A refused release keeps the machine on its card with both buttons; a
    // release that did answer frees the card, but the frame's next record,
    // even the same as before, shows the machine again while it is held.
    void failedEndKeepsTheMachineOnItsCard()
    {
        QVERIFY(waitForThrottle());
        PageWorld page(user(2, 101));
        // The answers are used in turn: the first confirmation is refused and the second is
        // accepted.
        page.server.answerJson(apiPath(u"releaseresource"_s),
                               {stub_api::refusal(500), stub_api::ok(QJsonObject{{u"res_state"_s, 0}})});
        QTest::mouseClick(page.button(1, u"cancelButton"_s), Qt::LeftButton);
        // A finished release may delete the dialog. The guarded pointer turns null then, so the
        // check below fails cleanly if the dialog went away after the refusal instead of staying
        // open for another try.
        QPointer<LogoutDialog> dialog = page.window->findChild<LogoutDialog*>();
        QVERIFY(dialog);
        QTest::mouseClick(dialog->findChild<QPushButton*>(u"confirm"_s), Qt::LeftButton);
        QTRY_COMPARE(page.server.count(apiPath(u"releaseresource"_s)), 1);
        QTRY_VERIFY(dialog && !dialog->isReleasing());
        // The card should not change, which cannot be polled for; the short wait lets a late
        // update come through before the texts are read.
        QTest::qWait(100);
        QCOMPARE(page.button(1, u"mainButton"_s)->text(), u"重新连接"_s);
        QVERIFY(page.button(1, u"cancelButton"_s)->isVisibleTo(page.card(1)));
        QVERIFY(page.kills.isEmpty());
        QVERIFY(!page.toasts().contains(u"操作成功"_s));

        // The second confirmation follows soon after the first and would be held back by the
        // throttle without this wait.
        QVERIFY(waitForThrottle());
        QTest::mouseClick(dialog->findChild<QPushButton*>(u"confirm"_s), Qt::LeftButton);
        QTRY_COMPARE(page.button(1, u"mainButton"_s)->text(), u"立即进入"_s);
        // The service still holds it: the root's record, unchanged, repairs the card.
        page.model->setUserRecordFromRoot(user(2, 101));
        // The record equals the one the model was built with, so skipping records that bring no
        // change would leave the card wrongly free.
        QTRY_COMPARE(page.button(1, u"mainButton"_s)->text(), u"重新连接"_s);
        QVERIFY(page.button(1, u"cancelButton"_s)->isVisibleTo(page.card(1)));
    }

    // A double click on a card's main button, or clicks on two cards while
    // the first start waits for its answers: one start, one application.
    void mainButtonStartsOnce_data()
    {
        QTest::addColumn<bool>("otherCard");
        QTest::newRow("double click") << false;
        QTest::newRow("two cards") << true;
    }
    void mainButtonStartsOnce()
    {
        QFETCH(bool, otherCard);
        QVERIFY(waitForThrottle());
        PageWorld page(user(0, 0));
        page.server.answerJson(apiPath(u"getuserinfo"_s), {stub_api::ok(user(0, 0))});
        // The delayed answer keeps the first start waiting for 300 ms, so the second click falls
        // into that gap on either card.
        page.server.delay(apiPath(u"getuserinfo"_s), 300);
        QTest::mouseClick(page.button(1, u"mainButton"_s), Qt::LeftButton);
        QTest::mouseClick(page.button(otherCard ? 2 : 1, u"mainButton"_s), Qt::LeftButton);
        QTRY_COMPARE(page.server.count(apiPath(u"applyresource"_s)), 1);
        // The count is read again once the start is over and a little time has passed, to catch an
        // application that was queued behind the first one.
        QTRY_VERIFY(!page.page->actions()->isStarting());
        QTest::qWait(100);
        QCOMPARE(page.server.count(apiPath(u"applyresource"_s)), 1);
        QCOMPARE(page.server.count(apiPath(u"getuserinfo"_s)), 1);
        // Once the start is over, the button works again.
        QTest::mouseClick(page.button(2, u"mainButton"_s), Qt::LeftButton);
        QTRY_COMPARE(page.server.count(apiPath(u"applyresource"_s)), 2);
    }

    // A reconnect is on its way when the flow ends (the record turns free, or
    // the end is confirmed): no streaming client starts for the released
    // machine, whether start_flow had answered yet or not.
    void launchCancelledByTheEnd_data()
    {
        QTest::addColumn<bool>("whileAsking");
        QTest::addColumn<bool>("byRecord");
        QTest::newRow("record free while start_flow is asked") << true << true;
        QTest::newRow("record free during the delay") << false << true;
        QTest::newRow("ended while start_flow is asked") << true << false;
        QTest::newRow("ended during the delay") << false << false;
    }
    void launchCancelledByTheEnd()
    {
        QFETCH(bool, whileAsking);
        QFETCH(bool, byRecord);
        QVERIFY(waitForThrottle());
        PageWorld page(user(2, 101));
        page.server.answerJson(apiPath(u"queryresource"_s), {stub_api::ok(machine())});
        // The delay leaves 300 ms in which the request has reached the server but has no answer
        // yet; the whileAsking rows end the flow in that gap.
        page.server.delay(apiPath(u"queryresource"_s), 300);
        page.page->actions()->launchFn();
        QTRY_COMPARE(page.server.count(apiPath(u"queryresource"_s)), 1);
        // For the other rows the answer must have arrived and the launch must be waiting for its
        // delay before the flow is ended.
        if (!whileAsking)
            QTRY_VERIFY(page.model->launches()->pending());
        if (byRecord)
            page.model->setUserRecordFromRoot(user(0, 101));
        else
            page.model->flowEnded(u"test"_s);
        QVERIFY(!page.model->launches()->pending());
        // Past the answer and the relaunch delay: nothing started.
        QTest::qWait(2200);
        QVERIFY(page.launches.isEmpty());
        // The kill and the toast come with the answer, ahead of the delayed launch. Ending the
        // flow during the delay is too late to prevent them, so one kill is expected; ending it
        // while the request is open leaves none, even though the answer still arrives.
        QCOMPARE(page.kills.size(), whileAsking ? 0 : 1);
        QCOMPARE(page.toasts().contains(u"正在为您连接云电脑,请稍候"_s), !whileAsking);
    }

    // The zone row asks the frame for the zone page with the scene's entry.
    void zoneRowOpensTheZonePage()
    {
        PageWorld page(user(0, 0));
        QTest::mouseClick(page.button(2, u"zoneRow"_s), Qt::LeftButton);
        QCOMPARE(page.model->navigation()->isShown(Popup::region), true);
        // The record holds no zone, so 201 can only come from scene 2's own entry in the zone
        // list.
        QCOMPARE(page.model->navigation()->regionData().value(u"zone_id"_s).toInt(), 201);
    }

    void carousel_data()
    {
        QTest::addColumn<int>("banners");
        QTest::addColumn<bool>("turns");
        QTest::newRow("none") << 0 << false;
        QTest::newRow("one") << 1 << false;
        QTest::newRow("three") << 3 << true;
    }
    // Only more than one banner turns, and it loops.
    void carousel()
    {
        QFETCH(int, banners);
        QFETCH(bool, turns);
        PageWorld page(user(0, 0));
        BannerCarousel* carousel = page.page->carousel();
        carousel->setTurnInterval(20);
        QJsonArray items;
        for (int i = 0; i < banners; ++i)
            items.append(QJsonObject{{u"url"_s, QString()}});
        carousel->setBanners(items);
        QCOMPARE(carousel->isTurning(), turns);
        if (!turns)
            return;
        // Three banners have the indexes 0 to 2, so reaching 2 and then 0 shows the step from the
        // last back to the first. At 20 ms a turn a poll can miss an index, and the long time-out
        // leaves room for many rounds.
        QTRY_COMPARE_WITH_TIMEOUT(carousel->currentIndex(), 2, 10000);
        QTRY_COMPARE_WITH_TIMEOUT(carousel->currentIndex(), 0, 10000);
    }
};

HALVANE_TEST(HomePageTest);

#include "tst_home_page.moc"
