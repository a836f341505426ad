/*
 * Lays out the payment popup and links its two working parts: the state object that requests codes
 * and the view that shows them. A changed() from the state runs refresh(), which hands the code
 * and the agreement address to the widgets, and a renewal click in the view goes back to the state
 * as a new request. The amounts are read once, while the rows are built, so a later changed() does
 * not touch them. The page itself paints the veil and the panel's picture and re-centres the panel
 * on every resize.
 */
#include "ui/pay/charge_page.h"

#include "core/log/log.h"
#include "ui/home/frame_link.h"
#include "ui/login/protocol_row.h"
#include "ui/pay/charge_page_state.h"
#include "ui/pay/pay_code_view.h"
#include "ui/style/asset_picture.h"
#include "ui/style/button_style.h"
#include "ui/style/style.h"
#include "ui/style/style_colors.h"

#include "ui/widgets/popup_close_icon.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int closeSize = 24;
constexpr int closeInset = 14;
constexpr QSize wechatSize{20, 20};

// Plain text keeps Qt from guessing the format: the amounts come from the payment data, and a "<"
// in them is shown as a character instead of starting markup.
QLabel* textLabel(const QString& text, int pixelSize, const QColor& color, int weight, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setStyleSheet(Style::text(pixelSize, color, weight));
    return label;
}

// Only removes the margins and sets the spacing. A row becomes centred through the equal stretches
// its caller adds at both ends.
QHBoxLayout* centredRow(QWidget* row, int spacing)
{
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    return layout;
}

} // namespace

// `frame` must not be null, since its payment data is read before the other constructor runs.
// start() comes last because it emits changed() at once: by then the widgets exist and refresh()
// is connected.
ChargePage::ChargePage(QWidget* parent, FrameLink* frame)
    : ChargePage(parent, frame, new ChargePageState(frame->paymentData()))
{
    m_state->start();
}

// The order matters: build() reads the amounts from the state, the connections need the view and
// the close icon that build() makes, and the final refresh() shows a state that was filled earlier
// and need not emit again.
ChargePage::ChargePage(QWidget* parent, FrameLink* frame, ChargePageState* state)
    : QWidget(parent)
    , m_frame(frame)
    , m_state(state)
{
    setObjectName(QStringLiteral("chargePage"));
    m_state->setParent(this);
    build();
    connect(m_state, &ChargePageState::changed, this, &ChargePage::refresh);
    connect(m_code, &PayCodeView::renewRequested, m_state, &ChargePageState::toCreateQrFn);
    connect(m_close, &QPushButton::clicked, this, &ChargePage::toCloseFn);
    refresh();
}

void ChargePage::build()
{
    m_panel = new QWidget(this);
    m_panel->setObjectName(QStringLiteral("payPanel"));
    m_panel->setFixedSize(panelSize);
    m_code = new PayCodeView(m_panel);
    m_protocol = buildProtocol();
    auto* column = new QVBoxLayout(m_panel);
    column->setContentsMargins(24, 48, 24, 24);
    column->setSpacing(0);
    column->addWidget(buildAmount());
    column->addSpacing(8);
    column->addWidget(buildDiscount());
    column->addSpacing(22);
    column->addWidget(m_code, 0, Qt::AlignHCenter);
    column->addSpacing(12);
    column->addWidget(buildScanNote());
    // Takes the height left over, so the agreement row sits at the bottom and hiding it does not
    // move the lines above.
    column->addStretch(1);
    column->addWidget(m_protocol);

    // Over the panel's top right corner, above its content.
    m_close = new PopupCloseIcon(m_panel, closeSize);
    // x = 399 - 14 - 24 = 361, so the icon ends at 385 and keeps 14 px to the right edge, the same
    // as to the top. It is placed by hand, outside the column layout.
    m_close->move(panelSize.width() - closeInset - closeSize, closeInset);
}

QWidget* ChargePage::buildAmount()
{
    const ChargeAmounts& amounts = m_state->amounts();
    auto* row = new QWidget(m_panel);
    QHBoxLayout* layout = centredRow(row, 4);
    auto* pay = textLabel(QStringLiteral("支付"), 16, StyleColors::night, 600, row);
    auto* sign = textLabel(QStringLiteral("¥"), 20, StyleColors::storeRed, 700, row);
    auto* amount = textLabel(amounts.amount(), 36, StyleColors::storeRed, 700, row);
    amount->setObjectName(QStringLiteral("payAmount"));
    layout->addStretch(1);
    // The three labels have 16, 20 and 36 px lettering; the shared baseline makes them read as one
    // line.
    layout->addWidget(pay, 0, Qt::AlignBaseline);
    // Comes on top of the row's spacing of 4, so the word stands 8 px from the currency sign and
    // the sign 4 px from the amount.
    layout->addSpacing(4);
    layout->addWidget(sign, 0, Qt::AlignBaseline);
    layout->addWidget(amount, 0, Qt::AlignBaseline);
    layout->addStretch(1);
    return row;
}

QWidget* ChargePage::buildDiscount()
{
    const ChargeAmounts& amounts = m_state->amounts();
    auto* row = new QWidget(m_panel);
    // With no spacing the two texts follow each other directly; a gap between them has to be part
    // of the texts.
    QHBoxLayout* layout = centredRow(row, 0);
    auto* origin = textLabel(amounts.originLine(), 13, StyleColors::storeMutedInk, 400, row);
    origin->setObjectName(QStringLiteral("payOrigin"));
    auto* saving = textLabel(amounts.saving(), 13, StyleColors::storeRed, 600, row);
    saving->setObjectName(QStringLiteral("paySaving"));
    layout->addStretch(1);
    layout->addWidget(origin);
    layout->addWidget(saving);
    layout->addStretch(1);
    return row;
}

QWidget* ChargePage::buildScanNote()
{
    auto* row = new QWidget(m_panel);
    QHBoxLayout* layout = centredRow(row, 6);
    auto* icon = new QLabel(row);
    icon->setPixmap(Style::assetPicture(QStringLiteral("images/wechat.png"), wechatSize));
    icon->setFixedSize(wechatSize);
    // The icon has no text of its own, so a screen reader needs this name.
    icon->setAccessibleName(QStringLiteral("微信"));
    layout->addStretch(1);
    layout->addWidget(icon);
    layout->addWidget(textLabel(QStringLiteral("扫码支付"), 14, StyleColors::night, 600, row));
    layout->addStretch(1);
    return row;
}

QWidget* ChargePage::buildProtocol()
{
    auto* row = new QWidget(m_panel);
    row->setObjectName(QStringLiteral("payProtocol"));
    QHBoxLayout* layout = centredRow(row, 0);
    auto* link = new QPushButton(QStringLiteral("《充值服务协议》"), row);
    link->setObjectName(QStringLiteral("protocolLink"));
    link->setFlat(true);
    link->setCursor(Qt::PointingHandCursor);
    link->setStyleSheet(
        Style::button(Qt::transparent, StyleColors::storeRed, ButtonShape{.radius = 0, .pixelSize = 12}));
    connect(link, &QPushButton::clicked, this, &ChargePage::toProtocol);
    layout->addStretch(1);
    layout->addWidget(textLabel(QStringLiteral("付款前请阅读"), 12, StyleColors::storeMutedInk, 400, row));
    layout->addWidget(link);
    layout->addStretch(1);
    return row;
}

// Runs on every changed(), also when only the expiry or a running request differs; the view
// redraws the QR picture only for a new URL, which keeps this cheap.
void ChargePage::refresh()
{
    m_code->setCode(m_state->code());
    m_protocol->setVisible(!m_state->protocolUrl().isEmpty());
}

void ChargePage::toCloseFn()
{
    m_frame->closePopupFn();
}

// The link's row is hidden while the address is empty, so a click on it comes with an address to
// open.
void ChargePage::toProtocol()
{
    Log::info(QStringLiteral("buy_protocol_url: ") + m_state->protocolUrl());
    openProtocolUrl(m_state->protocolUrl());
}

// Centres the panel with whole pixels: a 1280 x 720 page puts it at (440, 134). A page smaller
// than the panel gives negative offsets, which cut it evenly on both sides.
void ChargePage::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_panel->move((width() - panelSize.width()) / 2, (height() - panelSize.height()) / 2);
}

void ChargePage::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), StyleColors::payVeil);
    // The panel lies on the payment background picture, the same in both
    // skins, so its lettering has fixed colours.
    if (m_background.isNull())
        m_background = Style::assetPicture(QStringLiteral("images/goods/pay_bg.png"), panelSize);
    // A parent paints before its children, so the picture lies under the panel's labels. It is
    // loaded on the first paint and kept; a null one is asked for again on the next paint.
    painter.drawPixmap(m_panel->geometry(), m_background);
}
