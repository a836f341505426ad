/*
 * Assembles the zone popup: a veil over the window, a centred panel with the recommendations,
 * carrier tabs, zone grid and billing choice, and a close button beside the panel. Control runs in
 * a circle: the parts' signals call methods of RegionModel, the model emits changed, and refresh()
 * writes the state back into the parts, which need no links to one another. RegionSure takes over
 * when the confirm button is clicked, and closing is requested from the main frame through
 * FrameLink.
 */
#include "ui/region/region.h"

#include "core/flow/region_zones.h"
#include "core/state/global_notify.h"
#include "ui/home/frame_link.h"
#include "ui/region/billing_choice.h"
#include "ui/region/carrier_tabs.h"
#include "ui/region/delay_legend.h"
#include "ui/region/recommend_row.h"
#include "ui/region/region_model.h"
#include "ui/region/region_sure.h"
#include "ui/region/zone_grid.h"
#include "ui/style/button_style.h"
#include "ui/style/style.h"
#include "ui/style/theme_follower.h"
#include "ui/widgets/blur_veil.h"
#include "ui/widgets/dialog_card.h"
#include "ui/widgets/popup_close_icon.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int panelRadius = 12;
constexpr int closeSize = 32;
constexpr int closeGap = 12;
constexpr QSize buttonSize{140, 36};

QLabel* heading(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    return label;
}

} // namespace

// The model is created without a parent because this widget is not constructed yet at that point;
// the constructor delegated to adopts it.
Region::Region(QWidget* parent, FrameLink* model)
    : Region(parent, model, new RegionModel(model->regionData(), model->userRecord(), nullptr))
{
    // Loading starts after the delegated constructor has connected changed to refresh(), so the
    // page misses no update from it.
    m_state->start();
}

Region::Region(QWidget* parent, FrameLink* model, RegionModel* state)
    : QWidget(parent)
    , m_home(model)
    , m_state(state)
{
    // Ownership passes to the page here, so the model is deleted together with it.
    m_state->setParent(this);
    m_sure = new RegionSure(this, m_state, m_home);
    // The widgets and m_sure must exist before connectParts() and refresh(), which use their
    // pointers without a check.
    build();
    connectParts();
    Style::followTheme(this, &Region::applyTheme);
    refresh();
}

void Region::build()
{
    // Siblings stack in order of creation: the veil lies lowest, the panel above it and the close
    // button on top.
    m_veil = new BlurVeil(this);
    m_panel = new DialogCard(this, panelRadius);
    m_close = new PopupCloseIcon(this, closeSize);

    auto* column = new QVBoxLayout(m_panel);
    column->setContentsMargins(24, 22, 24, 22);
    column->setSpacing(0);
    column->addWidget(buildHeader());
    column->addSpacing(18);
    m_recommendTitle = heading(QStringLiteral("推荐区服"), m_panel);
    column->addWidget(m_recommendTitle);
    column->addSpacing(10);
    m_recommend = new RecommendRow(m_panel);
    column->addWidget(m_recommend);
    column->addSpacing(18);
    auto* zonesRow = new QHBoxLayout;
    zonesRow->setSpacing(16);
    m_zonesTitle = heading(QStringLiteral("区服选择"), m_panel);
    m_tabs = new CarrierTabs(m_panel);
    zonesRow->addWidget(m_zonesTitle);
    zonesRow->addWidget(m_tabs);
    zonesRow->addStretch(1);
    column->addLayout(zonesRow);
    column->addSpacing(12);
    m_grid = new ZoneGrid(m_panel);
    // The grid is the one widget in this column with a stretch factor, so it takes the height the
    // other rows leave in the fixed-size panel.
    column->addWidget(m_grid, 1);
    column->addSpacing(16);
    m_billing = new BillingChoice(m_panel);
    column->addWidget(m_billing);
    column->addSpacing(20);
    column->addWidget(buildButtons());
}

QWidget* Region::buildHeader()
{
    auto* header = new QWidget(m_panel);
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    m_title = heading(QStringLiteral("选择区服"), header);
    m_legend = new DelayLegend(header);
    row->addWidget(m_title);
    row->addStretch(1);
    row->addWidget(m_legend);
    return header;
}

QWidget* Region::buildButtons()
{
    auto* buttons = new QWidget(m_panel);
    auto* row = new QHBoxLayout(buttons);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(20);
    // This button gets no text here because refresh() fills it from the model, whose caption
    // follows the measurement round.
    m_remeasure = new QPushButton(buttons);
    m_confirm = new QPushButton(QStringLiteral("确定"), buttons);
    for (QPushButton* button : {m_remeasure, m_confirm}) {
        button->setFixedSize(buttonSize);
        button->setCursor(Qt::PointingHandCursor);
    }
    row->addStretch(1);
    row->addWidget(m_remeasure);
    row->addWidget(m_confirm);
    row->addStretch(1);
    return buttons;
}

void Region::connectParts()
{
    connect(m_state, &RegionModel::changed, this, &Region::refresh);
    // The main frame hands its record down again whenever it changes.
    connect(m_home, &FrameLink::changed, this, [this] { m_state->setUserRecord(m_home->userRecord()); });
    connect(m_close, &QPushButton::clicked, this, &Region::closePopup);
    connect(m_tabs, &CarrierTabs::carrierChosen, m_state, &RegionModel::setOperator);
    connect(m_grid, &ZoneGrid::cardClicked, m_state, &RegionModel::selectCard);
    connect(m_recommend, &RecommendRow::cardClicked, m_state, &RegionModel::selectCard);
    connect(m_billing, &BillingChoice::useTypeChosen, m_state, &RegionModel::setUseType);
    connect(m_remeasure, &QPushButton::clicked, m_state, &RegionModel::speedTest);
    connect(m_confirm, &QPushButton::clicked, m_sure, [this] { m_sure->surefn(); });
}

// The popup does not hide or delete itself; it asks the main frame to close it, by method name.
void Region::closePopup()
{
    m_home->toMethod(MethodName::closePopup, QJsonObject());
}

// Rewrites the parts from the model whichever field changed, so a new field needs no signal of its
// own. The radio buttons and carrier tabs report clicks alone, so setting them here does not call
// back into the model.
void Region::refresh()
{
    m_recommend->refresh(*m_state);
    m_tabs->refresh(m_state->zones(), m_state->op());
    m_grid->refresh(*m_state);
    m_billing->refresh(m_state->useType(),
                       RegionRules::connectNote(m_state->useType(), m_state->selected(), m_state->user()));
    m_remeasure->setText(m_state->remeasureText());
    m_remeasure->setEnabled(!m_state->measuring());
    // Without a selected zone there is nothing to apply for, so the button stays disabled.
    m_confirm->setEnabled(RegionRules::hasSelectedZone(m_state->selected()));
}

void Region::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placePanel();
}

void Region::placePanel()
{
    m_veil->setGeometry(rect());
    // Example: in a window of 1000 by 700 the panel's corner is (180, 76). QRect::right() is x +
    // width - 1, here 819, which puts the close button at x 831, level with the panel's top.
    const QPoint corner((width() - panelSize.width()) / 2, (height() - panelSize.height()) / 2);
    m_panel->setGeometry(QRect(corner, panelSize));
    m_close->move(m_panel->geometry().right() + closeGap, m_panel->y());
}

void Region::applyTheme()
{
    const Theme& theme = GlobalNotify::instance().theme();
    const QColor text = Style::themed(theme.home.text, Qt::white);
    m_panel->setColor(Style::themed(theme.home.regionBg, Qt::black));
    m_title->setStyleSheet(Style::text(18, text, 700));
    for (QLabel* label : {m_recommendTitle, m_zonesTitle})
        label->setStyleSheet(Style::text(15, text, 600));
    m_remeasure->setStyleSheet(
        Style::outlineButton({.text = Style::themed(theme.home.testSpeed, Qt::white),
                              .background = Style::themed(theme.home.testSpeedBg, Qt::transparent),
                              .border = Style::themed(theme.home.testSpeedBorder, Qt::transparent),
                              .disabledText = Style::themed(theme.home.text_desc, Qt::gray)},
                             8, 14));
    m_confirm->setStyleSheet(Style::accentButton(ButtonShape{.size = buttonSize, .radius = 8}));
}
