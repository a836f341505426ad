/*
 * Lays a veil and a centred panel over the page and ties the paging footer to the list through the
 * state object. The footer's fetchRequested starts getDataList() for its current page; when the
 * answer is stored, changed() runs refresh(), which hands the records to the list and the total to
 * the footer. Closing is left to the frame, reached through m_frame.
 */
#include "ui/invite_records/invitelist_page.h"

#include "ui/home/frame_link.h"
#include "ui/invite_records/invite_record_list.h"
#include "ui/invite_records/invitelist_page_state.h"
#include "ui/paging/paging_footer.h"
#include "ui/style/style.h"
#include "ui/style/style_colors.h"
#include "ui/style/surface_style.h"
#include "ui/widgets/close_cross.h"
#include "ui/widgets/dialog_card.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>

namespace {

constexpr int panelRadius = 10;
constexpr int closeSize = 24;
// The veil: black at 54 %.
constexpr QColor veil = StyleColors::argb(0x8A000000);
// The panel is white in both skins; its lettering and controls are fixed with it.
const QColor panelFill = Qt::white;

} // namespace

InvitelistPage::InvitelistPage(QWidget* parent, FrameLink* frame)
    : InvitelistPage(parent, frame, new InvitelistPageState(nullptr))
{
    // Runs after the other constructor has finished, so the footer exists to give its page and
    // changed() is already connected when the answer arrives.
    m_state->getDataList(m_footer->page());
}

InvitelistPage::InvitelistPage(QWidget* parent, FrameLink* frame, InvitelistPageState* state)
    : QWidget(parent)
    , m_frame(frame)
    , m_state(state)
{
    setObjectName(QStringLiteral("inviteList"));
    // The page takes ownership of the state, also of one passed in; it is destroyed with the page.
    m_state->setParent(this);
    build();
    connect(m_state, &InvitelistPageState::changed, this, &InvitelistPage::refresh);
    connect(m_close, &QAbstractButton::clicked, this, &InvitelistPage::closeAccountPage);
    connect(m_footer, &PagingFooter::fetchRequested, this, [this] { m_state->getDataList(m_footer->page()); });
    // Shows what the state already holds, without waiting for a changed().
    refresh();
}

void InvitelistPage::build()
{
    // Created before the panel: later siblings are stacked on top, so the veil stays beneath.
    m_veil = new QWidget(this);
    m_veil->setObjectName(QStringLiteral("veil"));
    m_veil->setAttribute(Qt::WA_StyledBackground);
    m_veil->setStyleSheet(Style::roundFill(veil));
    m_panel = new DialogCard(this, panelRadius);
    m_panel->setObjectName(QStringLiteral("invitePanel"));
    m_panel->setColor(panelFill);
    m_panel->setFixedSize(panelSize);
    auto* column = new QVBoxLayout(m_panel);
    // Of the 500 px height, 40 go to the margins, 16 to the gap and 385 to the list, which leaves
    // 59 for the head and the footer together.
    column->setContentsMargins(30, 20, 20, 20);
    column->setSpacing(0);

    auto* head = new QHBoxLayout;
    m_title = new QLabel(QStringLiteral("邀请记录"), m_panel);
    m_title->setObjectName(QStringLiteral("title"));
    m_title->setStyleSheet(Style::text(18, StyleColors::night, 700));
    auto* cross = new CloseCross(m_panel, closeSize);
    cross->setColor(StyleColors::charcoal);
    m_close = cross;
    head->addWidget(m_title);
    head->addStretch(1);
    head->addWidget(m_close);
    column->addLayout(head);
    column->addSpacing(16);
    m_list = new InviteRecordList(m_panel);
    column->addWidget(m_list);
    column->addStretch(1);
    m_footer = new PagingFooter(m_panel);
    m_footer->setLook({.text = StyleColors::charcoal,
                       .buttonFill = StyleColors::cancelGrey,
                       .buttonText = StyleColors::charcoal,
                       .fieldFill = panelFill,
                       .fieldBorder = ThemeBorder{StyleColors::squareGrey, 1},
                       .fieldText = StyleColors::charcoal});
    column->addWidget(m_footer);
}

void InvitelistPage::refresh()
{
    m_list->showRecords(m_state->records());
    m_footer->setTotal(m_state->total());
}

void InvitelistPage::closeAccountPage()
{
    m_frame->closeInvitePopupFn();
}

void InvitelistPage::mousePressEvent(QMouseEvent* event)
{
    // Nothing beneath the veil can be used while the records are open.
    event->accept();
}

void InvitelistPage::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Neither child is in a layout, so both are placed here. A page of 1280 x 720 puts the panel
    // at (400, 110).
    m_veil->setGeometry(rect());
    m_panel->move((width() - panelSize.width()) / 2, (height() - panelSize.height()) / 2);
}
