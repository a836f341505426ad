/*
 * Drives the real-name form through its widgets and checks what reaches a stub HTTP server, the
 * root and the user. IdentityWorld opens the popup in a HomeModel, builds the form over a window
 * and records the methods handed on to the root. The tests type or set the two fields, click, then
 * compare field text, toasts, popup state and request count. Tests that may send create the server
 * first, then the stub world, then the form, so teardown runs the other way round.
 */
#include "test_registry.h"

#include "api_answers.h"
#include "stub_http_server.h"

#include "ui/home/home_model.h"
#include "ui/home/home_navigation.h"
#include "ui/identity/identity.h"
#include "ui/widgets/global_toast.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <memory>

namespace {

// The real-name form over a window, as the main frame shows it, with what
// the frame passes on to the root recorded.
struct IdentityWorld {
    // The window is shown and made the toast host before the form exists, because toasts() looks
    // for toast labels among the window's children.
    IdentityWorld()
    {
        window.setFixedSize(1200, 700);
        window.show();
        GlobalToast::setHost(&window);
        HomeCallbacks callbacks;
        // Keeps only the method's name. Opening the popup below does not show up here: the tests
        // expect either an empty list or getUserInfo alone.
        callbacks.toMethod = [this](MethodName name, const QJsonValue&) { rootMethods << MethodNames::text(name); };
        model = std::make_unique<HomeModel>(callbacks, QJsonObject{{QStringLiteral("is_real_name"), 0}});
        // Marks the popup as shown in the model's navigation, which popupShown() reads. Without
        // it, the checks that the popup stays open or closes would prove nothing.
        model->toMethod(MethodName::openIdentity, QJsonObject());
        identity = new Identity(&window, model.get());
        identity->show();
    }
    // The body runs before the members are destroyed, so the toast host is cleared while the
    // window still exists.
    ~IdentityWorld() { GlobalToast::setHost(nullptr); }

    bool popupShown() const { return model->navigation()->isShown(Popup::identity); }
    // Collects the texts of the toast labels that exist at this moment, visible or not; a toast
    // that has already been deleted is missing from the list.
    QStringList toasts() const
    {
        QStringList out;
        for (QLabel* toast : window.findChildren<QLabel*>(QStringLiteral("globalToast")))
            out << toast->text();
        return out;
    }
    void submit() { QTest::mouseClick(identity->findChild<QPushButton*>(QStringLiteral("submit")), Qt::LeftButton); }

    // Declared before the model, so it is destroyed after it. The form has this window as its
    // parent, and the raw pointer below does not own it.
    QWidget window;
    std::unique_ptr<HomeModel> model;
    Identity* identity = nullptr;
    QStringList rootMethods;
};

// Eighteen characters ending in a capital X, so it fits the length and the character set of the ID
// field. Dropping the last one gives the 17-symbol row.
const QString validId = QStringLiteral("11010519491231002X");

} // namespace

class IdentityTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The ID field takes capital letters and digits only, up to 18; the name
    // field stops at 100.
    void inputFilters_data()
    {
        // Holds the object name of the line edit, so one test body serves both fields.
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("kept");
        QTest::newRow("lower-case letter refused") << "idCard"
                                                   << "a"
                                                   << "";
        QTest::newRow("capital X taken") << "idCard"
                                         << "X"
                                         << "X";
        // Keys arrive one at a time, so a refused one is dropped alone and the rest stays: "12-34"
        // in the next row ends as "1234".
        QTest::newRow("digits then a space") << "idCard"
                                             << "1101 "
                                             << "1101";
        QTest::newRow("symbols refused") << "idCard"
                                         << "12-34"
                                         << "1234";
        // 22 digits are typed; the last four find the field full.
        QTest::newRow("stops at 18") << "idCard"
                                     << "1234567890123456789012"
                                     << "123456789012345678";
        QTest::newRow("name stops at 100") << "name" << QString(120, u'a') << QString(100, u'a');
    }
    void inputFilters()
    {
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(QString, kept);
        IdentityWorld world;
        auto* edit = world.identity->findChild<QLineEdit*>(field);
        QTest::keyClicks(edit, typed);
        QCOMPARE(edit->text(), kept);
    }

    // A paste with a refused symbol leaves the field as it was.
    void pasteWithRefusedSymbolKeepsText()
    {
        IdentityWorld world;
        QLineEdit* id = world.identity->idCardField();
        QTest::keyClicks(id, QStringLiteral("1234"));
        // insert() validates the whole result as one edit, unlike single keys. The two lower-case
        // letters are refused together and "1234" stays.
        id->insert(QStringLiteral("ab"));
        QCOMPARE(id->text(), QStringLiteral("1234"));
    }

    // Checks before sending, in order: the name, then the ID.
    void submitChecks_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("idCard");
        QTest::addColumn<QString>("toast");
        // A row spoils one field and keeps the other valid, so the toast shows which check
        // refused.
        QTest::newRow("digit in the name") << "张三1" << validId << "姓名格式错误，请重新输入";
        QTest::newRow("empty name") << "" << validId << "姓名格式错误，请重新输入";
        QTest::newRow("empty ID") << "张三"
                                  << ""
                                  << "请输入正确的身份证号码";
        QTest::newRow("17 symbols") << "张三" << validId.left(17) << "请输入正确的身份证号码";
    }
    void submitChecks()
    {
        QFETCH(QString, name);
        QFETCH(QString, idCard);
        QFETCH(QString, toast);
        StubHttpServer server;
        StubWorld stub(server.url());
        IdentityWorld world;
        world.identity->nameField()->setText(name);
        world.identity->idCardField()->setText(idCard);
        world.submit();
        // Compared straight after the click without waiting, so the refusal must come from the
        // click itself. The exact list also rules out a second toast.
        QCOMPARE(world.toasts(), QStringList{toast});
        // Gives a request sent by mistake time to arrive; a count of 0 read at once would pass too
        // easily.
        QTest::qWait(100);
        QCOMPARE(server.count(apiPath(QStringLiteral("verified_idcard"))), 0);
        QVERIFY(world.popupShown());
    }

    // Accepted: the name and ID are sent, the success toast shows, the popup
    // closes and the root is asked for the record. Refused: the form stays as
    // it was.
    void submitAnswer_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QJsonObject>("answer");
        QTest::addColumn<bool>("verified");
        QTest::newRow("accepted") << "张三" << stub_api::ok() << true;
        // The name check refuses a digit but must let this separator through.
        QTest::newRow("name with a middle dot") << "阿卜杜·热合曼" << stub_api::ok() << true;
        QTest::newRow("refused") << "张三" << stub_api::refusal(4001, QStringLiteral("身份信息不匹配")) << false;
    }
    void submitAnswer()
    {
        QFETCH(QString, name);
        QFETCH(QJsonObject, answer);
        QFETCH(bool, verified);
        StubHttpServer server;
        server.answerJson(apiPath(QStringLiteral("verified_idcard")), {answer});
        StubWorld stub(server.url());
        IdentityWorld world;
        world.identity->nameField()->setText(name);
        world.identity->idCardField()->setText(validId);
        world.submit();
        // Waits for the request to arrive, since first() on the next line needs a non-empty list.
        QTRY_COMPARE(server.count(apiPath(QStringLiteral("verified_idcard"))), 1);
        const QJsonObject sent = server.jsonSentTo(apiPath(QStringLiteral("verified_idcard"))).first();
        QCOMPARE(sent.value(QStringLiteral("name")).toString(), name);
        QCOMPARE(sent.value(QStringLiteral("id_card")).toString(), validId);
        if (verified) {
            QTRY_VERIFY(!world.popupShown());
            // Read without a further wait, so the root must have been asked by the time the popup
            // is seen closed. The exact list means it was asked once.
            QCOMPARE(world.rootMethods, QStringList{QStringLiteral("getUserInfo")});
            QVERIFY(world.toasts().contains(QStringLiteral("实名认证成功,欢迎畅玩")));
        } else {
            // A refusal leaves nothing to wait for, so a fixed pause gives a wrong close or root
            // call time to happen.
            QTest::qWait(200);
            QVERIFY(world.popupShown());
            QVERIFY(world.rootMethods.isEmpty());
            QVERIFY(!world.toasts().contains(QStringLiteral("实名认证成功,欢迎畅玩")));
            QCOMPARE(world.identity->nameField()->text(), name);
            QCOMPARE(world.identity->idCardField()->text(), validId);
        }
    }

    // Clicks while the request runs send nothing more; after a refusal the
    // next click sends again.
    void oneRequestAtATime_data()
    {
        QTest::addColumn<bool>("refusedFirst");
        QTest::addColumn<int>("requests");
        QTest::newRow("two clicks during one request") << false << 1;
        QTest::newRow("a click after a refusal") << true << 2;
    }
    void oneRequestAtATime()
    {
        QFETCH(bool, refusedFirst);
        QFETCH(int, requests);
        const QString refusal = QStringLiteral("身份信息不匹配");
        StubHttpServer server;
        // The second answer is used only after a refusal: the first click gets 4001, the second is
        // accepted and closes the popup.
        server.answerJson(apiPath(QStringLiteral("verified_idcard")),
                          {refusedFirst ? stub_api::refusal(4001, refusal) : stub_api::ok(), stub_api::ok()});
        // Holds the answer back so that the second click of the first row falls while the request
        // is still running.
        server.delay(apiPath(QStringLiteral("verified_idcard")), 300);
        StubWorld stub(server.url());
        IdentityWorld world;
        world.identity->nameField()->setText(QStringLiteral("张三"));
        world.identity->idCardField()->setText(validId);
        world.submit();
        // The refusal is logged once it has been answered.
        if (refusedFirst)
            QTRY_VERIFY(stub.logText().contains(refusal));
        world.submit();
        QTRY_VERIFY(!world.popupShown());
        QTest::qWait(50);
        QCOMPARE(server.count(apiPath(QStringLiteral("verified_idcard"))), requests);
        // One call in both rows: the refused request must not ask the root for the record.
        QCOMPARE(world.rootMethods, QStringList{QStringLiteral("getUserInfo")});
    }

    // The cross closes the popup without sending anything.
    void closeSendsNothing()
    {
        StubHttpServer server;
        StubWorld stub(server.url());
        IdentityWorld world;
        // Makes sure that the popup was open, so the check after the click shows a real change.
        QVERIFY(world.popupShown());
        QTest::mouseClick(world.identity->findChild<QAbstractButton*>(QStringLiteral("close")), Qt::LeftButton);
        QVERIFY(!world.popupShown());
        QVERIFY(world.rootMethods.isEmpty());
        QCOMPARE(server.count(apiPath(QStringLiteral("verified_idcard"))), 0);
    }
};

HALVANE_TEST(IdentityTest);
#include "tst_identity.moc"
