/*
 * Shows the state's catalogue as two card grids and carries a card's click through to the payment
 * popup. GoodsPageState holds the data: its mallLoaded signal rebuilds the cards in renderCards,
 * while changed only updates visibility, texts and the tab row in refresh. A click runs buy,
 * purchase and toRecharge in that order; purchase suspends twice, and the page may be gone when it
 * resumes, which TaskLife tells. applyTheme works out the colours, keeps them in m_look for cards
 * built later and passes them to those already there.
 */
#include "ui/store/goods_page.h"

#include "core/state/global_notify.h"
#include "ui/home/frame_link.h"
#include "ui/store/coin_card.h"
#include "ui/store/goods_grid.h"
#include "ui/store/goods_page_state.h"
#include "ui/store/goods_tabs.h"
#include "ui/store/time_card.h"
#include "ui/store/under_age_dialog.h"
#include "ui/style/asset_picture.h"
#include "ui/style/field_style.h"
#include "ui/style/style.h"
#include "ui/style/style_colors.h"
#include "ui/style/theme_follower.h"
#include "ui/tasks/run_for.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QScopeGuard>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// Below the title bar strip, which lies over the top of every page.
constexpr int topMargin = 48;
constexpr int sideMargin = 30;
constexpr QSize tipIconSize{16, 16};

QString underAgeMessage()
{
    return QStringLiteral("您还未实名认证,若您是未成年人,根据国家相关规定,将限制本平台的使用,是否确认充值?");
}

} // namespace

GoodsPage::GoodsPage(QWidget* parent, FrameLink* frame)
    : GoodsPage(parent, frame, new GoodsPageState(frame->userRecord()))
{
    // Loading begins after the delegated constructor has connected the state's signals, so no
    // answer can arrive unheard.
    m_state->start();
}

GoodsPage::GoodsPage(QWidget* parent, FrameLink* frame, GoodsPageState* state)
    : QWidget(parent)
    , m_frame(frame)
    , m_state(state)
{
    setObjectName(QStringLiteral("goodsPage"));
    // The page takes over the state it was given and deletes it with its other children.
    m_state->setParent(this);
    build();
    connect(m_state, &GoodsPageState::changed, this, &GoodsPage::refresh);
    connect(m_state, &GoodsPageState::mallLoaded, this, &GoodsPage::renderCards);
    // The tab row only reports the click; its highlight moves when the state emits changed and
    // refresh calls setCurrent.
    connect(m_tabs, &GoodsTabs::tabChosen, m_state, &GoodsPageState::setTab);
    // Every record the root hands down: a charge reloads the catalogue.
    connect(m_frame, &FrameLink::rootRecordArrived, this, [this] { m_state->toJudyPayResult(m_frame->userRecord()); });
    Style::followTheme(this, &GoodsPage::applyTheme);
    renderCards();
}

void GoodsPage::build()
{
    m_tabs = new GoodsTabs(this);
    m_tip = buildTip();
    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("goodsScroll"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* content = new QWidget(m_scroll);
    content->setObjectName(QStringLiteral("goodsContent"));
    m_coinGrid = new GoodsGrid(content, CoinCard::perRow, CoinCard::aspectRatio);
    m_coinGrid->setObjectName(QStringLiteral("coinGrid"));
    m_timeGrid = new GoodsGrid(content, TimeCard::perRow, TimeCard::aspectRatio);
    m_timeGrid->setObjectName(QStringLiteral("timeGrid"));
    m_empty = new QLabel(QStringLiteral("暂无套餐"), content);
    m_empty->setObjectName(QStringLiteral("emptyGoods"));
    m_empty->setAlignment(Qt::AlignCenter);
    m_empty->setFixedHeight(emptyBandHeight);
    auto* inner = new QVBoxLayout(content);
    inner->setContentsMargins(0, 0, 0, 20);
    inner->setSpacing(0);
    inner->addWidget(m_coinGrid);
    inner->addWidget(m_timeGrid);
    inner->addWidget(m_empty);
    inner->addStretch(1);
    m_scroll->setWidget(content);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(sideMargin, topMargin, sideMargin, 0);
    column->setSpacing(14);
    column->addWidget(m_tabs);
    column->addWidget(m_tip);
    column->addWidget(m_scroll, 1);
}

QWidget* GoodsPage::buildTip()
{
    auto* tip = new QWidget(this);
    tip->setObjectName(QStringLiteral("goodsTip"));
    auto* icon = new QLabel(tip);
    icon->setPixmap(Style::assetPicture(QStringLiteral("images/goods/tip.png"), tipIconSize));
    icon->setFixedSize(tipIconSize);
    icon->setAccessibleName(QStringLiteral("提示"));
    m_tipText = new QLabel(tip);
    m_tipText->setObjectName(QStringLiteral("tipText"));
    m_tipText->setTextFormat(Qt::PlainText);
    auto* row = new QHBoxLayout(tip);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    row->addWidget(icon);
    row->addWidget(m_tipText, 1);
    return tip;
}

// Builds both grids anew from the state's lists. showCatalogue emits changed before mallLoaded, so
// refresh has already run once against the old widgets; the call at the end settles visibility for
// the new ones.
void GoodsPage::renderCards()
{
    QList<QWidget*> coinCards;
    for (const GoodsCard& card : m_state->coinCards()) {
        auto* widget = new CoinCard(m_coinGrid, card);
        // applyTheme reaches only the cards that exist when it runs, so a new card gets the last
        // look here.
        widget->setLook(m_look);
        connect(widget, &CoinCard::purchaseRequested, this, &GoodsPage::buy);
        coinCards << widget;
    }
    m_coinGrid->setCards(coinCards);
    QList<QWidget*> timeCards;
    for (const GoodsCard& card : m_state->timeCards()) {
        auto* widget = new TimeCard(m_timeGrid, card);
        widget->setLook(m_look);
        connect(widget, &TimeCard::purchaseRequested, this, &GoodsPage::buy);
        timeCards << widget;
    }
    m_timeGrid->setCards(timeCards);
    refresh();
}

void GoodsPage::refresh()
{
    const bool coinTab = m_state->tab() == GoodsPageState::coinTab;
    m_tabs->setCurrent(m_state->tab());
    m_tip->setVisible(coinTab);
    m_tipText->setText(m_state->tip());
    // Exactly one of the two grids and the empty label is meant to show: on the coin tab without
    // coin cards both grids are hidden and the label stands in, even when there are time cards.
    m_coinGrid->setVisible(coinTab && !m_state->coinCards().isEmpty());
    m_timeGrid->setVisible(!coinTab && !m_state->timeCards().isEmpty());
    m_empty->setVisible(m_state->shownCards().isEmpty());
}

void GoodsPage::buy(const QJsonObject& item)
{
    if (m_buying)
        return;
    // Set before the task starts and cleared by the guard in purchase, so the early returns there
    // free the page for the next click too.
    m_buying = true;
    runFor(this, QStringLiteral("toRecharge err "),
           [this, item](TaskLife life) -> QCoro::Task<> { co_await purchase(life, item); });
}

// The item comes by value because the card that emitted it may be deleted by a catalogue reload
// while this coroutine is suspended.
QCoro::Task<void> GoodsPage::purchase(TaskLife life, QJsonObject item)
{
    // Ends the purchase however it ends, while the page lives.
    const auto done = qScopeGuard([this, life] {
        if (life.alive())
            m_buying = false;
    });
    // Besides its answer, this call renews the state's own record, from which lacksRealName reads,
    // so it has to come before toRecharge. Without a usable answer the frame's record serves for
    // the binding check.
    const std::optional<QJsonObject> fresh = co_await m_state->getUserInfoFn();
    if (!life.alive())
        co_return;
    const QJsonObject record = fresh.value_or(m_frame->userRecord());
    const bool bound = co_await m_frame->checkAndBind(record);
    if (!life.alive() || !bound)
        co_return;
    toRecharge(item);
}

void GoodsPage::toRecharge(const QJsonObject& item)
{
    const QPointer<FrameLink> frame(m_frame);
    if (!m_state->lacksRealName()) {
        frame->toRechargeFn(item);
        return;
    }
    // The callback holds the item by value and the frame weakly, and does not capture the page, so
    // it depends on neither still being there.
    UnderAgeDialog::open(this, underAgeMessage(), GlobalNotify::instance().themeMode(), [frame, item] {
        if (frame)
            frame->toRechargeFn(item);
    });
}

void GoodsPage::applyTheme()
{
    const GlobalNotify& shared = GlobalNotify::instance();
    const Theme& theme = shared.theme();
    const bool light = shared.skin() == Skin::light;
    m_background = Style::assetPicture(theme.goods.imgbg, size());
    // Must be filled before the sheets and setLook calls below, which read it.
    m_look = {
        .card = Style::themed(theme.home.textbg, StyleColors::darkPanel),
        .title = Style::themed(theme.goods.text, Qt::white),
        // The skin's own grey is too faint on a white card.
        .muted = light ? StyleColors::storeMutedInk : Style::themed(theme.home.text_desc, StyleColors::dimWhite),
        .price = light ? StyleColors::storeRed : StyleColors::storeRedBright,
    };
    m_tipText->setStyleSheet(Style::text(13, Style::themed(theme.goods.tiptext, Qt::white)));
    m_empty->setStyleSheet(Style::text(14, m_look.muted));
    m_scroll->setStyleSheet(Style::scrollArea({.areaName = m_scroll->objectName(),
                                               .contentName = m_scroll->widget()->objectName(),
                                               .background = Qt::transparent,
                                               .handle = Style::themed(theme.home.gap, Qt::gray),
                                               .barWidth = 6}));
    m_coinGrid->setStyleSheet(CoinCard::gridStyle(m_look));
    m_timeGrid->setStyleSheet(TimeCard::gridStyle(m_look));
    // The cast relies on renderCards putting nothing but CoinCard widgets into this grid.
    for (QWidget* card : m_coinGrid->cards())
        static_cast<CoinCard*>(card)->setLook(m_look);
    for (QWidget* card : m_timeGrid->cards())
        static_cast<TimeCard*>(card)->setLook(m_look);
    update();
}

void GoodsPage::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // This catches a resize, which has no handler of its own here: the picture is fetched again
    // for the page's present size before it is drawn.
    if (m_background.size() != size())
        m_background = Style::assetPicture(GlobalNotify::instance().theme().goods.imgbg, size());
    painter.drawPixmap(rect(), m_background);
}
