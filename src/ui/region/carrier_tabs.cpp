/*
 * Builds one checkable button per carrier code and reports a click as that code through
 * carrierChosen. The button group's ids are positions in RegionRules::carriers(), and m_tabs
 * follows the same order, so one index links a code, its tab and its id. refresh() shows, checks
 * and sizes the tabs from the zone lists and the selected code it is given.
 */
#include "ui/region/carrier_tabs.h"

#include "core/flow/operator_map.h"
#include "core/state/global_notify.h"
#include "ui/style/field_style.h"
#include "ui/style/style.h"
#include "ui/style/style_colors.h"
#include "ui/style/theme_follower.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QPushButton>

namespace {

constexpr int tabHeight = 30;

} // namespace

CarrierTabs::CarrierTabs(QWidget* parent)
    : QWidget(parent)
    , m_group(new QButtonGroup(this))
{
    setObjectName(QStringLiteral("carrierTabs"));
    // A QWidget subclass paints no style sheet background without this attribute or its own paint
    // code, so the strip colour depends on it.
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
    // With exclusivity off, setChecked(false) also works on the tab that is checked now; an
    // exclusive group would ignore it.
    for (int i = 0; i < codes.size(); ++i) {
        m_tabs.at(i)->setVisible(RegionRules::isShowClass(lists, codes.at(i)));
        m_tabs.at(i)->setChecked(codes.at(i) == selected);
    }
    m_group->setExclusive(true);
    // The width follows the lists passed in, and a width of zero hides the whole strip.
    setFixedWidth(RegionRules::getTabWidth(lists));
    setVisible(RegionRules::getTabWidth(lists) > 0);
}

void CarrierTabs::applyTheme()
{
    const Theme& theme = GlobalNotify::instance().theme();
    setStyleSheet(Style::segmentTabs(objectName(),
                                     {.strip = Style::themed(theme.home.regionTab, Qt::transparent),
                                      .text = StyleColors::slateGrey,
                                      .selectedText = Style::themed(theme.home.text, Qt::white),
                                      .selectedFill = Style::themed(theme.home.regionSelTab, Qt::transparent),
                                      .accent = StyleColors::accent}));
}
