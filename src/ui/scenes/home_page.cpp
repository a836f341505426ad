/*
 * Lays out the banner carousel and the scene board in one scroll area and wires them to the page's
 * state and the main frame's model. Clicks on the board go to the state or the flow actions; the
 * state emits renderRequested, and a timer turns that into a renderSceneList call that draws the
 * board from the state. Records and banners from the model enter through onModelChanged. The
 * widgets, the actions and the state must exist before the connect methods run, as these use them
 * as senders and receivers.
 */
#include "ui/scenes/home_page.h"

#include "core/state/bus_names.h"
#include "core/state/event_bus.h"
#include "core/state/global_notify.h"
#include "ui/home/frame_link.h"
#include "ui/scenes/banner_carousel.h"
#include "ui/scenes/home_page_state.h"
#include "ui/scenes/scene_board.h"
#include "ui/scenes/scene_card.h"
#include "ui/scenes/scene_flow_actions.h"
#include "ui/style/field_style.h"
#include "ui/style/style.h"
#include "ui/style/style_colors.h"
#include "ui/style/theme_follower.h"
#include "ui/widgets/picture_fetcher.h"

#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// Below the title bar strip, which lies over the top of every page.
constexpr int topMargin = 40;
constexpr int sideMargin = 20;

} // namespace

HomePage::HomePage(QWidget* parent, FrameLink* model)
    : HomePage(parent, model, new HomePageState(model->userRecord()))
{
    // The delegated constructor has finished here, so the connections are made before loading
    // begins and no renderRequested is missed.
    m_state->start();
}

HomePage::HomePage(QWidget* parent, FrameLink* model, HomePageState* state)
    : QWidget(parent)
    , m_model(model)
    , m_state(state)
    , m_fetcher(new PictureFetcher(this))
{
    setObjectName(QStringLiteral("homePage"));
    // The page takes ownership of the state, also of one handed in by the caller.
    m_state->setParent(this);
    m_actions = new SceneFlowActions(this, m_model, m_state);
    m_render.setSingleShot(true);
    // With interval 0 the timer fires once the pending events are handled. Starting it while it
    // runs only restarts it, so several requests in one turn give one renderSceneList.
    m_render.setInterval(0);
    connect(&m_render, &QTimer::timeout, this, &HomePage::renderSceneList);
    build();
    connectModel();
    connectBoard();
    subscribeTap();
    Style::followTheme(this, &HomePage::applyTheme);
    // Draws the board directly, without the timer, so a state that came filled is shown at once.
    renderSceneList();
}

void HomePage::build()
{
    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("homeScroll"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* content = new QWidget(m_scroll);
    content->setObjectName(QStringLiteral("homeContent"));
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(sideMargin, topMargin, sideMargin, 0);
    column->setSpacing(20);
    m_carousel = new BannerCarousel(content, m_fetcher);
    m_board = new SceneBoard(content, m_fetcher);
    column->addWidget(m_carousel);
    column->addWidget(m_board, 0, Qt::AlignHCenter | Qt::AlignTop);
    column->addStretch(1);
    m_scroll->setWidget(content);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_scroll);
    m_carousel->setBanners(m_model->bannerList());
}

void HomePage::connectModel()
{
    connect(m_state, &HomePageState::renderRequested, this, &HomePage::scheduleRender);
    connect(m_model, &FrameLink::changed, this, &HomePage::onModelChanged);
    connect(m_model, &FrameLink::rootRecordArrived, this, [this] {
        // The record is set first because loadAgainIfFailed loads with the user record it finds in
        // the state.
        m_state->setFrameRecord(m_model->userRecord());
        m_state->loadAgainIfFailed();
    });
    connect(m_model, &FrameLink::curRegionRequested, this, &HomePage::setCurRegion);
}

void HomePage::connectBoard()
{
    connect(m_board, &SceneBoard::openRegionClicked, this, &HomePage::openRegion);
    connect(m_board, &SceneBoard::billingRowClicked, this, [this](const QString& sceneType) {
        // Either call may ask for a render; the timer joins them into one rebuild.
        m_state->closeFeePop(sceneType);
        m_state->toggleFee(sceneType);
    });
    connect(m_board, &SceneBoard::feeToggleClicked, m_state, &HomePageState::toggleFee);
    connect(m_board, &SceneBoard::feeOptionChosen, m_state, &HomePageState::chooseUseType);
    connect(m_board, &SceneBoard::feeHoverChanged, m_state, &HomePageState::setFeeHover);
    connect(m_board, &SceneBoard::mainClicked, this,
            [this](const QString& sceneType) { m_actions->onMainButton(sceneType); });
    connect(m_board, &SceneBoard::cancelClicked, m_actions, &SceneFlowActions::endFlowFn);
}

void HomePage::subscribeTap()
{
    // One handler per name: the next page's subscription replaces this one.
    const QPointer<HomePageState> state(m_state);
    // The bus can hold the handler longer than the page lives, so it captures a QPointer and does
    // nothing once the state is deleted.
    EventBus::instance().subscribe(BusHandler::tap, [state](const QString&, const QVariant&) {
        if (state)
            state->onTap();
    });
}

void HomePage::onModelChanged()
{
    m_carousel->setBanners(m_model->bannerList());
    m_state->setFrameRecord(m_model->userRecord());
}

// A value that is not an object becomes an empty object here.
void HomePage::setCurRegion(const QJsonValue& zoneRecord)
{
    m_state->setCurRegion(zoneRecord.toObject());
}

void HomePage::openRegion(const QString& sceneType)
{
    m_model->setPageFn(QStringLiteral("region"), m_state->scenes().entry(sceneType));
}

void HomePage::scheduleRender()
{
    m_render.start();
}

void HomePage::renderSceneList()
{
    m_board->render(m_state->scenes(), m_state->userRecord(), m_state->emptyText());
}

void HomePage::applyTheme()
{
    const Theme& theme = GlobalNotify::instance().theme();
    const QColor background = Style::themed(theme.homeBg, StyleColors::night);
    // The style sheet picks its targets by object name, so it gets the names set in build(), which
    // must have run before.
    m_scroll->setStyleSheet(Style::scrollArea({.areaName = m_scroll->objectName(),
                                               .contentName = m_scroll->widget()->objectName(),
                                               .background = background,
                                               .handle = Style::themed(theme.home.gap, Qt::gray),
                                               .barWidth = 6}));
}
