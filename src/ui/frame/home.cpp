/*
 * Assembles the main frame's widgets around one HomeModel and keeps them in step with it. Changes
 * from the model or its navigation arrive as signals and end in refresh(), which reads the current
 * state afresh and updates the left column, the page and the popups. Screens come from
 * ScreenRegistry and receive the model as their link to the frame. The constructor depends on
 * order: popup factories and the page area must exist before the model starts and the first
 * refresh runs.
 */
#include "ui/frame/home.h"

#include "core/flow/end_service_texts.h"
#include "core/state/global_notify.h"
#include "core/theme/theme.h"
#include "ui/column/user_info.h"
#include "ui/exchange/exchange_code.h"
#include "ui/flow/held_machine_end.h"
#include "ui/flow/wechat_bind_util.h"
#include "ui/frame/popup_layers.h"
#include "ui/frame/screen_registry.h"
#include "ui/home/home_model.h"
#include "ui/home/home_navigation.h"
#include "ui/queue/queue_panel.h"
#include "ui/style/style.h"
#include "ui/style/theme_follower.h"
#include "ui/widgets/pop_window_dialog.h"

#include <QPainter>
#include <QVBoxLayout>

namespace {

// Runs once the dialog's question is confirmed, which may be long after it was asked; the guarded
// pointers are taken by value so the coroutine keeps its own copies across the await.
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

// A plain coroutine with by-value parameters: the lambda that calls it may be gone before the
// await ends, while these copies live in the coroutine.
QCoro::Task<bool> checkAndBindOver(QPointer<QWidget> host, QJsonObject record)
{
    if (!host)
        co_return false;
    const bool bound = co_await WechatBindUtil::checkAndBind(host->window(), std::move(record));
    co_return bound;
}

} // namespace

Home::Home(QWidget* parent, HomeCallbacks callbacks, QJsonObject userRecord)
    : QWidget(parent)
    , m_model(new HomeModel(std::move(callbacks), std::move(userRecord), this))
    , m_popupLayers(new PopupLayers(this))
{
    setObjectName(QStringLiteral("home"));
    // A frame made without the root's binding check still checks.
    m_model->setCheckAndBindFallback(
        [host = QPointer<QWidget>(this)](QJsonObject record) { return checkAndBindOver(host, std::move(record)); });
    m_userInfo = new UserInfo(this, m_model);
    connect(m_userInfo, &UserInfo::exchangeRequested, this, [this] { ExchangeCode::open(this, m_model); });
    QWidget* queuePlace = m_userInfo->queuePanelPlace();
    auto* queuePanel = new QueuePanel(queuePlace, m_model);
    queuePlace->layout()->addWidget(queuePanel);
    queuePlace->layout()->setAlignment(queuePanel, Qt::AlignTop | Qt::AlignHCenter);
    registerPopups();
    m_pageArea = new QWidget(this);
    m_pageArea->setObjectName(QStringLiteral("pageArea"));
    auto* pageLayout = new QVBoxLayout(m_pageArea);
    pageLayout->setContentsMargins(0, 0, 0, 0);
    pageLayout->setSpacing(0);

    HomeNavigation* navigation = m_model->navigation();
    navigation->setShowable(
        [layers = QPointer<PopupLayers>(m_popupLayers)](Popup popup) { return layers && layers->hasFactory(popup); });
    // Connected before start(), so a change announced while the model starts already reaches
    // refresh().
    connect(m_model, &HomeModel::changed, this, &Home::refresh);
    connect(navigation, &HomeNavigation::changed, this, &Home::refresh);
    connect(navigation, &HomeNavigation::sideMenuSelected, this, [this](int index) {
        if (m_userInfo)
            m_userInfo->setSideMenuFn(index);
    });
    connect(m_model, &HomeModel::logoutRequested, this, &Home::logoutFn);
    m_model->start();
    refresh();
    Style::followTheme(this, &Home::applyTheme);
}

void Home::registerPopups()
{
    for (const Popup popup : PopupStack::stackingOrder()) {
        const ScreenRegistry::Factory make = ScreenRegistry::popup(popup);
        if (make)
            m_popupLayers->setFactory(popup, [this, make](QWidget* host) { return make(host, m_model); });
    }
}

// Swaps the page widget when navigation names another page. On the first call current and
// m_shownPage may both be Page::home, yet m_page is null, so the page is still built.
void Home::showCurrentPage()
{
    const Page current = m_model->navigation()->currentPage();
    if (m_page && current == m_shownPage)
        return;
    // A page lives while it is shown: coming back builds it afresh.
    if (m_page) {
        // Hidden at once to free its place in the layout; deleted later because the switch may
        // come from one of its own controls.
        m_page->hide();
        m_page->deleteLater();
    }
    m_page = ScreenRegistry::page(current)(m_pageArea, m_model);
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
    // A second request while the question is open is dropped; the QPointer turns null when the
    // dialog is deleted, which allows the next one.
    if (m_dialog)
        return;
    // Taken once, so the texts shown and the state later confirmed come from the same moment.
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
    m_background = Style::themed(GlobalNotify::instance().theme().homeBg, Qt::black);
    update();
}

void Home::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), m_background);
}

// Places the children by hand: at width 1276 the column slot keeps 276 and the page area gets
// 1000.
void Home::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_userInfo->setGeometry(0, 0, UserInfo::columnWidth, height());
    m_pageArea->setGeometry(columnSlotWidth, 0, width() - columnSlotWidth, height());
}

Home::~Home() = default;

PopWindowDialog* Home::openDialog() const
{
    return m_dialog;
}

UserInfo* Home::userInfoStateKey() const
{
    return m_userInfo;
}
