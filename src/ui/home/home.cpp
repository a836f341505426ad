/*
 * Builds the logged-in frame around a HomeModel: a user column with the queue panel inside it, a
 * page area and popup layers. The model and its navigation hold the state; their signals lead to
 * refresh(), which rebuilds the page if its name changed and syncs the popups. Logout takes a
 * separate path, from the model's request through a confirmation dialog back to the model.
 * Factories, page area and connections are in place before start().
 */
#include "ui/home/home.h"

#include "core/state/global_notify.h"
#include "core/theme/theme.h"
#include "ui/column/user_info.h"
#include "ui/flow/held_machine_end.h"
#include "ui/home/home_model.h"
#include "ui/home/home_navigation.h"
#include "ui/home/logout_texts.h"
#include "ui/home/popup_layers.h"
#include "ui/identity/identity.h"
#include "ui/queue/queue_panel.h"
#include "ui/region/region.h"
#include "ui/scenes/home_page.h"
#include "ui/style/style.h"
#include "ui/style/theme_follower.h"
#include "ui/widgets/pop_window_dialog.h"

#include <QPainter>
#include <QVBoxLayout>

namespace {

// The model and window are held weakly, since either can be destroyed while the dialog waits; a
// missing model ends the logout with nothing done.
QCoro::Task<void> confirmLogoutOf(QPointer<HomeModel> model, HomeModel::LogoutState shown, QPointer<QWidget> host)
{
    if (!model)
        co_return;
    // Named before the await: g++ 12 mishandles temporaries inside co_await.
    const HomeModel::EndHeld endHeld = [host](qint64 zoneId) {
        return HeldMachineEnd::endOrAsk(host, zoneId, FlowDialogTexts::EndFailedPurpose::Logout);
    };
    co_await model->confirmLogout(shown, endHeld);
}

} // namespace

Home::Home(QWidget* parent, HomeCallbacks callbacks, QJsonObject userRecord)
    : QWidget(parent)
    , m_model(new HomeModel(std::move(callbacks), std::move(userRecord), this))
    , m_popupLayers(new PopupLayers(this))
{
    setObjectName(QStringLiteral("home"));
    m_userInfo = new UserInfo(this, m_model);
    QWidget* queuePlace = m_userInfo->queuePanelPlace();
    auto* queuePanel = new QueuePanel(queuePlace, m_model);
    queuePlace->layout()->addWidget(queuePanel);
    queuePlace->layout()->setAlignment(queuePanel, Qt::AlignTop | Qt::AlignHCenter);
    // Region and identity are the popups given a factory here; for the others hasFactory() stays
    // false, and navigation is told they cannot be shown, unless one is registered through
    // popupLayers().
    m_popupLayers->setFactory(Popup::region, [this](QWidget* host) { return new Region(host, m_model); });
    m_popupLayers->setFactory(Popup::identity, [this](QWidget* host) { return new Identity(host, m_model); });
    m_pageArea = new QWidget(this);
    m_pageArea->setObjectName(QStringLiteral("pageArea"));
    auto* pageLayout = new QVBoxLayout(m_pageArea);
    pageLayout->setContentsMargins(0, 0, 0, 0);
    pageLayout->setSpacing(0);

    HomeNavigation* navigation = m_model->navigation();
    navigation->setShowable(
        [layers = QPointer<PopupLayers>(m_popupLayers)](Popup popup) { return layers && layers->hasFactory(popup); });
    connect(m_model, &HomeModel::changed, this, &Home::refresh);
    connect(navigation, &HomeNavigation::changed, this, &Home::refresh);
    connect(navigation, &HomeNavigation::sideMenuSelected, this, [this](int index) {
        if (m_userInfo)
            m_userInfo->setSideMenuFn(index);
    });
    connect(m_model, &HomeModel::logoutRequested, this, &Home::logoutFn);
    m_model->start();
    // Needed even if start() emits nothing: this call builds the first page.
    refresh();
    Style::followTheme(this, &Home::applyTheme);
}

QWidget* Home::makeHomePage(QWidget* parent)
{
    return new HomePage(parent, m_model);
}

QWidget* Home::makeEmptyPage(QWidget* parent, const QString& name)
{
    auto* page = new QWidget(parent);
    page->setObjectName(name);
    return page;
}

// m_page is tested before the names are compared, so a page that was destroyed is rebuilt even
// when its name has not changed.
void Home::showCurrentPage()
{
    const QString current = m_model->navigation()->currentPage();
    if (m_page && current == m_shownPage)
        return;
    // A page lives while it is shown: coming back builds it afresh.
    if (m_page) {
        m_page->hide();
        m_page->deleteLater();
    }
    // Names other than the home and store pages fall through to the widget named setPage, so
    // m_page is set before the layout takes it.
    if (current == HomeNavigation::homePage)
        m_page = makeHomePage(m_pageArea);
    else if (current == HomeNavigation::storePage)
        m_page = makeEmptyPage(m_pageArea, QStringLiteral("goodsPage"));
    else
        m_page = makeEmptyPage(m_pageArea, QStringLiteral("setPage"));
    m_shownPage = current;
    m_pageArea->layout()->addWidget(m_page);
    m_page->show();
}

void Home::setUserRecord(QJsonObject record)
{
    m_model->setUserRecordFromRoot(std::move(record));
}

void Home::toShowSignIn()
{
    m_model->navigation()->toShowSignIn();
}

void Home::toShowInventPage()
{
    m_model->navigation()->toShowInventPage();
}

void Home::logoutFn()
{
    if (m_dialog)
        return;
    // This one snapshot picks the dialog's texts and is what confirmLogout() receives, even if the
    // model changes while the question is open.
    const HomeModel::LogoutState shown = m_model->logoutStateNow();
    const EndServiceTexts texts = EndServiceTexts::forLogout(shown.resState);
    const QPointer<HomeModel> model(m_model);
    const QPointer<QWidget> host(window());
    m_dialog = PopWindowDialog::open(
        window(), texts.title, texts.body, [model, shown, host] { return confirmLogoutOf(model, shown, host); },
        GlobalNotify::instance().themeMode());
}

void Home::refresh()
{
    if (m_userInfo)
        m_userInfo->refresh();
    showCurrentPage();
    m_popupLayers->sync(m_model->navigation()->popups());
}

void Home::applyTheme()
{
    // The colour is kept for paintEvent(), so a theme change needs just this lookup and a repaint.
    m_background = Style::themed(GlobalNotify::instance().theme().homeBg, Qt::black);
    update();
}

void Home::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), m_background);
}

void Home::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_userInfo->setGeometry(0, 0, UserInfo::columnWidth, height());
    m_pageArea->setGeometry(columnSlotWidth, 0, width() - columnSlotWidth, height());
}

Home::~Home() = default;

// Null before the first logout question and again after its dialog is deleted.
PopWindowDialog* Home::openDialog() const
{
    return m_dialog;
}

UserInfo* Home::userInfoStateKey() const
{
    return m_userInfo;
}
