/*
 * Stacks the column's parts and passes calls between them and the frame's model. Data comes down
 * when refresh reads the model and hands the shop flag and the user record to the children;
 * actions go up through callbacks into curSetPageFn and toMethod. The model is held weakly, so
 * once it is gone these calls do nothing and the last shown data stays.
 */
#include "ui/column/user_info.h"

#include "core/state/global_notify.h"
#include "ui/column/bottom_page.h"
#include "ui/column/header.h"
#include "ui/column/side_menu.h"
#include "ui/home/frame_link.h"
#include "ui/style/style.h"
#include "ui/style/theme_follower.h"

#include <QPainter>
#include <QVBoxLayout>

namespace {

// The title bar lies over the top of the window.
constexpr int topMargin = 40;
constexpr int bottomMargin = 16;
constexpr int headerGap = 20;

// Without a frame nobody can bind: the action stays undone.
QCoro::Task<bool> notBound()
{
    co_return false;
}

} // namespace

UserInfo::UserInfo(QWidget* parent, FrameLink* model)
    : QWidget(parent)
    , m_model(model)
{
    setObjectName(QStringLiteral("userInfo"));
    // Of the 275 pixels one goes to the border, so a child 242 wide gets (274 - 242) / 2 = 16 on
    // either side.
    setFixedWidth(columnWidth);
    auto* layout = new QVBoxLayout(this);
    // The right border takes the last pixel; the children centre on the rest.
    layout->setContentsMargins(0, topMargin, 1, bottomMargin);
    layout->setSpacing(0);
    m_header = new Header(this);
    m_sideMenu = new SideMenu(this, [this](const QString& page) { curSetPageFn(page); });
    m_queuePlace = new QWidget(this);
    m_queuePlace->setObjectName(QStringLiteral("queuePanelPlace"));
    auto* queueLayout = new QVBoxLayout(m_queuePlace);
    queueLayout->setContentsMargins(0, 0, 0, 0);
    queueLayout->setSpacing(0);
    m_bottomPage = new BottomPage(
        this, [this](const QString& page) { openAccount(page); },
        [this](MethodName name, const QJsonValue& argument) { toMethod(name, argument); },
        [frame = QPointer<FrameLink>(m_model)](QJsonObject record) {
            // The callback holds its own weak pointer to the frame and tests it when called, not
            // when the column is built.
            return frame ? frame->checkAndBind(std::move(record)) : notBound();
        });
    layout->addWidget(m_header, 0, Qt::AlignHCenter);
    layout->addSpacing(headerGap);
    layout->addWidget(m_sideMenu, 0, Qt::AlignHCenter);
    // The one item with a stretch factor: it takes the spare height and so keeps the user card at
    // the bottom, even while no queue panel is in it.
    layout->addWidget(m_queuePlace, 1);
    layout->addWidget(m_bottomPage, 0, Qt::AlignHCenter);
    connect(m_bottomPage, &BottomPage::exchangeRequested, this, &UserInfo::exchangeRequested);
    refresh();
    Style::followTheme(this, &UserInfo::applyTheme);
}

void UserInfo::refresh()
{
    if (!m_model)
        return;
    m_sideMenu->setShowShop(m_model->showShop());
    m_bottomPage->setShowShop(m_model->showShop());
    m_bottomPage->setUserRecord(m_model->userRecord());
}

// Marks the entry without calling the model, since the frame has already switched.
void UserInfo::setSideMenuFn(int index)
{
    if (m_sideMenu)
        m_sideMenu->setSideMenuFn(index);
}

void UserInfo::curSetPageFn(const QString& page)
{
    if (m_model)
        m_model->setPageFn(page);
}

void UserInfo::openAccount(const QString& page)
{
    curSetPageFn(page);
}

void UserInfo::toMethod(MethodName name, const QJsonValue& argument)
{
    if (m_model)
        m_model->toMethod(name, argument);
}

void UserInfo::applyTheme()
{
    const ThemeLeftNab& nab = GlobalNotify::instance().theme().leftNab;
    m_background = Style::themed(nab.bg, Qt::black);
    m_border = Style::themed(nab.bgborder, Qt::transparent);
    update();
}

void UserInfo::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), m_background);
    // Drawn after the background, which covers the full width: at 275 the line lies on x = 274,
    // the pixel that the layout's right margin keeps free.
    painter.fillRect(QRect(width() - 1, 0, 1, height()), m_border);
}

// Gives null once the menu has been destroyed, because m_sideMenu is a QPointer.
SideMenu* UserInfo::sideMenuKey() const
{
    return m_sideMenu;
}
