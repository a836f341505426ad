/*
 * Checks the new-user gift popup from the stored preference through to the drawn page. Each test
 * writes a gift string to the shared PreferenceStore and only then starts a HomeModel, because the
 * frame reads the gift at start. A NewUserPage built on that frame is then read through its labels
 * or dismissed through its buttons or the keyboard. The results are checked both in the frame's
 * navigation and in the store.
 */
#include "test_registry.h"

#include "activity_world.h"
#include "client_world.h"
#include "test_window.h"

#include "core/state/preference_keys.h"
#include "core/state/preference_store.h"
#include "ui/home/home_model.h"
#include "ui/new_user/new_user_page.h"
#include "ui/widgets/picture_panel.h"

#include <QTest>

using namespace activity_world;

namespace {

QString labelText(QWidget* parent, const QString& name)
{
    auto* label = parent->findChild<QLabel*>(name);
    return label ? label->text() : u"<none>"_s;
}

// A frame that reads the stored gift at start, as after a login.
std::unique_ptr<HomeModel> startedFrame()
{
    auto frame = std::make_unique<HomeModel>(HomeCallbacks{}, QJsonObject{{u"uid"_s, 10002}});
    frame->start();
    return frame;
}

} // namespace

// The new-user gift: its texts from the stored gift, and that accepting or
// closing clears it so that no later frame shows it again.
class NewUserTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test runs init and cleanup around every data row, so each row gets its own world.
    void init() { m_world = std::make_unique<ClientWorld>(); }
    void cleanup() { m_world.reset(); }

    void giftTexts_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("unit");
        QTest::addColumn<QString>("period");
        QTest::newRow("60 minutes for 24 hours") << u"101-60-24"_s << u"60"_s << u"分钟"_s << u"- 24小时 -"_s;
        // The last stored field is in hours: 24 is shown as hours, while 73 is three days and one
        // hour and is expected to round up to 4 days.
        QTest::newRow("coins for 73 hours") << u"1-30-73"_s << u"30"_s << u"金币"_s << u"- 4天 -"_s;
    }
    void giftTexts()
    {
        QFETCH(QString, stored);
        QFETCH(QString, value);
        QFETCH(QString, unit);
        QFETCH(QString, period);
        PreferenceStore::instance().setValue(PrefKey::new_user_ctivity, stored);
        auto frame = startedFrame();
        QVERIFY(frame->navigation()->isShown(Popup::newUser));
        // Declared after the frame, so it is destroyed before the frame whose pointer the page was
        // given.
        auto window = test_window::makeWindow();
        auto* page = new NewUserPage(window.get(), frame.get());
        page->show();
        QCOMPARE(labelText(page, u"title"_s), u"免费体验卡"_s);
        QCOMPARE(labelText(page, u"value"_s), value);
        QCOMPARE(labelText(page, u"unit"_s), unit);
        QCOMPARE(labelText(page, u"period"_s), period);
        QCOMPARE(page->panel()->size(), QSize(314, 310));
        const WeakestText weakest = weakestText(page);
        QVERIFY2(weakest.contrast >= 4.5, qPrintable(weakest.text + u" "_s + QString::number(weakest.contrast)));
    }

    // Accept, the close icon and Escape all clear the gift and hide the
    // popup; the next frame shows nothing. Closing all popups leaves it.
    void shownOnce_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("accept") << u"accept"_s;
        QTest::newRow("close icon") << u"close"_s;
        QTest::newRow("Escape") << u"escape"_s;
    }
    void shownOnce()
    {
        QFETCH(QString, how);
        PreferenceStore::instance().setValue(PrefKey::new_user_ctivity, u"101-60-24"_s);
        auto frame = startedFrame();
        auto window = test_window::makeActiveWindow();
        auto* page = new NewUserPage(window.get(), frame.get());
        KeyboardHold::ensure(page);
        page->show();
        frame->closePopupFn();
        QVERIFY(frame->navigation()->isShown(Popup::newUser));
        if (how == u"escape"_s) {
            // Focus can arrive some event loop turns after show, so this polls until it is inside
            // the page before typing Escape.
            QTRY_VERIFY(test_window::inside(page, window->focusWidget()));
            test_window::type(window.get(), Qt::Key_Escape);
        } else {
            // The row's value doubles as the button's object name.
            QTest::mouseClick(page->findChild<QAbstractButton*>(how), Qt::LeftButton);
        }
        QVERIFY(!frame->navigation()->isShown(Popup::newUser));
        QCOMPARE(PreferenceStore::instance().text(PrefKey::new_user_ctivity), QString());
        // A second frame reads the same store, which proves the gift is gone for later starts and
        // not just hidden in the first frame.
        QVERIFY(!startedFrame()->navigation()->isShown(Popup::newUser));
    }

private:
    std::unique_ptr<ClientWorld> m_world;
};

HALVANE_TEST(NewUserTest);
#include "tst_new_user.moc"
