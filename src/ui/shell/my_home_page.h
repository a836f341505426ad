#pragma once

#include "ui/home/method_name.h"
#include "ui/shell/root_services.h"

#include <QJsonObject>
#include <QPointer>
#include <QWidget>

class Home;
class Login;
class Loginkick;
class Notice;
class RootController;
class TopMenu;
class UpdateDialog;
class UpdateFlow;

// The root screen: its layers are child widgets stacked bottom to top — the
// login window or the main frame, the update dialog, the take-over prompt,
// the kick notice, and the title bar always on top. It holds the root
// controller and the self-update, whose states decide the layers.
class MyHomePage : public QWidget {
    Q_OBJECT
public:
    explicit MyHomePage(QWidget* parent = nullptr);
    ~MyHomePage() override;

    QString title() const { return QStringLiteral("Orlavo"); }
    RootController* controller() const { return m_controller; }
    UpdateFlow* updateFlow() const { return m_updates; }
    TopMenu* topMenu() const { return m_topMenu; }
    Login* login() const;
    Home* homeStateKey() const;
    Loginkick* loginKick() const;
    Notice* notice() const;
    UpdateDialog* updateDialog() const;

    // The facilities of the streaming session, wired by the window's owner.
    void setServices(RootServices services, std::function<void()> destroyBridge);
    // A close request from the system goes through the title bar's close flow.
    void onWindowClose();

    void refresh();

Q_SIGNALS:
    // The close flow is done: the window may really close.
    void windowCloseConfirmed();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void refreshContent();
    void refreshOverlays();
    void showLogin();
    void showHome();
    void refreshUpdateDialog();
    void onMainFrameRequested(MethodName name);

    RootController* m_controller = nullptr;
    UpdateFlow* m_updates = nullptr;
    RootServices m_services;
    QPointer<Login> m_login;
    QPointer<Home> m_home;
    QPointer<Loginkick> m_loginKick;
    QPointer<Notice> m_notice;
    QPointer<UpdateDialog> m_updateDialog;
    TopMenu* m_topMenu = nullptr;
};
