#include "ui/shell/my_home_page.h"

#include "core/state/global_notify.h"
#include "core/theme/theme.h"
#include "ui/shell/root_controller.h"
#include "ui/shell/top_menu.h"

MyHomePage::MyHomePage(QWidget* parent)
    : QWidget(parent)
    , m_controller(new RootController(this))
{
    m_content = new QWidget(this);
    m_content->setObjectName(QStringLiteral("contentLayer"));
    m_content->setAttribute(Qt::WA_StyledBackground);
    m_topMenu = new TopMenu(this);
    connect(m_topMenu, &TopMenu::closeRequested, this, [this] { window()->close(); });
    connect(&GlobalNotify::instance(), &GlobalNotify::changed, this, &MyHomePage::refresh);
    refresh();
}

void MyHomePage::refresh()
{
    const Theme& theme = GlobalNotify::instance().theme();
    m_content->setStyleSheet(QStringLiteral("QWidget#contentLayer { background: %1; }")
                                 .arg(themeColorName(theme.bg)));
    m_topMenu->raise();
}

void MyHomePage::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_content->setGeometry(rect());
    m_topMenu->setGeometry(0, 0, width(), TopMenu::stripHeight);
}
