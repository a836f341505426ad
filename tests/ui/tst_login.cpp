/*
 * Drives the login page in a real window against a loopback HTTP server and checks what it draws,
 * sends, logs, stores and reports. Before a test, init builds a fresh world, server, configuration
 * and window, and cleanup takes them down in an order that leaves no raw pointer in use. Tests act
 * through mouse clicks, key presses or changes to GlobalNotify, then compare widgets, the requests
 * the server recorded, the log text and the lists that the page's callbacks and the two sinks
 * fill. Answers arrive through the event loop, so checks that depend on one poll with the QTRY
 * macros, while checks of immediate effects use plain comparisons. A function ending in _data
 * supplies rows for the test of the same name, which runs once per row.
 */
#include "test_registry.h"

#include "client_world.h"
#include "stub_http_server.h"

#include "core/config/client_config.h"
#include "core/log/log.h"
#include "core/log/log_report_sink.h"
#include "core/login/new_user_gift.h"
#include "core/login/sms_countdown.h"
#include "core/state/global_notify.h"
#include "core/state/names.h"
#include "core/state/preference_keys.h"
#include "core/state/preference_store.h"
#include "net/request/request_feedback.h"
#include "net/request/request_layer.h"
#include "ui/login/bind_phone_view.h"
#include "ui/login/login.h"
#include "ui/login/login_right.h"
#include "ui/login/phone_code_fields.h"
#include "ui/login/phone_login.h"
#include "ui/login/protocol_row.h"
#include "ui/login/qr_square.h"
#include "ui/login/qrcode_login.h"
#include "ui/login/tap_label.h"
#include "ui/widgets/global_toast.h"

#include <QBuffer>
#include <QCheckBox>
#include <QDesktopServices>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

namespace {

const QString getcaptchaPath = QStringLiteral("/v1/korvi/client/getcaptcha");
const QString checkcaptchaPath = QStringLiteral("/v1/korvi/client/checkcaptcha");
const QString goodPhone = QStringLiteral("13800138000");

// Success envelope with code 0. The body is spliced in as raw JSON, so a caller must pass a
// complete JSON value; with no argument it is an empty object.
QByteArray accepted(const QByteArray& body = "{}")
{
    return R"({"ret":{"code":0,"msg":"","request_id":"r1"},"body":)" + body + "}";
}

// Refusal envelope with a non-zero code and an empty body. The message goes in as UTF-8 without
// escaping, so it must not contain a quote or a backslash, which would break the JSON.
QByteArray refused(const QString& msg)
{
    return R"({"ret":{"code":1001,"msg":")" + msg.toUtf8() + R"("},"body":{}})";
}

// A black 21 x 21 PNG as Base64, standing in for a login code.
QString codeImageBase64()
{
    // A new QImage holds uninitialised pixels, so the fill is what makes the colour at any point
    // predictable; qrSquareStates relies on the centre being black.
    QImage image(21, 21, QImage::Format_RGB32);
    image.fill(Qt::black);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    // The format is named because a buffer has no file suffix to derive it from.
    image.save(&buffer, "PNG");
    return QString::fromLatin1(buffer.data().toBase64());
}

} // namespace

// Stands in for the system browser for web and file addresses: records what
// would have been opened.
class BrowserRecorder : public QObject {
    Q_OBJECT
public:
    BrowserRecorder()
    {
        // URL handlers are process-wide and call the slot by its name, so "open" has to stay a
        // slot that takes a QUrl.
        for (const char* scheme : schemes)
            QDesktopServices::setUrlHandler(QLatin1String(scheme), this, "open");
    }
    ~BrowserRecorder() override
    {
        // Gives the schemes back to the default handling, so tests that run later are not affected
        // by this recorder.
        for (const char* scheme : schemes)
            QDesktopServices::unsetUrlHandler(QLatin1String(scheme));
    }
    // "file" is in the list so that a file address passed on by mistake is recorded and fails the
    // comparison instead of starting a real program.
    static constexpr const char* schemes[] = {"http", "https", "file"};
    QList<QUrl> opened;
public Q_SLOTS:
    void open(const QUrl& url) { opened << url; }
};

// One object serves the whole run, so anything a test leaves in these members would be seen by the
// next one unless cleanup resets it.
class LoginTest : public QObject {
    Q_OBJECT

    struct Feedback : RequestFeedback {
        // Collects messages shown through the request layer. They are kept apart from the toasts
        // in the window, so a test can tell which side reported an error.
        void showError(const QString& message) override { toasts << message; }
        QStringList toasts;
    };
    struct Reports : LogReportSink {
        void report(const QString& message) override { events << message; }
        // Joins event name and message with a bar and ignores the third argument, so a flow can be
        // matched as one string such as "LOGIN_2|mobile login 13800138000".
        void reportflow(const CodeEvent& event, const QString& message, const QString&) override
        {
            flows << event.name + QLatin1Char('|') + message;
        }
        QStringList flows;
        QStringList events;
    };

    std::unique_ptr<ClientWorld> m_world;
    std::unique_ptr<StubHttpServer> m_server;
    std::unique_ptr<ClientConfig> m_config;
    std::unique_ptr<QWidget> m_window;
    // The page is a child of m_window, which deletes it. The QPointer turns null at that moment,
    // so it never dangles between tests.
    QPointer<Login> m_login;
    Feedback m_feedback;
    Reports m_reports;
    // Logout types are stored as plain integers, in the order the page asked for them.
    QList<int> m_logouts;
    int m_qrRefreshes = 0;
    QList<QJsonObject> m_logins;

    // The client configuration, pointing at the loopback server.
    void writeConfig(const QString& userUrl, const QString& privacyUrl)
    {
        // Reads the server's address, so m_server and m_world must both exist before this is
        // called.
        QJsonObject fields{
            {QStringLiteral("server_url"), m_server->url()},
            {QStringLiteral("bit_rate"), QJsonArray{}},
        };
        // A null string leaves the key out altogether, while an empty string that is not null is
        // written as a value. The two cases reach the configuration differently.
        if (!userUrl.isNull())
            fields.insert(QStringLiteral("user_protocol_url"), userUrl);
        if (!privacyUrl.isNull())
            fields.insert(QStringLiteral("privacy_protocol_url"), privacyUrl);
        // The assignment destroys the previous configuration while the request layer may still
        // point at it, so the new pointer has to be handed over straight away, with no request in
        // between.
        m_config = m_world->privateConfig(fields);
        RequestLayer::shared().useConfig(m_config.get());
    }

    // Replaces the page with a new one built from the current configuration, preferences and
    // theme. Tests that change one of these call it again, because the page opened by init was
    // built before the change.
    void openLogin()
    {
        delete m_login;
        // The callbacks are matched by position: code refresh, logout, completed login. They
        // capture this and write into its members, so the page must be gone before those members
        // are cleared.
        LoginCallbacks callbacks{
            [this] { ++m_qrRefreshes; },
            [this](LogoutType type) { m_logouts << int(type); },
            [this](QJsonObject body) { m_logins << body; },
        };
        m_login = new Login(m_window.get(), callbacks);
        // In init the window is still hidden at this point, but later calls add the page to a
        // visible window, where Qt does not show a new child by itself.
        m_login->show();
        // The search covers nested children, so the countdowns of both forms get the short tick
        // and can run out within a test.
        for (SmsCountdown* countdown : m_login->findChildren<SmsCountdown*>())
            countdown->setTickInterval(20);
    }

    LoginRight* right() const { return m_login->loginRight(); }
    PhoneLogin* phoneLogin() const { return right()->phoneLogin(); }
    QrcodeLogin* qrPanel() const { return right()->qrcodeLogin(); }
    // "bind" selects the form inside the QR panel; any other string gives the phone login form.
    PhoneCodeFields* fieldsOf(const QString& form) const
    {
        return form == QLatin1String("bind") ? qrPanel()->bindView()->fields() : phoneLogin()->fields();
    }
    // Both forms use the same object names, so the search starts at one form's fields and not at
    // the page. findChild returns null for an unknown name, so renaming a field in the UI breaks
    // the callers.
    static QLineEdit* edit(PhoneCodeFields* fields, const char* name)
    {
        return fields->findChild<QLineEdit*>(QLatin1String(name));
    }
    static TapLabel* sendControl(PhoneCodeFields* fields)
    {
        return fields->findChild<TapLabel*>(QStringLiteral("sendCode"));
    }

    // Without a position, mouseClick hits the centre of the widget. Press and release are
    // delivered before it returns, so immediate effects can be checked on the next line.
    static void tap(QWidget* widget) { QTest::mouseClick(widget, Qt::LeftButton); }
    void tapSms() { tap(right()->smsTabLabel()); }
    void tapQr() { tap(right()->qrTabLabel()); }

    QString logText() const { return m_world->logText(); }
    // Counts occurrences of the text anywhere in the log, not whole lines, so a text contained in
    // another message is counted there too.
    int logCount(const QString& text) const { return int(logText().count(text)); }

    // Error and success toasts the window shows itself (not the request layer's).
    QStringList windowToasts() const
    {
        QStringList texts;
        // findChildren ignores visibility, so a toast counts for as long as its label exists under
        // the window. The object name keeps other labels out.
        for (QLabel* toast : m_window->findChildren<QLabel*>(QStringLiteral("globalToast")))
            texts << toast->text();
        return texts;
    }

    // Grabbing renders the widget off screen, so it works for covered widgets too. The point is in
    // widget coordinates and matches image pixels only at a device pixel ratio of 1.
    static QColor pixelAt(QWidget* widget, QPoint point) { return widget->grab().toImage().pixelColor(point); }

private Q_SLOTS:
    // The order matters: the world and server come before writeConfig, which uses both, and the
    // window before its toast host and the page, which need it. The page is created before the
    // window is shown, so both appear together.
    void init()
    {
        m_world = std::make_unique<ClientWorld>();
        m_server = std::make_unique<StubHttpServer>();
        // Paths without an answer of their own get this success, so a test sets up only the
        // answers whose content it cares about.
        m_server->setDefault({200, accepted()});
        m_world->startLog();
        Log::setReportSink(&m_reports);
        RequestLayer::shared().setFeedback(&m_feedback);
        writeConfig(QStringLiteral("https://example.com/user.html"),
                    QStringLiteral("https://example.com/privacy.html"));
        m_window = std::make_unique<QWidget>();
        // The pixel positions expected in pageLayout and themeSwitchRecolours are worked out from
        // this size.
        m_window->resize(1200, 700);
        GlobalToast::setHost(m_window.get());
        openLogin();
        m_window->show();
        // Visibility checks and clicks need a window that is really on screen. If this fails, the
        // test itself does not run.
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    }

    void cleanup()
    {
        // The window goes first because it takes the page with it, and with the page go the
        // callbacks into this object.
        m_window.reset();
        // The toast host was given as a raw pointer to the window just destroyed, so it is cleared
        // before anything can show another toast.
        GlobalToast::setHost(nullptr);
        // Drops the request layer's configuration and feedback and the report sink.
        m_world.reset();
        // Freed only after the world has made the request layer let go of its pointer to it.
        m_config.reset();
        m_server.reset();
        // The recorded lists are emptied last, when neither the page nor the sinks can add to them
        // any more.
        m_feedback.toasts.clear();
        m_reports.flows.clear();
        m_reports.events.clear();
        m_logouts.clear();
        m_logins.clear();
        m_qrRefreshes = 0;
    }

    // The page fills its parent, also after a resize: picture column 0.398 of
    // the width, brand block 40 from the left and bottom, login pane on the rest.
    void pageLayout()
    {
        QCOMPARE(m_login->geometry(), QRect(0, 0, 1200, 700));
        // 1200 x 0.398 is 477.6, which rounds to 478 for the picture column and leaves 1200 - 478
        // = 722 for the pane.
        QCOMPARE(right()->geometry(), QRect(478, 0, 722, 700));
        QWidget* logo = m_login->findChild<QWidget*>(QStringLiteral("loginLogo"));
        QCOMPARE(logo->size(), QSize(48, 48));
        // The logo may sit inside nested widgets, so its corner is mapped to page coordinates
        // before it is compared.
        QCOMPARE(logo->mapTo(m_login.data(), QPoint(0, 0)).x(), 40);
        QWidget* brand = m_login->findChild<QWidget*>(QStringLiteral("loginBrand"));
        // QRect::bottom() is the last row inside the rectangle, so one is added to get the edge:
        // 700 - 40 = 660.
        QCOMPARE(brand->geometry().bottom() + 1, 700 - 40);
        QCOMPARE(m_login->findChild<QLabel*>(QStringLiteral("loginSlogan"))->text(),
                 QStringLiteral("海量应用，办公学习，游戏影视，即点即玩！"));
        QCOMPARE(qrPanel()->square()->size(), QSize(184, 184));
        QCOMPARE(edit(fieldsOf(QStringLiteral("login")), "phoneField")->size(), QSize(343, 48));
        QCOMPARE(phoneLogin()->findChild<QPushButton*>(QStringLiteral("loginButton"))->size(), QSize(343, 48));
        QCOMPARE(sendControl(fieldsOf(QStringLiteral("login")))->size(), QSize(80, 20));
        // The column is centred in the pane.
        QWidget* column = right()->findChild<QWidget*>(QStringLiteral("loginColumn"));
        QCOMPARE(column->width(), 344);
        // (722 - 344) / 2 leaves 189 on either side of the column.
        QCOMPARE(column->x(), (722 - 344) / 2);

        m_window->resize(1000, 600);
        QCOMPARE(m_login->geometry(), QRect(0, 0, 1000, 600));
        // At the new width the split falls on a whole number: 1000 x 0.398 = 398.
        QCOMPARE(right()->x(), 398);
    }

    // The two tabs treat repeated taps differently. Tapping the QR tab while it is showing changes
    // and logs nothing, whereas both SMS taps in a row are logged and announced.
    void tabRules()
    {
        QSignalSpy changes(&GlobalNotify::instance(), &GlobalNotify::changed);
        tapQr();
        QCOMPARE(changes.count(), 0);
        QCOMPARE(logCount(QStringLiteral("扫码登录")), 0);

        tapSms();
        tapSms();
        QCOMPARE(logCount(QStringLiteral("短信登录")), 2);
        QCOMPARE(changes.count(), 2);
        QCOMPARE(GlobalNotify::instance().loginType(), QString(LOGIN_TYPE::PHONE));
        // Index 1 is the SMS page; the page opens on the QR one.
        QCOMPARE(right()->currentIndex(), 1);
        QVERIFY(phoneLogin()->isVisible());
        QVERIFY(!qrPanel()->isVisible());
        // Polishing applies any pending style, so the weight read next is the one that is drawn.
        right()->smsTabLabel()->ensurePolished();
        QCOMPARE(right()->smsTabLabel()->font().weight(), QFont::Bold);
        QCOMPARE(right()->qrTabLabel()->font().weight(), QFont::Normal);

        // Coming from the SMS tab, the same tap that was ignored at the start now logs and
        // switches the login type.
        tapQr();
        QCOMPARE(logCount(QStringLiteral("扫码登录")), 1);
        QCOMPARE(GlobalNotify::instance().loginType(), QString(LOGIN_TYPE::QRCODE));
        QVERIFY(qrPanel()->isVisible());
        // No scan is waiting for a phone here, so switching tabs back and forth must not trigger a
        // logout.
        QVERIFY(m_logouts.isEmpty());
    }

    // A scanned account without a phone shows the bind view; leaving the SMS
    // tab abandons it with logout type 1, and the next code replaces the view.
    void leavingAnUnboundScanLogsOut()
    {
        // Asking for a code while nothing has been scanned must not count as abandoning an
        // account.
        qrPanel()->setQrCode();
        QVERIFY(m_logouts.isEmpty());

        GlobalNotify::instance().setLoginState(LOGIN_STATE::LOGIN_NOT_BIND);
        QVERIFY(qrPanel()->bindView()->isVisible());
        QVERIFY(!qrPanel()->square()->isVisible());
        // Going to the SMS tab does not log out yet, so the user may look at the other form. The
        // logout comes on the way back, and exactly once.
        tapSms();
        QVERIFY(m_logouts.isEmpty());
        tapQr();
        QCOMPARE(m_logouts, QList<int>{1});

        // Returning to NOT_LOGIN swaps the bind view for the code square again.
        GlobalNotify::instance().setLoginState(LOGIN_STATE::NOT_LOGIN);
        QVERIFY(!qrPanel()->bindView()->isVisible());
        QVERIFY(qrPanel()->square()->isVisible());
        QVERIFY(!m_login->qrcodeLoginStateKey().isNull());
    }

    // Walks the square through its states: no image, a valid code, an expired code. A tap asks for
    // a new code in all three, so the refresh counter goes 1, 2, 3.
    void qrSquareStates()
    {
        QrSquare* square = qrPanel()->square();
        // The middle of the 184 x 184 square checked in pageLayout.
        const QPoint centre(92, 92);
        QVERIFY(!square->hasImage());
        QVERIFY(!square->veiled());
        QCOMPARE(pixelAt(square, centre), QColor::fromRgba(0xFFE5E6EB));
        tap(square);
        QCOMPARE(m_qrRefreshes, 1);

        GlobalNotify::instance().setWxQrcode(codeImageBase64());
        QVERIFY(square->hasImage());
        QVERIFY(!square->veiled());
        // The test image is black all over, so the centre is black however the square scales it.
        QCOMPARE(pixelAt(square, centre), QColor(Qt::black));
        tap(square);
        QCOMPARE(m_qrRefreshes, 2);

        // Expiry keeps the image and lays a veil with two lines of text over it. The veil's exact
        // blend is not fixed by the test: black under it only has to come out with a lightness
        // above 200.
        GlobalNotify::instance().setQrcodeValid(false);
        QVERIFY(square->veiled());
        QStringList lines;
        for (QLabel* line : square->findChildren<QLabel*>(QStringLiteral("qrVeilLine")))
            lines << line->text();
        QCOMPARE(lines, (QStringList{QStringLiteral("二维码过期,"), QStringLiteral("请点击重新生成")}));
        QCOMPARE(square->cursor().shape(), Qt::PointingHandCursor);
        // The code is still drawn under the light veil.
        QVERIFY(pixelAt(square, centre).lightness() > 200);
        tap(square);
        QCOMPARE(m_qrRefreshes, 3);
    }

    // Column names and types must match the QFETCH lines of the test, or fetching fails at run
    // time.
    void protocolRowVariants_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("privacy");
        QTest::newRow("both") << QStringLiteral("https://e.com/u") << QStringLiteral("https://e.com/p");
        QTest::newRow("privacy only") << QString() << QStringLiteral("https://e.com/p");
        QTest::newRow("user only") << QStringLiteral("https://e.com/u") << QStringLiteral("");
        QTest::newRow("neither") << QString() << QString();
    }

    // Both panels read the configuration; an empty address hides its link,
    // and with neither the row (and its lead text) is absent.
    void protocolRowVariants()
    {
        QFETCH(QString, user);
        QFETCH(QString, privacy);
        writeConfig(user, privacy);
        // The open page was built with the addresses from init, so a new one is needed to read
        // these.
        openLogin();
        const QList<QWidget*> panels{qrPanel(), phoneLogin()};
        for (QWidget* panel : panels) {
            auto* row = panel->findChild<ProtocolRow*>();
            // Polled because the row may get its addresses after construction. Null and empty
            // strings compare equal in Qt, so a key left out and an empty address give the same
            // result here.
            QTRY_COMPARE(row->urls().user, user.isNull() ? QString() : user);
            QCOMPARE(row->urls().privacy, privacy.isNull() ? QString() : privacy);
            // isVisibleTo asks whether the row would show if its panel did. isVisible would be
            // false for the phone panel, which is hidden behind the QR tab.
            QCOMPARE(row->isVisibleTo(panel), !user.isEmpty() || !privacy.isEmpty());
            QCOMPARE(row->findChild<QLabel*>(QStringLiteral("userProtocol"))->isVisibleTo(row), !user.isEmpty());
            QCOMPARE(row->findChild<QLabel*>(QStringLiteral("privacyProtocol"))->isVisibleTo(row), !privacy.isEmpty());
        }
    }

    // Only web addresses reach the browser; anything else is logged.
    void protocolLinksOpenOnlyWebAddresses()
    {
        // The second address is a file URL, so one tap must reach the browser and the other must
        // not.
        writeConfig(QStringLiteral("https://example.com/user.html"), QStringLiteral("file:///etc/passwd"));
        openLogin();
        BrowserRecorder browser;
        auto* row = qrPanel()->protocolRow();
        // The links can be clicked only once the row has received its addresses and appeared.
        QTRY_VERIFY(row->isVisible());
        tap(row->findChild<TapLabel*>(QStringLiteral("userProtocol")));
        tap(row->findChild<TapLabel*>(QStringLiteral("privacyProtocol")));

        // Exactly one entry, so the file address was not passed on even though the recorder
        // listens for that scheme.
        QCOMPARE(browser.opened, QList<QUrl>{QUrl(QStringLiteral("https://example.com/user.html"))});
        QCOMPARE(logCount(QStringLiteral("toProtocol: https://example.com/user.html")), 1);
        QCOMPARE(logCount(QStringLiteral("toProtocol err:")), 1);
    }

    void fieldsTakeDigitsOnly_data()
    {
        QTest::addColumn<QString>("form");
        QTest::newRow("phone login") << QStringLiteral("login");
        QTest::newRow("bind view") << QStringLiteral("bind");
    }

    void fieldsTakeDigitsOnly()
    {
        QFETCH(QString, form);
        // This state puts the bind view on the QR tab. The bind row then goes to the SMS tab and
        // back, and the view must still be there.
        GlobalNotify::instance().setLoginState(LOGIN_STATE::LOGIN_NOT_BIND);
        tapSms();
        if (form == QLatin1String("bind"))
            tapQr();
        PhoneCodeFields* fields = fieldsOf(form);
        QLineEdit* phone = edit(fields, "phoneField");
        QLineEdit* code = edit(fields, "codeField");
        QVERIFY(phone->isVisible());
        // Letters, the dash and the space are dropped, which leaves 123. The 13 digits typed next
        // would make 16, but the field stops at 11, giving 12345678901.
        QTest::keyClicks(phone, QStringLiteral("a1b-2 c3"));
        QCOMPARE(phone->text(), QStringLiteral("123"));
        QTest::keyClicks(phone, QStringLiteral("4567890123456"));
        QCOMPARE(phone->text(), QStringLiteral("12345678901"));
        // The digits typed are 987654321, and the code field keeps the first six.
        QTest::keyClicks(code, QStringLiteral("x9y8z7654321"));
        QCOMPARE(code->text(), QStringLiteral("987654"));
        QCOMPARE(phone->placeholderText(), QStringLiteral("手机号"));
        QCOMPARE(code->placeholderText(), QStringLiteral("验证码"));
    }

    // Rows cover both buttons of both forms. An accepted phone number has eleven digits and starts
    // with 1, and the bad ones here break one of these rules or are empty.
    void refusedBeforeAnyRequest_data()
    {
        QTest::addColumn<QString>("form");
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("phone");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("toast");
        const QString badPhone = QStringLiteral("请输入正确的手机号");
        QTest::newRow("send, starts with 2") << "login"
                                             << "send"
                                             << "23800138000"
                                             << "" << badPhone;
        // Ten digits with a correct first digit, so length alone causes the refusal.
        QTest::newRow("send, too short") << "login"
                                         << "send"
                                         << "1380013800"
                                         << "" << badPhone;
        QTest::newRow("bind send, empty") << "bind"
                                          << "send"
                                          << ""
                                          << "" << badPhone;
        QTest::newRow("login, empty phone") << "login"
                                            << "submit"
                                            << ""
                                            << "123456" << badPhone;
        // The code is a single digit, yet the phone message is the one expected, so a bad phone
        // decides the outcome.
        QTest::newRow("login, starts with 2") << "login"
                                              << "submit"
                                              << "23800138000"
                                              << "1" << badPhone;
        // Submitting the bind form names the empty field, unlike its send control and the login
        // button, which answer an empty phone with the general message.
        QTest::newRow("bind, empty phone") << "bind"
                                           << "submit"
                                           << ""
                                           << "123456"
                                           << "请输入手机号";
        QTest::newRow("bind, empty code") << "bind"
                                          << "submit"
                                          << "13800138000"
                                          << ""
                                          << "请输入验证码";
        QTest::newRow("bind, starts with 2") << "bind"
                                             << "submit"
                                             << "23800138000"
                                             << "1234" << badPhone;
    }

    void refusedBeforeAnyRequest()
    {
        QFETCH(QString, form);
        QFETCH(QString, action);
        QFETCH(QString, phone);
        QFETCH(QString, code);
        QFETCH(QString, toast);
        // Set for both forms, but it matters for the bind rows: the page opens on the QR tab, so
        // the bind view shows without a tap and only the login rows change tabs.
        GlobalNotify::instance().setLoginState(LOGIN_STATE::LOGIN_NOT_BIND);
        if (form == QLatin1String("login"))
            tapSms();
        PhoneCodeFields* fields = fieldsOf(form);
        QTest::keyClicks(edit(fields, "phoneField"), phone);
        QTest::keyClicks(edit(fields, "codeField"), code);
        if (action == QLatin1String("send"))
            tap(sendControl(fields));
        else if (form == QLatin1String("bind"))
            tap(qrPanel()->bindView()->findChild<QPushButton*>(QStringLiteral("bindButton")));
        else
            tap(phoneLogin()->findChild<QPushButton*>(QStringLiteral("loginButton")));
        // Read without polling, so the refusal has to be shown during the click itself, and as a
        // single toast.
        QCOMPARE(windowToasts(), QStringList{toast});
        // Runs the event loop long enough for a request sent by mistake to reach the server;
        // without it the empty lists below would prove nothing.
        QTest::qWait(50);
        QVERIFY(m_server->requestsTo(getcaptchaPath).isEmpty());
        QVERIFY(m_server->requestsTo(checkcaptchaPath).isEmpty());
        // The control still shows the send text, so no countdown was started.
        QCOMPARE(sendControl(fields)->text(), QStringLiteral("发送验证码"));
    }

    // A sent code starts the countdown; a tap while it runs sends nothing; it
    // goes on behind the other tab and ends back on the send text.
    void sendStartsTheCountdown_data()
    {
        // The mode is what tells the server which form asked for the code: 0 for login, 1 for
        // binding.
        QTest::addColumn<QString>("form");
        QTest::addColumn<int>("mode");
        QTest::newRow("phone login") << QStringLiteral("login") << 0;
        QTest::newRow("bind view") << QStringLiteral("bind") << 1;
    }

    void sendStartsTheCountdown()
    {
        QFETCH(QString, form);
        QFETCH(int, mode);
        GlobalNotify::instance().setLoginState(LOGIN_STATE::LOGIN_NOT_BIND);
        tapSms();
        if (form == QLatin1String("bind"))
            tapQr();
        PhoneCodeFields* fields = fieldsOf(form);
        // Longer than the tick set in openLogin, so the countdown is still running while the tabs
        // are switched and checked below.
        fields->countdown()->setTickInterval(40);
        TapLabel* send = sendControl(fields);
        QLabel* hint = fields->findChild<QLabel*>(QStringLiteral("codeHint"));
        QVERIFY(!hint->isVisible());
        QTest::keyClicks(edit(fields, "phoneField"), goodPhone);
        tap(send);
        // The countdown starts only after the server's answer, so the change of text has to be
        // awaited.
        QTRY_VERIFY(send->text().endsWith(QLatin1Char('s')));
        QVERIFY(hint->isVisible());
        QCOMPARE(hint->text(), QStringLiteral("若未收到验证码，请使用微信扫码登录或5分钟后再试。"));
        QCOMPARE(send->cursor().shape(), Qt::ArrowCursor);
        // A tap during the countdown. The wait after it gives a wrong second request time to show
        // up before the requests are counted.
        tap(send);
        QTest::qWait(60);
        const QList<QJsonObject> sent = m_server->jsonSentTo(getcaptchaPath);
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent.first().value(QStringLiteral("phone")).toString(), goodPhone);
        QCOMPARE(sent.first().value(QStringLiteral("mode")).toInt(), mode);

        // Leaves the form's tab and comes back. The count must go on while the form is hidden, and
        // its text must be intact on return.
        form == QLatin1String("bind") ? tapSms() : tapQr();
        QVERIFY(fields->countdown()->counting());
        form == QLatin1String("bind") ? tapQr() : tapSms();
        QVERIFY(fields->countdown()->counting());
        QVERIFY(send->text().endsWith(QLatin1Char('s')));
        // The countdown has to run out in full, which may take longer than the default five
        // seconds of the polling macros.
        QTRY_COMPARE_WITH_TIMEOUT(send->text(), QStringLiteral("发送验证码"), 10000);
        QVERIFY(!hint->isVisible());
        QCOMPARE(send->cursor().shape(), Qt::PointingHandCursor);
        // The login form logs both taps, including the one that sent nothing, while the bind form
        // logs neither.
        QCOMPARE(logCount(QStringLiteral("点击了发送验证码")), form == QLatin1String("login") ? 2 : 0);
        // The tap is an ordinary reported line, not a local-only one.
        QCOMPARE(m_reports.events.count(QStringLiteral("点击了发送验证码")), form == QLatin1String("login") ? 2 : 0);
    }

    // With a refused request the message comes from the request layer and the form stays ready for
    // another try.
    void refusedSendDoesNotCount()
    {
        m_server->answerJson(getcaptchaPath, refused(QStringLiteral("发送太频繁")));
        tapSms();
        PhoneCodeFields* fields = fieldsOf(QStringLiteral("login"));
        QTest::keyClicks(edit(fields, "phoneField"), goodPhone);
        tap(sendControl(fields));
        // Once this message has arrived the answer has been handled, so the checks after it need
        // no waiting.
        QTRY_COMPARE(m_feedback.toasts, QStringList{QStringLiteral("发送太频繁")});
        QCOMPARE(sendControl(fields)->text(), QStringLiteral("发送验证码"));
        QVERIFY(!fields->countdown()->counting());
    }

    // An accepted login stores the gift, reports LOGIN_2 and hands the body on.
    void acceptedLoginCompletes()
    {
        // The sale has no sale_period, and the gift is stored as "2-30-24": type 2, value 30 and
        // 24 for the period that was left out.
        m_server->answerJson(checkcaptchaPath,
                             accepted(R"({"token":"t-1","uid":7,"is_login":0,"phone":"13800138000",)"
                                      R"("prize_list":[{"sale_list":[{"sale_type":2,"sale_value":30}]}]})"));
        tapSms();
        PhoneCodeFields* fields = fieldsOf(QStringLiteral("login"));
        QTest::keyClicks(edit(fields, "phoneField"), goodPhone);
        QTest::keyClicks(edit(fields, "codeField"), QStringLiteral("246810"));
        tap(phoneLogin()->findChild<QPushButton*>(QStringLiteral("loginButton")));
        // This is the one check here that waits for the answer; the stored gift and the reported
        // flow must be in place by the time it passes.
        QTRY_COMPARE(m_logins.size(), 1);
        QCOMPARE(m_logins.first().value(QStringLiteral("uid")).toInt(), 7);
        QCOMPARE(getDataFromCache(PrefKey::new_user_ctivity), QStringLiteral("2-30-24"));
        QVERIFY(m_reports.flows.contains(QStringLiteral("LOGIN_2|mobile login 13800138000")));
        const QJsonObject sent = m_server->jsonSentTo(checkcaptchaPath).first();
        QCOMPARE(sent.value(QStringLiteral("code")).toString(), QStringLiteral("246810"));
        QCOMPARE(sent.value(QStringLiteral("mode")).toInt(), 0);
        QCOMPARE(sent.value(QStringLiteral("access_key")).toString(), QStringLiteral("test-access"));
        // A successful login shows no toast; the body handed to the callback is the only sign to
        // the caller.
        QVERIFY(windowToasts().isEmpty());
    }

    // Without the automatic-login choice the stored uid goes at the press,
    // whatever follows; a refusal is shown once, by the request layer.
    void autoLoginChoiceAndUid_data()
    {
        QTest::addColumn<bool>("ticked");
        QTest::addColumn<QString>("phone");
        QTest::newRow("unticked, refused code") << false << goodPhone;
        // Ten digits starting with 2, so the form refuses it without a request. The uid must be
        // gone all the same.
        QTest::newRow("unticked, bad phone") << false << QStringLiteral("2380013800");
        QTest::newRow("ticked, refused code") << true << goodPhone;
    }

    void autoLoginChoiceAndUid()
    {
        QFETCH(bool, ticked);
        QFETCH(QString, phone);
        // Puts a uid in the store so that its removal, or its survival, can be observed.
        PreferenceStore::instance().setValue(PrefKey::uid, 42);
        m_server->answerJson(checkcaptchaPath, refused(QStringLiteral("验证码错误")));
        tapSms();
        auto* box = phoneLogin()->findChild<QCheckBox*>(QStringLiteral("autoLogin"));
        QVERIFY(!box->isChecked());
        // Clicks near the left edge, where the indicator is. The centre of a wide check box can
        // lie outside the area that reacts to the mouse.
        if (ticked)
            QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
        QCOMPARE(box->isChecked(), ticked);
        QCOMPARE(GlobalNotify::instance().autoLogin(), ticked);
        QTest::keyClicks(edit(fieldsOf(QStringLiteral("login")), "phoneField"), phone);
        tap(phoneLogin()->findChild<QPushButton*>(QStringLiteral("loginButton")));
        // Read right after the click, before any answer can have been handled, so the removal is
        // tied to the press and not to the outcome.
        QCOMPARE(PreferenceStore::instance().contains(PrefKey::uid), ticked);
        // Only the well-formed number reaches the server, so only then is there a refusal to show
        // and log. The window itself adds no second toast.
        if (phone == goodPhone) {
            QTRY_COMPARE(m_feedback.toasts, QStringList{QStringLiteral("验证码错误")});
            QTRY_COMPARE(logCount(QStringLiteral("handleLogin err ")), 1);
            QVERIFY(windowToasts().isEmpty());
        }
        QVERIFY(m_logins.isEmpty());
    }

    // The binding row is there because that form has its own button, and its success does not end
    // in a login.
    void submitWaitsForItsRequest_data()
    {
        QTest::addColumn<QString>("form");
        QTest::addColumn<bool>("accept");
        QTest::newRow("login accepted") << QStringLiteral("login") << true;
        QTest::newRow("login refused") << QStringLiteral("login") << false;
        QTest::newRow("binding accepted") << QStringLiteral("bind") << true;
    }

    // The button is off while its request runs, so a double click sends one
    // request and completes at most one login; it is back on after the answer.
    void submitWaitsForItsRequest()
    {
        QFETCH(QString, form);
        QFETCH(bool, accept);
        // Both forms post to the same path, so one prepared answer serves either of them.
        m_server->answerJson(checkcaptchaPath,
                             accept ? accepted(R"({"token":"t-1","uid":7,"is_login":0,"phone":"13800138000"})")
                                    : refused(QStringLiteral("验证码错误")));
        const bool bind = form == QLatin1String("bind");
        if (bind)
            GlobalNotify::instance().setLoginState(LOGIN_STATE::LOGIN_NOT_BIND);
        else
            tapSms();
        PhoneCodeFields* fields = fieldsOf(form);
        QTest::keyClicks(edit(fields, "phoneField"), goodPhone);
        QTest::keyClicks(edit(fields, "codeField"), QStringLiteral("246810"));
        auto* button = bind ? qrPanel()->bindView()->findChild<QPushButton*>(QStringLiteral("bindButton"))
                            : phoneLogin()->findChild<QPushButton*>(QStringLiteral("loginButton"));
        tap(button);
        QVERIFY(!button->isEnabled());
        // The button is already disabled here, so this click has no effect; without that it would
        // send a second request.
        tap(button);
        QTRY_VERIFY(button->isEnabled());
        // Gives a second request or a late login time to appear before they are counted.
        QTest::qWait(100);
        QCOMPARE(m_server->requestsTo(checkcaptchaPath).size(), 1);
        // Reads as (!bind && accept) ? 1 : 0, so only the accepted login row expects a completed
        // login.
        QCOMPARE(m_logins.size(), !bind && accept ? 1 : 0);
        if (bind)
            QCOMPARE(windowToasts(), QStringList{QStringLiteral("手机号绑定成功")});
    }

    void storedChoiceTicksTheBox()
    {
        // The choice is read when the page is built, so it is stored first and the page then
        // opened again.
        PreferenceStore::instance().setValue(PrefKey::isAutoLogin, true);
        openLogin();
        QVERIFY(phoneLogin()->findChild<QCheckBox*>(QStringLiteral("autoLogin"))->isChecked());
        QVERIFY(phoneLogin()->autoLogin());
    }

    // Binding succeeds without logging in: the root controller's poll does that.
    void bindingStoresTheGiftOnly()
    {
        // Unlike the gift in acceptedLoginCompletes, this one has a period, given as a string, and
        // is stored as "1-60-72".
        m_server->answerJson(
            checkcaptchaPath,
            accepted(R"({"prize_list":[{"sale_list":[{"sale_type":1,"sale_value":60,"sale_period":"72"}]}]})"));
        GlobalNotify::instance().setLoginState(LOGIN_STATE::LOGIN_NOT_BIND);
        PhoneCodeFields* fields = fieldsOf(QStringLiteral("bind"));
        QTest::keyClicks(edit(fields, "phoneField"), goodPhone);
        // Four digits are enough for the form to send the code.
        QTest::keyClicks(edit(fields, "codeField"), QStringLiteral("1357"));
        tap(qrPanel()->bindView()->findChild<QPushButton*>(QStringLiteral("bindButton")));
        QTRY_COMPARE(windowToasts(), QStringList{QStringLiteral("手机号绑定成功")});
        QCOMPARE(m_server->jsonSentTo(checkcaptchaPath).first().value(QStringLiteral("mode")).toInt(), 1);
        QCOMPARE(getDataFromCache(PrefKey::new_user_ctivity), QStringLiteral("1-60-72"));
        QCOMPARE(logCount(QStringLiteral("二维码扫码成功, 绑定手机号成功 13800138000")), 1);
        // Read after the success toast, so the answer has been handled and still no login was
        // handed on.
        QVERIFY(m_logins.isEmpty());
    }

    // The field hints take the skin's quiet colour from the first frame on,
    // not only after some later change of the shared state.
    void hintColourOfAFreshForm_data()
    {
        // Two themes times two forms make four rows. The dark hint is white with alpha 0x99, which
        // is 60 percent, and the light one is an opaque grey.
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("form");
        QTest::addColumn<QColor>("hint");
        for (const char* form : {"login", "bind"}) {
            QTest::addRow("DARK %s", form)
                << QString(THEME_MODE::DARK) << QString::fromLatin1(form) << QColor::fromRgba(0x99FFFFFF);
            QTest::addRow("LIGHT %s", form)
                << QString(THEME_MODE::LIGHT) << QString::fromLatin1(form) << QColor::fromRgba(0xFF78808F);
        }
    }
    void hintColourOfAFreshForm()
    {
        QFETCH(QString, mode);
        QFETCH(QString, form);
        QFETCH(QColor, hint);
        // The theme is set before the page is built, so no change signal reaches the new page and
        // it has to take the colours by itself.
        GlobalNotify::instance().setThemeMode(mode);
        openLogin();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        for (const char* name : {"phoneField", "codeField"})
            QCOMPARE(edit(fieldsOf(form), name)->palette().color(QPalette::PlaceholderText), hint);
    }

    void themeSwitchRecolours()
    {
        const QPoint inPane(10, 400);
        // Ten pixels from the pane's left edge, well clear of the column, which starts at 189, so
        // only the background is sampled.
        QCOMPARE(pixelAt(right(), inPane), QColor::fromRgba(0xFF131921));
        // Here the page is already open, so the colours must follow the change signal, the
        // opposite case to hintColourOfAFreshForm.
        GlobalNotify::instance().setThemeMode(THEME_MODE::LIGHT);
        QCOMPARE(pixelAt(right(), inPane), QColor(Qt::white));
        QCOMPARE(edit(fieldsOf(QStringLiteral("login")), "phoneField")->palette().color(QPalette::PlaceholderText),
                 QColor::fromRgba(0xFF78808F));
    }
};

// The moc include that follows is needed because Q_OBJECT classes are defined in this source file,
// and it has to come after their definitions.
HALVANE_TEST(LoginTest);
#include "tst_login.moc"
