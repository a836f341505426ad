#include "test_registry.h"

#include "root_world.h"
#include "throttle_wait.h"

#include "core/log/crash_report.h"
#include "core/log/local_logger.h"
#include "core/log/log.h"
#include "core/state/global_notify.h"
#include "core/state/global_state.h"
#include "net/cipher/payload_cipher.h"
#include "net/crash/crash_reporter.h"
#include "net/json/hidden_fields.h"
#include "net/report/report_senders.h"
#include "net/request/request_layer.h"
#include "ui/flow/wechat_bind_util.h"
#include "ui/frame/home.h"
#include "ui/identity/identity.h"
#include "ui/invite/invite_page.h"
#include "ui/login/login.h"
#include "ui/login/login_right.h"
#include "ui/login/phone_code_fields.h"
#include "ui/login/phone_login.h"
#include "ui/login/tap_label.h"
#include "ui/new_user/new_user_page.h"
#include "ui/pay/charge_page.h"
#include "ui/scenes/home_page.h"
#include "ui/scenes/scene_board.h"
#include "ui/scenes/scene_card.h"
#include "ui/shell/main_window.h"
#include "ui/shell/my_home_page.h"
#include "ui/shell/root_controller.h"
#include "ui/store/coin_card.h"
#include "ui/store/goods_grid.h"
#include "ui/store/goods_page.h"
#include "ui/widgets/bing_wechat_dialog.h"
#include "ui/widgets/pop_window_dialog.h"
#include "ui/widgets/toast_feedback.h"

#include <QDate>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QLineEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Generous: the polls, the reports and the frame's loads share two busy cores.
constexpr int slowMs = 20000;

// Something a person or the service told the client in confidence, in every
// form it could leave in. A short code is only a find where no letter or
// digit touches it, so a longer number or a hex text holding the same digits
// by chance is none.
struct Secret {
    QString name;
    QList<QByteArray> forms;
    bool standalone = false;
};

// One file or one received report, as the bytes a reader would see.
struct Document {
    QString origin;
    QByteArray bytes;
};

QByteArray randomText(int length)
{
    static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QByteArray text;
    for (int i = 0; i < length; ++i)
        text += alphabet[QRandomGenerator::global()->bounded(62)];
    return text;
}

void restore(const char* name, const QByteArray& before)
{
    if (before.isEmpty())
        qunsetenv(name);
    else
        qputenv(name, before);
}

// A mainland resident ID number the service accepts: region, a real birth
// date, a sequence and the ISO 7064 MOD 11-2 check sign.
QString residentIdNumber()
{
    QRandomGenerator* random = QRandomGenerator::global();
    const QDate birth = QDate(1960, 1, 1).addDays(random->bounded(15000));
    const QString body = u"110105"_s + birth.toString(u"yyyyMMdd"_s) + QString::number(100 + random->bounded(900));
    static const int weights[17] = {7, 9, 10, 5, 8, 4, 2, 1, 6, 3, 7, 9, 10, 5, 8, 4, 2};
    int sum = 0;
    for (int i = 0; i < 17; ++i)
        sum += (body.at(i).unicode() - '0') * weights[i];
    return body + QLatin1Char("10X98765432"[sum % 11]);
}

// An 11-digit mobile number nobody in the scenario has.
QString newPhone()
{
    return u"1510"_s + QString::number(1000000 + QRandomGenerator::global()->bounded(9000000));
}

bool isWordByte(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool containsStandalone(const QByteArray& text, const QByteArray& form)
{
    for (qsizetype at = text.indexOf(form); at >= 0; at = text.indexOf(form, at + 1)) {
        const qsizetype end = at + form.size();
        if ((at == 0 || !isWordByte(text.at(at - 1))) && (end == text.size() || !isWordByte(text.at(end))))
            return true;
    }
    return false;
}

bool mentions(const Document& document, const Secret& secret)
{
    // Reports and query strings may carry text percent-encoded.
    const QList<QByteArray> readings{document.bytes, QByteArray::fromPercentEncoding(document.bytes)};
    for (const QByteArray& reading : readings) {
        for (const QByteArray& form : secret.forms) {
            if (secret.standalone ? containsStandalone(reading, form) : reading.contains(form))
                return true;
        }
    }
    return false;
}

QStringList findings(const QList<Document>& corpus, const QList<Secret>& secrets)
{
    QStringList found;
    for (const Document& document : corpus) {
        for (const Secret& secret : secrets) {
            if (mentions(document, secret))
                found << secret.name + u" in "_s + document.origin;
        }
    }
    return found;
}

// Every file under `folder`, hidden ones and those in subfolders included.
QList<Document> filesUnder(const QString& folder)
{
    QList<Document> files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        if (file.open(QIODevice::ReadOnly))
            files << Document{QDir(folder).relativeFilePath(path), file.readAll()};
    }
    return files;
}

// What the simulator's report and crash sinks kept: each body as it arrived
// (its Base64 copy decoded) and each query string.
QList<Document> receivedReports(const QJsonObject& reports)
{
    QList<Document> documents;
    for (const QString& kind : {u"events"_s, u"flows"_s, u"crashes"_s}) {
        const QJsonArray entries = reports.value(kind).toArray();
        for (qsizetype i = 0; i < entries.size(); ++i) {
            const QJsonObject entry = entries.at(i).toObject();
            const QString origin = u"%1[%2]"_s.arg(kind).arg(i);
            const QString base64 = entry.value(u"body_base64"_s).toString();
            const QByteArray body = base64.isEmpty() ? entry.value(u"body"_s).toString().toUtf8()
                                                     : QByteArray::fromBase64(base64.toLatin1());
            documents << Document{origin, body};
            documents << Document{origin + u" query"_s, entry.value(u"query"_s).toString().toUtf8()};
        }
    }
    return documents;
}

QList<Document> documentsFrom(const QList<Document>& corpus, const QString& prefix)
{
    QList<Document> selected;
    for (const Document& document : corpus) {
        if (document.origin.startsWith(prefix))
            selected << document;
    }
    return selected;
}

bool anyContains(const QList<Document>& documents, const QByteArray& text)
{
    return std::any_of(documents.begin(), documents.end(),
                       [&text](const Document& document) { return document.bytes.contains(text); });
}

void click(QWidget* widget)
{
    QVERIFY(widget);
    QVERIFY(waitForThrottle(slowMs));
    QTest::mouseClick(widget, Qt::LeftButton);
}

} // namespace

// A whole session in the window against korvi-sim with the client's real
// log file, preference file and reports: a QR login, a phone login with an
// SMS code, real-name verification, a purchase and an invitation, each
// secret-carrying request refused once by the service (so it is logged and
// crash-reported) before it goes through. Afterwards no file of the client's
// folder and no report or crash payload the service received holds a login
// token, the SMS code, the ID number or the invitation cipher key.
class SecretsSweepTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        if (!SimProcess::available())
            QSKIP("korvi-sim is not built");
        m_keyBefore = qgetenv("HALVANE_PAYLOAD_KEY");
        m_markerBefore = qgetenv("HALVANE_INVITE_MARKER");
        // This run's settings; the simulator is handed the same.
        qputenv("HALVANE_PAYLOAD_KEY", randomText(32));
        qputenv("HALVANE_INVITE_MARKER", QByteArray("|" + randomText(6) + "|"));
    }

    void cleanupTestCase()
    {
        restore("HALVANE_PAYLOAD_KEY", m_keyBefore);
        restore("HALVANE_INVITE_MARKER", m_markerBefore);
    }

    void init()
    {
        m_world = std::make_unique<RootWorld>(QStringList{u"--quiet"_s});
        QVERIFY(m_world->ready);
        // Wired as start-up wires them: reports, crash reports with their
        // scrubber, and the request layer's toasts.
        m_reports = std::make_unique<ReportSenders>();
        Log::setReportSink(m_reports.get());
        CrashReporter& crashes = CrashReporter::instance();
        crashes.setScrubber(&HiddenFields::hideSecretsInText);
        crashes.init(m_world->sim.adminGet(u"config"_s).value(u"crash_dsn"_s).toString(), u"1.0.0"_s, 1.0);
        QVERIFY(crashes.enabled());
        CrashReport::setSink(&crashes);
        RequestLayer::shared().setFeedback(&m_toasts);
    }

    void cleanup()
    {
        m_window.reset();
        CrashReport::setSink(nullptr);
        CrashReporter::instance().init(QString(), QString());
        m_world.reset();
        SharedSingletons::reset();
        m_reports.reset();
    }

    void noSecretLeavesASession()
    {
        QElapsedTimer clock;
        clock.start();
        QList<Secret> secrets;
        const QByteArray key = PayloadCipher::key();
        QCOMPARE(key.size(), 32);
        QCOMPARE(m_world->sim.adminGet(u"config"_s).value(u"cipher_key"_s).toString().toLatin1(), key);
        secrets << Secret{u"cipher key"_s,
                          {key, key.toHex(), key.toHex().toUpper(), key.toBase64(),
                           key.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals)}};

        // A QR login, then out again.
        const QString qrToken = logInByQrCode(newPhone());
        QVERIFY(!qrToken.isEmpty());
        secrets << Secret{u"QR login token"_s, {qrToken.toLatin1(), qrToken.toUpper().toLatin1()}};
        logOut();
        if (QTest::currentTestFailed())
            return;

        // A phone login whose first try the service refuses.
        const QString phone = newPhone();
        const QString smsCode = logInByPhone(phone);
        QVERIFY(!smsCode.isEmpty());
        secrets << Secret{u"SMS code"_s, {smsCode.toLatin1()}, true};
        const QString smsToken = GlobalNotify::instance().token();
        QVERIFY(!smsToken.isEmpty());
        QVERIFY(smsToken != qrToken);
        secrets << Secret{u"SMS login token"_s, {smsToken.toLatin1(), smsToken.toUpper().toLatin1()}};
        const qint64 uid = uidOf(phone);
        QVERIFY(uid > 0);

        const QString idNumber = residentIdNumber();
        secrets << Secret{u"ID number"_s, {idNumber.toLatin1()}};
        verifyRealName(idNumber);
        if (QTest::currentTestFailed())
            return;
        buyCoins(uid);
        if (QTest::currentTestFailed())
            return;
        acceptInvitation(u"LXZ888"_s);
        if (QTest::currentTestFailed())
            return;

        // Everything on its way has arrived, and the window is gone.
        QTRY_COMPARE_WITH_TIMEOUT(RequestLayer::shared().inFlight(), 0, slowMs);
        m_window.reset();
        QTRY_VERIFY_WITH_TIMEOUT(!m_world->sim.adminGet(u"reports"_s).value(u"crashes"_s).toArray().isEmpty(), slowMs);
        QTest::qWait(500);

        const QString folder = QFileInfo(m_world->client.filePath(u"prefs.ini"_s)).absolutePath();
        const QList<Document> files = filesUnder(folder);
        const QList<Document> reports = receivedReports(m_world->sim.adminGet(u"reports"_s));
        const QList<Document> corpus = files + reports;

        // The sweep reads where a leak would be: the log file and the
        // preference file, every kind of report, and in the log and the
        // event reports the lines of each refused secret-carrying request
        // (the crash reports leave out the sign-in and real-name calls).
        const QString logName = QDir(folder).relativeFilePath(LocalLogger::currentFile());
        QVERIFY2(!documentsFrom(files, logName).isEmpty(), qPrintable(logName));
        QVERIFY(!documentsFrom(files, u"prefs.ini"_s).isEmpty());
        for (const QString& kind : {u"events["_s, u"flows["_s, u"crashes["_s})
            QVERIFY2(!documentsFrom(reports, kind).isEmpty(), qPrintable(kind));
        const QList<Document> log = documentsFrom(files, logName);
        const QList<Document> events = documentsFrom(reports, u"events["_s);
        for (const QByteArray endpoint : {"checkcaptcha", "verified_idcard", "checkinvitecode"}) {
            QVERIFY2(anyContains(log, endpoint), endpoint.constData());
            QVERIFY2(anyContains(events, endpoint), endpoint.constData());
        }
        QVERIFY(anyContains(documentsFrom(reports, u"crashes["_s), "checkinvitecode"));
        // The same reading finds what may be there: the phone number.
        QVERIFY(!findings(corpus, {Secret{u"phone"_s, {phone.toLatin1()}, true}}).isEmpty());

        const QStringList leaks = findings(corpus, secrets);
        QVERIFY2(leaks.isEmpty(), qPrintable(leaks.join(u"; "_s)));
        qInfo("swept %lld files and %lld report parts after a session of %lld ms", qint64(files.size()),
              qint64(reports.size()), clock.elapsed());
    }

private:
    RootController* root() const { return m_window->homePage()->controller(); }
    Home* home() const { return m_window->homePage()->homeStateKey(); }

    void openWindow()
    {
        m_window = std::make_unique<MainWindow>();
        root()->setIntervals(
            {.qrTickMs = 1000, .loginPollMs = 200, .userPollMs = 300, .pushStartDelayMs = 100, .newQrDelayMs = 100});
        RootServices services;
        services.killFlow = [](const QString&) {};
        MainWindow* window = m_window.get();
        services.checkAndBind = [window](QJsonObject record) { return WechatBindUtil::checkAndBind(window, record); };
        m_window->homePage()->setServices(services, [] {});
        m_window->present();
        root()->start();
    }

    // Logged in with the frame shown, after any binding the service asked for.
    bool reachTheFrame()
    {
        if (!QTest::qWaitFor([this] { return loggedIn() && home(); }, slowMs))
            return false;
        QTest::qWait(500);
        if (auto* binding = m_window->findChild<BingWechatDialog*>()) {
            const QPointer<BingWechatDialog> dialog(binding);
            m_world->sim.admin(u"scan"_s, {{u"uuid"_s, GlobalState::uuid()}, {u"kind"_s, u"bind"_s}});
            if (!QTest::qWaitFor([&dialog] { return !dialog || !dialog->isVisible(); }, slowMs))
                return false;
        }
        if (auto* gift = m_window->findChild<NewUserPage*>())
            QTest::mouseClick(gift->findChild<QPushButton*>(u"accept"_s), Qt::LeftButton);
        return true;
    }

    // Returns the token the login answer gave.
    QString logInByQrCode(const QString& phone)
    {
        openWindow();
        if (!QTest::qWaitFor([] { return !GlobalNotify::instance().wxQrcode().isEmpty(); }, slowMs))
            return {};
        m_world->scan(phone);
        if (!reachTheFrame())
            return {};
        return GlobalNotify::instance().token();
    }

    void logOut()
    {
        click(m_window->findChild<QPushButton*>(u"logout"_s));
        PopWindowDialog* dialog = home() ? home()->openDialog() : nullptr;
        QVERIFY(dialog);
        click(dialog->findChild<QPushButton*>(u"confirm"_s));
        QTRY_VERIFY_WITH_TIMEOUT(!loggedIn() && m_window->homePage()->login(), slowMs);
    }

    // Types the phone, sends for a code, and logs in with the code the
    // service sent; returns that code.
    QString logInByPhone(const QString& phone)
    {
        LoginRight* right = m_window->homePage()->login()->loginRight();
        QTest::mouseClick(right->smsTabLabel(), Qt::LeftButton);
        PhoneCodeFields* fields = right->phoneLogin()->fields();
        QTest::keyClicks(fields->findChild<QLineEdit*>(u"phoneField"_s), phone);
        QTest::mouseClick(fields->findChild<TapLabel*>(u"sendCode"_s), Qt::LeftButton);
        QString code;
        const bool sent = QTest::qWaitFor(
            [&] {
                code = m_world->sim.adminGet(u"sms?phone="_s + phone).value(u"code"_s).toString();
                return !code.isEmpty();
            },
            slowMs);
        if (!sent)
            return {};
        QTest::keyClicks(fields->findChild<QLineEdit*>(u"codeField"_s), code);
        auto* login = right->phoneLogin()->findChild<QPushButton*>(u"loginButton"_s);
        refuseOnce(u"checkcaptcha"_s);
        QTest::mouseClick(login, Qt::LeftButton);
        if (!QTest::qWaitFor([this] { return refusals(u"checkcaptcha"_s) == 1; }, slowMs))
            return {};
        QTest::qWait(300);
        QTest::mouseClick(login, Qt::LeftButton);
        return reachTheFrame() ? code : QString();
    }

    // The first free scene asks for real-name verification; the first
    // submission is refused, the second verifies.
    void verifyRealName(const QString& idNumber)
    {
        HomePage* page = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((page = m_window->findChild<HomePage*>()) && page->board()->card(u"1"_s), slowMs);
        SceneCard* card = page->board()->card(u"1"_s);
        QTRY_VERIFY_WITH_TIMEOUT(card->findChild<QPushButton*>(u"mainButton"_s)->isVisible(), slowMs);
        click(card->findChild<QPushButton*>(u"mainButton"_s));
        Identity* form = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((form = m_window->findChild<Identity*>()) && form->isVisible(), slowMs);
        QTest::keyClicks(form->findChild<QLineEdit*>(u"name"_s), u"Li Wei"_s);
        QTest::keyClicks(form->idCardField(), idNumber);
        QCOMPARE(form->idCardField()->text(), idNumber);
        refuseOnce(u"verified_idcard"_s);
        click(form->findChild<QPushButton*>(u"submit"_s));
        QTRY_COMPARE_WITH_TIMEOUT(refusals(u"verified_idcard"_s), 1, slowMs);
        QTest::qWait(300);
        const QPointer<Identity> shown(form);
        click(form->findChild<QPushButton*>(u"submit"_s));
        QTRY_VERIFY_WITH_TIMEOUT(!shown || !shown->isVisible(), slowMs);
        QTRY_COMPARE_WITH_TIMEOUT(root()->userRecord().value(u"is_real_name"_s).toInt(), 1, slowMs);
    }

    // A coin package from the store, paid by the service.
    void buyCoins(qint64 uid)
    {
        click(m_window->findChild<QWidget*>(u"sideMenuItem1"_s));
        GoodsPage* store = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((store = m_window->findChild<GoodsPage*>()) && store->isVisible()
                                     && !store->coinGrid()->cards().isEmpty(),
                                 slowMs);
        const qint64 coinBefore = root()->userRecord().value(u"coin"_s).toInteger();
        click(qobject_cast<CoinCard*>(store->coinGrid()->cards().first())->priceButton());
        ChargePage* pay = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((pay = m_window->findChild<ChargePage*>()) && pay->isVisible(), slowMs);
        QTRY_VERIFY_WITH_TIMEOUT(waitingOrder(uid), slowMs);
        QVERIFY(!m_world->sim.admin(u"pay"_s, QJsonObject{{u"uid"_s, uid}}).isEmpty());
        QTRY_VERIFY_WITH_TIMEOUT(root()->userRecord().value(u"coin"_s).toInteger() > coinBefore, slowMs);
        QTRY_VERIFY_WITH_TIMEOUT(!m_window->findChild<ChargePage*>(), slowMs);
    }

    // Another user's code, refused once and then accepted.
    void acceptInvitation(const QString& code)
    {
        click(m_window->findChild<QPushButton*>(u"inviteEntry"_s));
        InvitePage* page = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((page = m_window->findChild<InvitePage*>()) && page->isVisible(), slowMs);
        click(page->findChild<QPushButton*>(u"useCode"_s));
        auto* field = page->findChild<QLineEdit*>(u"codeField"_s);
        QVERIFY(field);
        QTest::keyClicks(field, code);
        refuseOnce(u"checkinvitecode"_s);
        click(page->findChild<QPushButton*>(u"confirm"_s));
        QTRY_COMPARE_WITH_TIMEOUT(refusals(u"checkinvitecode"_s), 1, slowMs);
        QTest::qWait(300);
        if (field->text().isEmpty())
            QTest::keyClicks(field, code);
        click(page->findChild<QPushButton*>(u"confirm"_s));
        QTRY_VERIFY_WITH_TIMEOUT(accepted(u"checkinvitecode"_s), slowMs);
    }

    // The service refuses the next call to `endpoint` with its busy code.
    void refuseOnce(const QString& endpoint)
    {
        const QJsonObject fault{{u"path"_s, endpoint}, {u"kind"_s, u"code"_s}, {u"code"_s, 5000}, {u"count"_s, 1}};
        QVERIFY(!m_world->sim.admin(u"fault"_s, fault).isEmpty());
    }

    qint64 uidOf(const QString& phone) const
    {
        const QJsonArray users = m_world->sim.adminGet(u"state"_s).value(u"users"_s).toArray();
        for (const QJsonValue& user : users) {
            if (user.toObject().value(u"phone"_s).toString() == phone)
                return user.toObject().value(u"uid"_s).toInteger();
        }
        return 0;
    }

    bool waitingOrder(qint64 uid) const
    {
        const QJsonArray payments = m_world->sim.adminGet(u"state"_s).value(u"payments"_s).toArray();
        return std::any_of(payments.begin(), payments.end(), [uid](const QJsonValue& payment) {
            return payment.toObject().value(u"uid"_s).toInteger() == uid;
        });
    }

    QJsonArray requestsTo(const QString& endpoint) const
    {
        return m_world->sim.adminGet(u"requests?path="_s + endpoint).value(u"requests"_s).toArray();
    }

    int refusals(const QString& endpoint) const
    {
        const QJsonArray requests = requestsTo(endpoint);
        return int(std::count_if(requests.begin(), requests.end(), [](const QJsonValue& request) {
            return !request.toObject().value(u"fault"_s).toString().isEmpty();
        }));
    }

    bool accepted(const QString& endpoint) const
    {
        const QJsonArray requests = requestsTo(endpoint);
        return std::any_of(requests.begin(), requests.end(), [](const QJsonValue& request) {
            return request.toObject().value(u"code"_s).toInt(-1) == 0;
        });
    }

    QByteArray m_keyBefore;
    QByteArray m_markerBefore;
    std::unique_ptr<RootWorld> m_world;
    std::unique_ptr<ReportSenders> m_reports;
    ToastFeedback m_toasts;
    std::unique_ptr<MainWindow> m_window;
};

HALVANE_TEST(SecretsSweepTest);

#include "tst_secrets_sweep.moc"
