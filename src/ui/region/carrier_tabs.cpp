#include "ui/region/carrier_tabs.h"

#include "core/flow/operator_map.h"
#include "core/state/global_notify.h"
#include "ui/style/style.h"
#include "ui/style/theme_follower.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QPushButton>

namespace {

constexpr int tabHeight = 30;
const QColor unselectedText(0xFF78808F);
const QColor accent(0xFF006BFD);

} // namespace

CarrierTabs::CarrierTabs(QWidget* parent)
    : QWidget(parent)
    , m_group(new QButtonGroup(this))
{
    setObjectName(QStringLiteral("carrierTabs"));
    setAttribute(Qt::WA_StyledBackground);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    m_group->setExclusive(true);
    const QStringList codes = RegionRules::carriers();
    for (int i = 0; i < codes.size(); ++i) {
        auto* tab = new QPushButton(operatorMap().value(codes.at(i).toInt()), this);
        tab->setCheckable(true);
        tab->setCursor(Qt::PointingHandCursor);
        tab->setFixedSize(RegionRules::tabWidth, tabHeight);
        m_group->addButton(tab, i);
        m_tabs << tab;
        row->addWidget(tab);
    }
    connect(m_group, &QButtonGroup::idClicked, this,
            [this](int id) { Q_EMIT carrierChosen(RegionRules::carriers().value(id)); });
    Style::followTheme(this, &CarrierTabs::applyTheme);
}

void CarrierTabs::refresh(const RegionRules::ZoneLists& lists, const QString& selected)
{
    const QStringList codes = RegionRules::carriers();
    // A carrier code the scene's entry brought that has no tab selects none.
    m_group->setExclusive(false);
    for (int i = 0; i < codes.size(); ++i) {
        m_tabs.at(i)->setVisible(RegionRules::isShowClass(lists, codes.at(i)));
        m_tabs.at(i)->setChecked(codes.at(i) == selected);
    }
    m_group->setExclusive(true);
    setFixedWidth(RegionRules::getTabWidth(lists));
    setVisible(RegionRules::getTabWidth(lists) > 0);
}

void CarrierTabs::applyTheme()
{
    const Theme& theme = GlobalNotify::instance().theme();
    const QString text = Style::colorName(theme.home.text, Qt::white);
    setStyleSheet(
        QStringLiteral("QWidget#carrierTabs { background: %1; border-radius: 4px; }"
                       " QPushButton { color: %2; background: transparent; border: none; font-size: 14px;"
                       " border-radius: 4px; }"
                       " QPushButton:checked { color: %3; background: %4; font-weight: 700;"
                       " border-bottom: 2px solid %5; border-bottom-left-radius: 0; border-bottom-right-radius: 0; }"
                       " QPushButton:focus { outline: none; text-decoration: underline; }")
            .arg(Style::colorName(theme.home.regionTab, Qt::transparent), Style::colorName(unselectedText), text,
                 Style::colorName(theme.home.regionSelTab, Qt::transparent), Style::colorName(accent)));
}
