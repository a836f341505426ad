/*
 * Exercises navigation without a server or a login, on three levels: a whole model with empty
 * callbacks, the popup stack alone, and the widget layers over plain widgets. A request enters
 * through setPageFn or toMethod and changes the page, the stack or both. Widgets change only when
 * the layers are synced with the stack, so a test has to sync after changing it. Each test builds
 * its own objects and shares nothing with the others.
 */
#include "test_registry.h"

#include "ui/frame/popup_layers.h"
#include "ui/home/home_callbacks.h"
#include "ui/home/home_model.h"
#include "ui/home/home_navigation.h"
#include "ui/home/popup_stack.h"

#include <QPointer>
#include <QTest>
#include <QWidget>

// The main frame's pages and popups: what page requests and `toMethod` do to
// them, the rules that open and close popups, and the popup widgets that
// follow the stack.
class HomeNavigationTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Page requests switch the page; popups lie over it and never change it.
    void pagesAndPopups()
    {
        HomeModel frame(HomeCallbacks{}, QJsonObject{});
        HomeNavigation* nav = frame.navigation();
        QList<int> menu;
        connect(nav, &HomeNavigation::sideMenuSelected, this, [&menu](int index) { menu << index; });
        // setPageFn takes popup names as well as pages: "account" opens a popup and the page stays
        // home.
        nav->setPageFn(QStringLiteral("account"));
        QCOMPARE(nav->currentPage(), Page::home);
        QVERIFY(nav->isShown(Popup::account));
        nav->setPageFn(QStringLiteral("region"), QJsonObject{{QStringLiteral("zone_id"), 101}});
        QCOMPARE(nav->regionData().value(QStringLiteral("zone_id")).toInt(), 101);
        // Going to the store closes the account and zone popups opened above.
        frame.toMethod(MethodName::tocharge, QJsonValue());
        QCOMPARE(nav->currentPage(), Page::store);
        QVERIFY(nav->popups().shown().isEmpty());
        // A page can also be named by its index as text: "2" is the settings page.
        nav->setPageFn(QStringLiteral("2"));
        QCOMPARE(nav->currentPage(), Page::settings);
        nav->setPageFn(QStringLiteral("home"));
        QCOMPARE(nav->currentPage(), Page::home);
        // One signal for each page switch, store 1, settings 2, home 0. The two popup requests
        // sent none.
        QCOMPARE(menu, (QList<int>{1, 2, 0}));
    }

    // Each row gives the popups shown before, one request, and the popups left, listed bottom to
    // top. The method travels as an int and is cast back in the test.
    void popupRequests_data()
    {
        QTest::addColumn<QList<Popup>>("shownBefore");
        QTest::addColumn<int>("method");
        QTest::addColumn<QList<Popup>>("shownAfter");
        using P = Popup;
        const QList<P> all{P::pay,        P::account,    P::region,  P::signin,
                           P::invitePage, P::inviteList, P::newUser, P::identity};
        // Real-name popup included, everything but the gift goes.
        QTest::newRow("closePopup keeps the new-user gift")
            << all << int(MethodName::closePopup) << QList<P>{P::newUser};
        QTest::newRow("toInvitelist keeps the invitation page")
            << QList<P>{P::invitePage} << int(MethodName::toInvitelist) << QList<P>{P::invitePage, P::inviteList};
        QTest::newRow("closenewuser hides only the gift")
            << QList<P>{P::pay, P::newUser} << int(MethodName::closenewuser) << QList<P>{P::pay};
        QTest::newRow("openIdentity over the zone page")
            << QList<P>{P::region} << int(MethodName::openIdentity) << QList<P>{P::region, P::identity};
        QTest::newRow("closeIdentity") << QList<P>{P::region, P::identity} << int(MethodName::closeIdentity)
                                       << QList<P>{P::region};
        QTest::newRow("identity done") << QList<P>{P::identity} << int(MethodName::identity) << QList<P>{};
        // signIn is a request for the root, so the frame must leave its popups alone.
        QTest::newRow("a root name changes nothing") << QList<P>{P::pay} << int(MethodName::signIn) << QList<P>{P::pay};
    }

    // What pages ask of the frame, read as the popups shown bottom to top.
    void popupRequests()
    {
        QFETCH(QList<Popup>, shownBefore);
        QFETCH(int, method);
        QFETCH(QList<Popup>, shownAfter);
        HomeModel frame(HomeCallbacks{}, QJsonObject{});
        // Shown directly on the navigation, so that the request under test is the only rule at
        // work.
        for (const Popup popup : shownBefore)
            frame.navigation()->showPopup(popup);
        frame.toMethod(MethodName(method), QJsonValue());
        QCOMPARE(frame.navigation()->popups().shown(), shownAfter);
    }

    void closeInvitePopupKeepsTheInvitationPage()
    {
        PopupStack popups;
        popups.show(Popup::invitePage);
        popups.show(Popup::inviteList);
        popups.show(Popup::pay);
        popups.closeInviteList();
        // Payment was shown last but is listed first: the order is fixed and does not follow the
        // order of opening.
        QCOMPARE(popups.shown(), (QList<Popup>{Popup::pay, Popup::invitePage}));
    }

    // Each row shows one popup, then asks for the check-in and the invitation page. A popup does
    // not block itself, but these two block each other.
    void checkInAndInvitationOpenOnlyWhenNothingIsInTheWay_data()
    {
        QTest::addColumn<Popup>("shown");
        QTest::addColumn<bool>("signInOpens");
        QTest::addColumn<bool>("invitationOpens");
        QTest::newRow("nothing shown") << Popup::newUser << true << true; // the gift is in nobody's way
        QTest::newRow("payment") << Popup::pay << false << false;
        QTest::newRow("account") << Popup::account << false << false;
        QTest::newRow("zone page") << Popup::region << false << false;
        QTest::newRow("invite records") << Popup::inviteList << false << false;
        QTest::newRow("check-in") << Popup::signin << true << false;
        QTest::newRow("invitation page") << Popup::invitePage << false << true;
        QTest::newRow("real-name popup") << Popup::identity << true << true;
    }

    void checkInAndInvitationOpenOnlyWhenNothingIsInTheWay()
    {
        QFETCH(Popup, shown);
        QFETCH(bool, signInOpens);
        QFETCH(bool, invitationOpens);
        // A stack for each question, because a check-in that opened in the first would block the
        // invitation.
        PopupStack forSignIn;
        forSignIn.show(shown);
        QCOMPARE(forSignIn.showSignIn(), signInOpens);
        QCOMPARE(forSignIn.isShown(Popup::signin), signInOpens || shown == Popup::signin);
        PopupStack forInvitation;
        forInvitation.show(shown);
        QCOMPARE(forInvitation.showInvitePage(), invitationOpens);
        QCOMPARE(forInvitation.isShown(Popup::invitePage), invitationOpens || shown == Popup::invitePage);
    }

    // The popups' widgets follow the stack: made on show, dropped on close,
    // and stacked in the fixed order whatever order they opened in.
    void popupWidgetsFollowTheStack()
    {
        QWidget host;
        host.resize(1200, 700);
        auto* page = new QWidget(&host);
        PopupLayers layers(&host);
        int made = 0;
        for (const Popup popup : PopupStack::stackingOrder()) {
            // Counts the widgets made, which later shows whether one was reused or built again.
            layers.setFactory(popup, [popup, &made](QWidget* parent) {
                ++made;
                auto* widget = new QWidget(parent);
                widget->setObjectName(PopupStack::name(popup));
                return widget;
            });
        }
        PopupStack popups;
        // Deliberately out of stacking order, to show that the layers sort them.
        for (const Popup popup : {Popup::identity, Popup::newUser, Popup::inviteList, Popup::pay})
            popups.show(popup);
        layers.sync(popups);
        page->raise(); // a refresh of the page must not matter once synced again
        layers.sync(popups);
        // Four after two syncs: the second one reused the widgets.
        QCOMPARE(made, 4);
        QStringList stacked;
        // Qt keeps child widgets in stacking order, lowest first, so this list is the order on
        // screen. The host is never shown, so isHidden() is asked; isVisible() would be false for
        // all of them.
        for (QObject* child : host.children()) {
            if (auto* widget = qobject_cast<QWidget*>(child); widget && widget != page && !widget->isHidden())
                stacked << widget->objectName();
        }
        QCOMPARE(stacked,
                 (QStringList{QStringLiteral("pay"), QStringLiteral("inviteList"), QStringLiteral("newUser"),
                              QStringLiteral("identity")}));
        QCOMPARE(layers.widget(Popup::pay)->geometry(), host.rect());

        // A QPointer turns null when its widget is deleted, so it can be checked after the layers
        // have let go of it.
        QPointer<QWidget> pay = layers.widget(Popup::pay);
        popups.closePopups();
        layers.sync(popups);
        QVERIFY(!layers.widget(Popup::pay));
        // The layers forget the widget at once, but its deletion may need the event loop, which
        // this wait runs.
        QTRY_VERIFY(pay.isNull());
        QVERIFY(layers.widget(Popup::newUser));
        // The gift outlives closePopups() and keeps its widget: a rebuilt one would make this 5.
        QCOMPARE(made, 4);
    }
};

HALVANE_TEST(HomeNavigationTest);

#include "tst_home_navigation.moc"
