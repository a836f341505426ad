/*
 * Drives the payment popup through a real window and a local HTTP server, then checks what is on
 * screen and what the server received. A test queues its answers for the pay-code path first and
 * builds a PayWorld second, because that constructor opens the popup and with it the first
 * request. Replies arrive through the event loop, so results that depend on one are polled with
 * the QTRY macros, while plain checks cover what must already hold. Preferences and the browser
 * handler are process-wide, so the helpers set them anew for their own test.
 */
#include "test_registry.h"

#include "api_answers.h"
#include "qr_decode.h"
#include "stub_http_server.h"
#include "test_window.h"

#include "core/state/preference_keys.h"
#include "core/state/preference_store.h"
#include "ui/frame/home.h"
#include "ui/frame/popup_layers.h"
#include "ui/home/home_model.h"
#include "ui/home/home_navigation.h"
#include "ui/pay/charge_page.h"
#include "ui/pay/charge_page_state.h"
#include "ui/pay/pay_code_view.h"

#include <QDesktopServices>
#include <QJsonDocument>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QUrl>

#include <memory>

using namespace Qt::StringLiterals;
using stub_api::apiPath;

namespace {

const QString qrPath = apiPath(u"nativeprepay"_s);

QJsonObject codeAnswer(const QString& url)
{
    return stub_api::ok(QJsonObject{{u"wx_code_url"_s, url}, {u"order_id"_s, u"o-1"_s}});
}

// Prices are in hundredths: 990 shows as 9.9 and 1990 as 19.9. The id is a QJsonValue so that a
// row can pass a number or a text; expiryAndRenewal expects the default 11 back as sale_id.
QJsonObject storeItem(const QJsonValue& id = 11)
{
    return QJsonObject{{u"id"_s, id}, {u"type"_s, 2}, {u"price"_s, 990}, {u"origin_price"_s, 1990}};
}

// The main frame over a window with the payment popup opened for `item`, as
// the store opens it; the popup is made by the frame's registry.
struct PayWorld {
    explicit PayWorld(StubHttpServer& server, const QJsonObject& item = storeItem(), const QString& agreement = {})
        : stub(server.url())
    {
        // Written even when the agreement is empty, so an address that an earlier row left in the
        // shared store does not show up here.
        PreferenceStore::instance().setValue(PrefKey::bprotocol, agreement);
        window = test_window::makeActiveWindow();
        home = new Home(window.get(), HomeCallbacks{}, QJsonObject{{u"uid"_s, 1}});
        home->setGeometry(window->rect());
        home->show();
        home->model()->toRechargeFn(item);
    }

    ChargePage* page() const { return window->findChild<ChargePage*>(); }
    PayCodeView* code() const { return page() ? page()->codeView() : nullptr; }
    // Asks the navigation, not the widget tree: after a close this is false at once, while page()
    // may still find the widget until it is deleted.
    bool shown() const { return home->model()->navigation()->isShown(Popup::pay); }
    // What the shown code says, read back from its picture.
    QStringList codeTexts() const { return decodeQr(code()->picture()->pixmap().toImage()); }

    // Declared first, so it is built with the server's URL before the constructor body creates a
    // window, and is destroyed after the widgets.
    stub_api::StubWorld stub;
    std::unique_ptr<QWidget> window;
    Home* home = nullptr;
};

// Catches what the page opens in the browser.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    // The handler counts for the whole process and Qt calls it by name, so open() must remain a
    // slot of that name taking a QUrl.
    UrlCatcher() { QDesktopServices::setUrlHandler(u"https"_s, this, "open"); }
    ~UrlCatcher() override { QDesktopServices::unsetUrlHandler(u"https"_s); }
    QList<QUrl> opened;
public Q_SLOTS:
    void open(const QUrl& url) { opened << url; }
};

} // namespace

// The payment popup: its amounts, the code drawn from the service's URL, the
// states before the first code, the expiry and the renewal, the agreement
// link, and the close icon in every state.
class ChargePageTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void amounts_data()
    {
        QTest::addColumn<QJsonObject>("item");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("origin");
        QTest::addColumn<QString>("saving");
        // The saving is origin_price less price: 1990 - 990 = 1000, shown as ¥10 without trailing
        // zeros.
        QTest::newRow("discounted") << storeItem() << u"9.9"_s << u"原价 ¥19.9，已优惠 "_s << u"¥10"_s;
        QTest::newRow("no discount") << QJsonObject{{u"id"_s, 1}, {u"price"_s, 600}, {u"origin_price"_s, 600}} << u"6"_s
                                     << u"原价 ¥6，已优惠 "_s << u"¥0"_s;
        // Missing prices count as 0, so the labels still carry numbers.
        QTest::newRow("no prices") << QJsonObject{{u"id"_s, 1}} << u"0"_s << u"原价 ¥0，已优惠 "_s << u"¥0"_s;
    }
    void amounts()
    {
        QFETCH(QJsonObject, item);
        QFETCH(QString, amount);
        QFETCH(QString, origin);
        QFETCH(QString, saving);
        StubHttpServer server;
        // No pay-code answer is queued: the labels come from the item itself and are read right
        // after opening, without waiting for the server.
        PayWorld world(server, item);
        QVERIFY(world.page());
        QCOMPARE(world.page()->findChild<QLabel*>(u"payAmount"_s)->text(), amount);
        QCOMPARE(world.page()->findChild<QLabel*>(u"payOrigin"_s)->text(), origin);
        QCOMPARE(world.page()->findChild<QLabel*>(u"paySaving"_s)->text(), saving);
        QCOMPARE(world.page()->panel()->size(), ChargePage::panelSize);
    }

    // The item's id goes out as sale_id as it is; the picture says the URL.
    void codeReadsBackToUrl_data()
    {
        // Kept as JSON so that the comparison with sale_id also checks the type: the number 11 and
        // the text "11" are not equal.
        QTest::addColumn<QJsonValue>("id");
        QTest::addColumn<QString>("url");
        QTest::newRow("number id") << QJsonValue(11) << u"weixin://wxpay/bizpayurl?pr=Ab12Cd3"_s;
        // This URL has 28 + 120 + 4 = 152 characters. A longer text needs a denser code, which
        // must still be readable at the fixed picture size.
        QTest::newRow("text id, long URL")
            << QJsonValue(u"sku-9"_s) << QString(u"weixin://wxpay/bizpayurl?pr="_s + QString(120, u'x') + u"&n=1"_s);
    }
    void codeReadsBackToUrl()
    {
        QFETCH(QJsonValue, id);
        QFETCH(QString, url);
        StubHttpServer server;
        server.answerJson(qrPath, {codeAnswer(url)});
        PayWorld world(server, storeItem(id));
        QTRY_VERIFY(world.code() && world.code()->picture()->isVisible());
        QCOMPARE(world.codeTexts(), QStringList{url});
        QCOMPARE(world.code()->picture()->pixmap().size(), QSize(PayCodeView::codeSide, PayCodeView::codeSide));
        const QList<QJsonObject> sent = server.jsonSentTo(qrPath);
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent[0].value(u"sale_id"_s), id);
        QVERIFY(world.page()->state()->expiryRunning());
        QVERIFY(!world.code()->cover()->isVisible());
    }

    // Before the first code the box says it is being made; a failed first
    // request says so with "重新获取", which asks again.
    void failedFirstRequestAndRetry()
    {
        StubHttpServer server;
        // The refusal comes with HTTP status 200, so the page has to recognise the failure from
        // the body. The second answer serves the retry.
        server.answerInTurn(qrPath,
                            {{.status = 200, .body = QJsonDocument(stub_api::refusal(5001)).toJson()},
                             {.status = 200, .body = QJsonDocument(codeAnswer(u"weixin://pay/2"_s)).toJson()}});
        // Holding each answer back 300 ms keeps the waiting text on screen for the plain checks
        // after opening and again after the retry click.
        server.delays(qrPath, {300, 300});
        PayWorld world(server);
        QVERIFY(world.code());
        QVERIFY(world.code()->status()->isVisible());
        QCOMPARE(world.code()->status()->text(), u"正在生成支付二维码…"_s);
        QVERIFY(!world.code()->picture()->isVisible());

        QTRY_VERIFY(world.code()->retry()->isVisible());
        QCOMPARE(world.code()->findChild<QLabel*>(u"payCodeFailed"_s)->text(), u"支付二维码获取失败"_s);
        QCOMPARE(world.code()->retry()->text(), u"重新获取"_s);
        QVERIFY(!world.code()->status()->isVisible());
        QVERIFY2(!world.page()->state()->expiryRunning(), "a failed request starts no expiry");

        QTest::mouseClick(world.code()->retry(), Qt::LeftButton);
        QVERIFY(world.code()->status()->isVisible());
        QTRY_VERIFY(world.code()->picture()->isVisible());
        QCOMPARE(world.codeTexts(), QStringList{u"weixin://pay/2"_s});
        // One request for opening and one for the click: the page does not retry on its own.
        QCOMPARE(server.count(qrPath), 2);
    }

    // An expired code lies under the cover; a click asks again for the same
    // item, the cover stays until the answer, and goes only with a new code.
    void expiryAndRenewal_data()
    {
        QTest::addColumn<QJsonObject>("renewal");
        QTest::addColumn<bool>("coverAfter");
        QTest::addColumn<QString>("codeAfter");
        QTest::newRow("renewed") << codeAnswer(u"weixin://pay/2"_s) << false << u"weixin://pay/2"_s;
        QTest::newRow("renewal refused") << stub_api::refusal(5001) << true << u"weixin://pay/1"_s;
    }
    void expiryAndRenewal()
    {
        QFETCH(QJsonObject, renewal);
        QFETCH(bool, coverAfter);
        QFETCH(QString, codeAfter);
        StubHttpServer server;
        server.answerJson(qrPath, QList<QJsonObject>{codeAnswer(u"weixin://pay/1"_s), renewal});
        PayWorld world(server);
        // Pins the real lifetime of 180000 ms, three minutes, before the test shortens it to 100
        // ms. The expiry starts with the code, so the shorter time is set before the wait below
        // lets the first answer in.
        QCOMPARE(ChargePageState::expiryMs, 180000);
        world.page()->state()->setExpiryMs(100);
        QTRY_VERIFY(world.code()->picture()->isVisible());
        QTRY_VERIFY(world.code()->cover()->isVisible());
        QCOMPARE(world.codeTexts(), QStringList{u"weixin://pay/1"_s});
        QVERIFY(!world.page()->state()->expiryRunning());

        // Set after the first answer was served, so it slows the renewal and leaves room for both
        // clicks while that is pending.
        server.delay(qrPath, 300);
        QTest::mouseClick(world.code()->cover(), Qt::LeftButton);
        QVERIFY2(world.code()->cover()->isVisible(), "the cover stays while the renewal is on its way");
        // A second click meanwhile asks nothing more.
        QTest::mouseClick(world.code()->cover(), Qt::LeftButton);
        // Waits on the request and not on the cover, because after a refusal the cover stays as it
        // was and gives nothing to wait for.
        QTRY_VERIFY(!world.page()->state()->code().requesting());
        QCOMPARE(server.count(qrPath), 2);
        // value(1) yields an empty object when there is no second request, so the comparison fails
        // instead of reading past the list.
        QCOMPARE(server.jsonSentTo(qrPath).value(1).value(u"sale_id"_s), QJsonValue(11));
        QCOMPARE(world.code()->cover()->isVisible(), coverAfter);
        QCOMPARE(world.codeTexts(), QStringList{codeAfter});
    }

    // The close icon and Escape close the popup whatever the code's state,
    // and the expiry goes with it.
    void closeInEveryState_data()
    {
        QTest::addColumn<QString>("state");
        QTest::addColumn<bool>("escape");
        for (const QString& state : {u"making"_s, u"failed"_s, u"valid"_s, u"expired"_s}) {
            QTest::newRow(qPrintable(QString(state + u", close icon"_s))) << state << false;
            QTest::newRow(qPrintable(QString(state + u", Escape"_s))) << state << true;
        }
    }
    void closeInEveryState()
    {
        QFETCH(QString, state);
        QFETCH(bool, escape);
        StubHttpServer server;
        // A silent answer leaves the request open, so the page stays in the making state until it
        // is closed. An expired code starts out as a valid one, so those two states share an
        // answer.
        if (state == u"making"_s)
            server.answer(qrPath, {.silent = true});
        else if (state == u"failed"_s)
            server.answerJson(qrPath, {stub_api::refusal(5001)});
        else
            server.answerJson(qrPath, {codeAnswer(u"weixin://pay/1"_s)});
        PayWorld world(server);
        QVERIFY(world.page());
        if (state == u"failed"_s)
            QTRY_VERIFY(world.code()->retry()->isVisible());
        if (state == u"valid"_s || state == u"expired"_s)
            QTRY_VERIFY(world.code()->picture()->isVisible());
        if (state == u"expired"_s) {
            // Ends the code's life directly rather than waiting three minutes; the cover must be
            // up as soon as the call returns.
            world.page()->state()->expire();
            QVERIFY(world.code()->cover()->isVisible());
        }
        // Taken before closing, since page() gives null afterwards. The QPointer clears itself
        // when the state object is destroyed.
        const QPointer<ChargePageState> model(world.page()->state());
        QCOMPARE(world.page()->closeButton()->accessibleName(), u"关闭"_s);
        if (escape)
            test_window::type(world.window.get(), Qt::Key_Escape);
        else
            QTest::mouseClick(world.page()->closeButton(), Qt::LeftButton);
        QVERIFY(!world.shown());
        QTRY_VERIFY(!world.page());
        QTRY_VERIFY2(model.isNull(), "the expiry timer ends with the popup");
    }

    // The agreement line shows only with an address; its link opens it.
    void agreement_data()
    {
        QTest::addColumn<QString>("url");
        QTest::newRow("no address") << QString();
        QTest::newRow("an address") << u"https://example.com/recharge"_s;
    }
    void agreement()
    {
        QFETCH(QString, url);
        StubHttpServer server;
        server.answerJson(qrPath, {codeAnswer(u"weixin://pay/1"_s)});
        // Created before the world, so the handler is in place when the popup opens and outlives
        // the page.
        UrlCatcher browser;
        PayWorld world(server, storeItem(), url);
        QVERIFY(world.page());
        QCOMPARE(world.page()->protocolRow()->isVisible(), !url.isEmpty());
        if (url.isEmpty())
            return;
        QTest::mouseClick(world.page()->findChild<QPushButton*>(u"protocolLink"_s), Qt::LeftButton);
        QCOMPARE(browser.opened, QList<QUrl>{QUrl(url)});
        QVERIFY(world.stub.logText().contains(u"buy_protocol_url: "_s + url));
        QVERIFY2(world.shown(), "the popup stays");
    }
};

HALVANE_TEST(ChargePageTest);

#include "tst_charge_page.moc"
