/*
 * Builds and drops the layers of the root screen to match the login state and the flags of the
 * controller and the updater. Their change signals and those of the shared state all end in
 * refresh(), which reads the current values afresh, so a repeated call with nothing new builds no
 * second layer. Actions travel the other way, through callbacks given to each layer when it is
 * built, and those reach the controller or the updater. The layers are held in QPointers, so a
 * deleted one reads as null, and that null is what lets a later pass build it again.
 */
#include "ui/shell/my_home_page.h"

#include "core/state/global_notify.h"
#include "core/state/names.h"
#include "ui/frame/home.h"
#include "ui/login/login.h"
#include "ui/shell/activity_entries.h"
#include "ui/shell/kick_notice.h"
#include "ui/shell/login_kick.h"
#include "ui/shell/root_controller.h"
#include "ui/shell/top_menu.h"
#include "ui/shell/update_dialog.h"
#include "ui/shell/update_flow.h"
#include "ui/widgets/dialog_closer.h"

namespace {

// Hidden before it goes, so its keyboard hold hands the focus back.
void dropOverlay(QWidget* overlay)
{
    overlay->hide();
    // Deleted at once, not with deleteLater(): the caller's QPointer must be null straight away,
    // because the code after it tests that pointer before touching or raising the overlay.
    delete overlay;
}

} // namespace

MyHomePage::MyHomePage(QWidget* parent)
    : QWidget(parent)
    , m_controller(new RootController(this))
    , m_updates(new UpdateFlow(this))
{
    setObjectName(QStringLiteral("myHomePage"));
    m_topMenu = new TopMenu(this);
    connect(m_controller, &RootController::changed, this, &MyHomePage::refresh);
    connect(m_updates, &UpdateFlow::changed, this, &MyHomePage::refresh);
    connect(m_controller, &RootController::mainFrameRequested, this, &MyHomePage::onMainFrameRequested);
    connect(m_topMenu->activityEntries(), &ActivityEntries::requested, this,
            [this](MethodName name) { m_controller->toMethod(name, QJsonObject()); });
    connect(&GlobalNotify::instance(), &GlobalNotify::changed, this, &MyHomePage::refresh);
    // Empty services still install the logout and close callbacks, so the title bar has both
    // before the owner wires the real ones. It needs m_topMenu, so it comes after the title bar is
    // built.
    setServices({}, {});
    refresh();
}

void MyHomePage::setServices(RootServices services, std::function<void()> destroyBridge)
{
    // Copied before the argument is moved on to the controller. The copy is read when a main frame
    // is built, so a frame that is already up keeps the callbacks it was given then.
    m_services = services;
    m_controller->setServices(std::move(services));
    // The callbacks are stored outside this object, so they hold a guarded pointer and do nothing
    // once the page is gone.
    const QPointer<MyHomePage> self(this);
    m_topMenu->setCallbacks(TopMenuCallbacks{
        [self](LogoutType type) {
            if (self)
                self->m_controller->handleLogout(type);
        },
        m_services.killFlow,
        std::move(destroyBridge),
        [self] {
            if (self)
                Q_EMIT self->windowCloseConfirmed();
        },
    });
}

void MyHomePage::onWindowClose()
{
    m_topMenu->closeWindowFn();
}

void MyHomePage::refresh()
{
    // Content first: the login test below reads m_home, which this call has just created or
    // deleted. The overlays then raise themselves, and the title bar is raised last to end up
    // above them.
    refreshContent();
    refreshOverlays();
    m_topMenu->setUserRecord(m_controller->userRecord());
    const bool loggedIn = bool(m_home);
    // Both values are texts set together by the controller's showSignIn; logout puts both back to
    // "0", so the check-in entry needs a new answer after each login.
    const bool checkinOffered = m_controller->userConfigReady() == QLatin1String("1")
        && m_controller->showCheckin() == QLatin1String("1");
    m_topMenu->setActivities(loggedIn && checkinOffered, loggedIn);
    m_topMenu->raise();
}

void MyHomePage::refreshContent()
{
    // LOGIN_AUTH alone brings up the main frame. A login still waiting for a phone number
    // (LOGIN_NOT_BIND) stays on the login window.
    if (GlobalNotify::instance().loginState() == LOGIN_STATE::LOGIN_AUTH)
        showHome();
    else
        showLogin();
}

void MyHomePage::showLogin()
{
    if (m_home)
        delete m_home;
    if (m_login)
        return;
    // A fresh login window after every logout: it starts again on the QR tab.
    const QPointer<RootController> root(m_controller);
    LoginCallbacks callbacks{
        [root] {
            if (root)
                root->getWxQrcodeFn();
        },
        [root](LogoutType type) {
            if (root)
                root->handleLogout(type);
        },
        [root](QJsonObject answer) {
            if (root)
                root->tryLogin(std::move(answer));
        },
    };
    m_login = new Login(this, std::move(callbacks));
    // The size is copied once here; resizeEvent() keeps it in step later, which also fits a login
    // window built in the constructor before the page has its final size.
    m_login->setGeometry(rect());
    m_login->show();
    // Lowered because a new child starts on top of its siblings and would cover an overlay that is
    // already open.
    m_login->lower();
}

void MyHomePage::showHome()
{
    if (m_login)
        delete m_login;
    if (m_home) {
        // Every rebuild hands the root's record down, even an unchanged one: the
        // frame may have replaced its copy with an answer of its own meanwhile.
        m_home->setUserRecord(m_controller->userRecord());
        return;
    }
    const QPointer<RootController> root(m_controller);
    HomeCallbacks callbacks{
        [root](LogoutType type) {
            if (root)
                root->handleLogout(type);
        },
        [root] {
            if (root)
                root->showKickNoticeDialog();
        },
        [root](MethodName name, const QJsonValue& argument) {
            if (root)
                root->toMethod(name, argument);
        },
        m_services.killFlow,
        [root](SharedDialog kind, DialogFrame* dialog) {
            // Hands the opened dialog to the controller's closer, so a logout can close it.
            if (root)
                root->dialogCloser()->opened(kind, dialog);
        },
        m_services.checkAndBind,
    };
    callbacks.launchFlow = m_services.launchFlow;
    m_home = new Home(this, std::move(callbacks), m_controller->userRecord());
    m_home->setGeometry(rect());
    m_home->show();
    m_home->lower();
}

// Brings the dialog in line with the updater: built when wanted and absent, dropped when up and no
// longer wanted. Progress and error are passed on at every refresh while it is up, so a download
// moves the bar without rebuilding the dialog.
void MyHomePage::refreshUpdateDialog()
{
    const QPointer<UpdateFlow> updates(m_updates);
    if (m_updates->showUpdate() && !m_updateDialog) {
        m_updateDialog = new UpdateDialog(this, [updates](bool accept) {
            if (updates)
                updates->handleUpdate(accept);
        });
        m_updateDialog->show();
    } else if (!m_updates->showUpdate() && m_updateDialog) {
        dropOverlay(m_updateDialog);
    }
    if (m_updateDialog) {
        m_updateDialog->setProgress(m_updates->progress());
        m_updateDialog->setError(m_updates->updateError());
        m_updateDialog->raise();
    }
}

// The order of the three blocks is the stacking order: each raises its overlay above the one
// before, so the kick notice covers the take-over prompt and that covers the update dialog.
void MyHomePage::refreshOverlays()
{
    refreshUpdateDialog();
    const QPointer<RootController> root(m_controller);

    if (m_controller->showLoginKick() && !m_loginKick) {
        m_loginKick = new Loginkick(this, [root](KickChoice choice) {
            if (root)
                root->handleLoginKick(choice);
        });
        m_loginKick->show();
    } else if (!m_controller->showLoginKick() && m_loginKick) {
        dropOverlay(m_loginKick);
    }
    if (m_loginKick)
        m_loginKick->raise();

    if (m_controller->showNotice() && !m_notice) {
        m_notice = new Notice(this, [root] {
            if (root)
                root->backByKick();
        });
        m_notice->show();
    } else if (!m_controller->showNotice() && m_notice) {
        dropOverlay(m_notice);
    }
    if (m_notice)
        m_notice->raise();
}

void MyHomePage::onMainFrameRequested(MethodName name)
{
    // The request is dropped, not kept for later, when nobody is logged in.
    if (!m_home)
        return;
    if (name == MethodName::signIn)
        m_home->toShowSignIn();
    else if (name == MethodName::showInvent)
        m_home->toShowInventPage();
}

void MyHomePage::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    for (QWidget* layer : {static_cast<QWidget*>(m_login.data()), static_cast<QWidget*>(m_home.data())}) {
        if (layer)
            layer->setGeometry(rect());
    }
    m_topMenu->setGeometry(0, 0, width(), TopMenu::stripHeight);
}

MyHomePage::~MyHomePage() = default;

// These getters return null while their layer is not up. They are defined here because turning a
// QPointer into a plain pointer needs the full class, which the header only declares.
Login* MyHomePage::login() const
{
    return m_login;
}

Home* MyHomePage::homeStateKey() const
{
    return m_home;
}

Loginkick* MyHomePage::loginKick() const
{
    return m_loginKick;
}

Notice* MyHomePage::notice() const
{
    return m_notice;
}

UpdateDialog* MyHomePage::updateDialog() const
{
    return m_updateDialog;
}
