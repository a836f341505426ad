/*
 * Lays out the account popup and ties its parts to a MyAccountPageState, which holds the data and
 * does the loading. User actions go to the state, and the state answers with two signals: changed
 * redraws coins, cards and tabs through refresh, and tableArrived redraws the table and the
 * footer's total through refreshTable. The page number stays in the footer and is read when a
 * fetch starts.
 */
#include "ui/account/my_account_page.h"

#include "core/account/account_rows.h"
#include "core/state/global_notify.h"
#include "ui/account/card_block.h"
#include "ui/account/coin_block.h"
#include "ui/account/history_table.h"
#include "ui/account/history_tabs.h"
#include "ui/account/my_account_page_state.h"
#include "ui/account/search_box.h"
#include "ui/home/frame_link.h"
#include "ui/paging/paging_footer.h"
#include "ui/style/button_style.h"
#include "ui/style/style.h"
#include "ui/style/surface_style.h"
#include "ui/style/theme_follower.h"
#include "ui/widgets/blur_veil.h"
#include "ui/widgets/dialog_card.h"
#include "ui/widgets/popup_close_icon.h"

#include <QHBoxLayout>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int panelRadius = 12;
constexpr int closeSize = 32;
constexpr int closeGap = 12;
constexpr int coinBlockWidth = 180;
constexpr int topRowHeight = 130;

// Turns each record into one row, in the order received. An element that is not an object is read
// as an empty one and still yields a row, so rows and records keep the same count.
QList<QStringList> rowsOf(const QJsonArray& records, bool orders)
{
    QList<QStringList> rows;
    for (const QJsonValue& record : records)
        rows << (orders ? AccountRows::orderCells(record.toObject()) : AccountRows::costCells(record.toObject()));
    return rows;
}

} // namespace

// The load starts after the delegated constructor has finished, so the signals are already
// connected when answers come in. The frame is read straight away and must not be null.
MyAccountPage::MyAccountPage(QWidget* parent, FrameLink* frame)
    : MyAccountPage(parent, frame, new MyAccountPageState(frame->userRecord(), nullptr))
{
    m_state->initState();
}

// Reparenting the state makes the page its owner, so it is deleted with the page. The parts have
// to exist before they are connected or coloured, and the two refreshes at the end show what the
// state already holds, as no signal will announce that.
MyAccountPage::MyAccountPage(QWidget* parent, FrameLink* frame, MyAccountPageState* state)
    : QWidget(parent)
    , m_frame(frame)
    , m_state(state)
{
    setObjectName(QStringLiteral("account"));
    m_state->setParent(this);
    build();
    connectParts();
    Style::followTheme(this, &MyAccountPage::applyTheme);
    refresh();
    refreshTable();
}

// The veil, the panel and the close icon are siblings, and later siblings lie on top, so this
// order keeps the panel above the veil. They are in no layout; placePanel positions them.
void MyAccountPage::build()
{
    m_veil = new BlurVeil(this);
    m_panel = new DialogCard(this, panelRadius);
    m_panel->setObjectName(QStringLiteral("accountPanel"));
    m_close = new PopupCloseIcon(this, closeSize);

    auto* column = new QVBoxLayout(m_panel);
    column->setContentsMargins(30, 24, 30, 20);
    column->setSpacing(0);
    m_title = new QLabel(QStringLiteral("我的账户"), m_panel);
    m_title->setObjectName(QStringLiteral("title"));
    column->addWidget(m_title);
    column->addSpacing(16);
    column->addWidget(buildTopRow());
    column->addSpacing(18);
    column->addWidget(buildTableHead());
    column->addSpacing(12);
    m_table = new HistoryTable(m_panel);
    column->addWidget(m_table);
    column->addStretch(1);
    m_footer = new PagingFooter(m_panel);
    column->addWidget(m_footer);
}

QWidget* MyAccountPage::buildTopRow()
{
    auto* top = new QWidget(m_panel);
    top->setFixedHeight(topRowHeight);
    auto* row = new QHBoxLayout(top);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(24);
    m_coins = new CoinBlock(top);
    m_coins->setFixedWidth(coinBlockWidth);
    m_divider = new QWidget(top);
    m_divider->setObjectName(QStringLiteral("divider"));
    m_divider->setAttribute(Qt::WA_StyledBackground);
    m_divider->setFixedWidth(1);
    m_cards = new CardBlock(top);
    row->addWidget(m_coins);
    row->addWidget(m_divider);
    // The cards take the rest of the row. The panel's 820 less its side margins leaves 760, and
    // less 180, 1 and two gaps of 24 that is 531.
    row->addWidget(m_cards, 1);
    return top;
}

QWidget* MyAccountPage::buildTableHead()
{
    auto* head = new QWidget(m_panel);
    auto* row = new QHBoxLayout(head);
    row->setContentsMargins(0, 0, 0, 0);
    m_tabs = new HistoryTabs(head);
    m_search = new SearchBox(head);
    row->addWidget(m_tabs);
    row->addStretch(1);
    row->addWidget(m_search, 0, Qt::AlignTop);
    return head;
}

void MyAccountPage::connectParts()
{
    connect(m_state, &MyAccountPageState::changed, this, &MyAccountPage::refresh);
    connect(m_state, &MyAccountPageState::tableArrived, this, &MyAccountPage::refreshTable);
    // The main frame hands its record down again whenever it changes.
    connect(m_frame, &FrameLink::changed, this, [this] { m_state->setUserRecord(m_frame->userRecord()); });
    connect(m_close, &QPushButton::clicked, this, &MyAccountPage::closeAccountPage);
    connect(m_cards, &CardBlock::linkClicked, m_state, &MyAccountPageState::switchCardView);
    connect(m_tabs, &HistoryTabs::tabClicked, this, &MyAccountPage::changeNav);
    connect(m_search, &SearchBox::textTyped, m_state, &MyAccountPageState::setSearchText);
    connect(m_search, &SearchBox::searchClicked, this, &MyAccountPage::search);
    // The page is read when the signal fires, so the fetch uses the footer's number at that
    // moment.
    connect(m_footer, &PagingFooter::fetchRequested, this, [this] { m_state->getDataList(m_footer->page()); });
}

void MyAccountPage::refresh()
{
    m_coins->refresh(m_state->coin());
    m_cards->refresh(m_state->validCards(), m_state->expiredCards(), m_state->cardView(), m_state->duration());
    m_tabs->setCurrent(m_state->tab());
}

// One flag picks the columns, the cell builder and the empty text together, because cells built
// for one table would not match the other's header.
void MyAccountPage::refreshTable()
{
    const bool orders = m_state->tab() == MyAccountPageState::ordersTab;
    m_table->showRows(orders ? AccountRows::headerColumn() : AccountRows::costHColumn(),
                      rowsOf(m_state->records(), orders),
                      orders ? QStringLiteral("暂无订单数据") : QStringLiteral("暂无消费记录"));
    m_footer->setTotal(m_state->total());
}

// The field and the footer are cleared first, since the state knows nothing of either widget. The
// state then empties the table and fetches page 1, and its changed signal is what moves the bar
// under the tabs.
void MyAccountPage::changeNav(const QString& tab)
{
    m_search->clear();
    m_footer->reset();
    m_state->changeNav(tab);
}

void MyAccountPage::search()
{
    // Takes the text from the field itself, so the request matches what the user sees.
    m_state->setSearchText(m_search->field()->text());
    m_state->getDataList(m_footer->page());
}

void MyAccountPage::closeAccountPage()
{
    m_frame->closePopupFn();
}

void MyAccountPage::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placePanel();
}

// Centres the panel and hangs the close icon off its right edge. In a 1280 x 800 window the corner
// is (230, 101); QRect::right() is the last column inside, 230 + 820 - 1 = 1049, so the icon
// starts at x 1061. In a window smaller than the panel the corner turns negative and the panel
// sticks out on both sides.
void MyAccountPage::placePanel()
{
    m_veil->setGeometry(rect());
    const QPoint corner((width() - panelSize.width()) / 2, (height() - panelSize.height()) / 2);
    m_panel->setGeometry(QRect(corner, panelSize));
    m_close->move(m_panel->geometry().right() + closeGap, m_panel->y());
}

// Colours only what the page owns directly and hands the footer its look. The tabs and the search
// box follow the theme themselves.
void MyAccountPage::applyTheme()
{
    const ThemeAccount& account = GlobalNotify::instance().theme().account;
    const QColor text = Style::themed(account.text, Qt::black);
    m_panel->setColor(Style::themed(account.bg, Qt::white));
    m_title->setStyleSheet(Style::text(20, text, 700));
    m_divider->setStyleSheet(Style::roundFill(Style::themed(account.border, Qt::gray)));
    m_footer->setLook({.text = Style::themed(account.unsel, Qt::gray),
                       .buttonFill = Style::themed(account.search, Qt::white),
                       .buttonText = text,
                       .fieldFill = Style::themed(account.search, Qt::white),
                       .fieldBorder = ThemeBorder{Style::themed(account.border, Qt::gray), 1},
                       .fieldText = text});
}
