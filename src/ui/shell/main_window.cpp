#include "ui/shell/main_window.h"

#include "ui/shell/my_home_page.h"
#include "ui/widgets/global_toast.h"

#include <QCloseEvent>
#include <QDebug>
#include <QEvent>
#include <QScreen>
#include <QWindowStateChangeEvent>

MainWindow::MainWindow(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint | Qt::WindowMinimizeButtonHint)
{
    setWindowTitle(QStringLiteral("Orlavo"));
    setAttribute(Qt::WA_TranslucentBackground);
    setFixedSize(windowWidth, windowHeight);
    setMaximumSize(windowWidth, windowHeight);
    m_homePage = new MyHomePage(this);
    m_homePage->setGeometry(rect());
    GlobalToast::setHost(this);
    // Queued: the confirmation may come from inside a close request, and a
    // close cannot be started again from within one.
    connect(
        m_homePage, &MyHomePage::windowCloseConfirmed, this,
        [this] {
            m_closeConfirmed = true;
            close();
        },
        Qt::QueuedConnection);
}

void MainWindow::present()
{
    centreOnScreen();
    show();
    raise();
    activateWindow();
}

void MainWindow::centreOnScreen()
{
    const QScreen* target = screen();
    if (!target)
        return;
    const QRect available = target->availableGeometry();
    move(available.center() - QPoint(windowWidth / 2, windowHeight / 2));
}

void MainWindow::onSecondWindow(const QStringList& arguments)
{
    qDebug().noquote() << "onSecondWindow: " << arguments;
    if (isMinimized())
        showNormal();
    else
        activateWindow();
    raise();
}

void MainWindow::changeEvent(QEvent* event)
{
    // The window is never maximised or full screen, whatever asks for it.
    if (event->type() == QEvent::WindowStateChange && (windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen))) {
        setWindowState(windowState() & ~(Qt::WindowMaximized | Qt::WindowFullScreen));
    }
    QWidget::changeEvent(event);
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    // A close from the system goes through the same confirmation as the
    // title bar's: a held machine must not be left running and billed.
    if (m_closeConfirmed) {
        QWidget::closeEvent(event);
        return;
    }
    event->ignore();
    m_homePage->onWindowClose();
}
