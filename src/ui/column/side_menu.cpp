/*
 * Builds a fixed column of entries and keeps one selected and one hovered index for all of them. A
 * tap goes through tapTap, which marks the entry and then calls the page callback, while
 * setSideMenuFn only marks it, so the frame's answer cannot start another page switch. Changes of
 * state end in refresh, which pushes visibility and both flags to the entries; colours and
 * pictures travel separately through applyTheme.
 */
#include "ui/column/side_menu.h"

#include "core/log/log.h"
#include "core/state/global_notify.h"
#include "ui/column/side_menu_item.h"
#include "ui/style/asset_picture.h"
#include "ui/style/style.h"
#include "ui/style/theme_follower.h"

#include <QVBoxLayout>

namespace {

constexpr int itemGap = 8;
constexpr QSize iconSize{20, 20};

struct ItemPictures {
    ThemePicture plain;
    ThemePicture selected;
};

// The order must match m_labels, because applyTheme pairs pictures with entries by index alone.
std::array<ItemPictures, 3> picturesOf(const ThemeLeftNab& nab)
{
    return {{{nab.home, nab.home_sel}, {nab.shop, nab.shop_sel}, {nab.set, nab.set_sel}}};
}

} // namespace

SideMenu::SideMenu(QWidget* parent, std::function<void(const QString& page)> curSetPageFn)
    : QWidget(parent)
    , m_curSetPageFn(std::move(curSetPageFn))
{
    setObjectName(QStringLiteral("sideMenu"));
    setFixedSize(boxSize);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(itemGap);
    for (int i = 0; i < int(m_items.size()); ++i) {
        auto* entry = new SideMenuItem(m_labels.at(i), this);
        entry->setObjectName(QStringLiteral("sideMenuItem%1").arg(i));
        connect(entry, &SideMenuItem::clicked, this, [this, i] { tapTap(i); });
        connect(entry, &SideMenuItem::hoverChanged, this, [this, i](bool inside) { setHovered(i, inside); });
        layout->addWidget(entry);
        m_items[std::size_t(i)] = entry;
    }
    // Three entries of 40 and two gaps of 8 fill 136 of the 142 pixels, or 88 with the store entry
    // hidden; the stretch takes the rest and keeps the entries at the top.
    layout->addStretch(1);
    // This and applyTheme dereference every slot of m_items, so both come after the loop that
    // fills it.
    refresh();
    Style::followTheme(this, &SideMenu::applyTheme);
}

SideMenuItem* SideMenu::item(int index) const
{
    if (index < 0 || index >= int(m_items.size()))
        return nullptr;
    return m_items[std::size_t(index)];
}

// An index outside the list logs an empty label and leaves no entry marked.
void SideMenu::setSideMenuFn(int index)
{
    Log::info(QStringLiteral("setCurrent nav ") + m_labels.value(index), LogOptions{.isReport = false});
    m_selected = index;
    refresh();
}

void SideMenu::tapTap(int index)
{
    m_selected = index;
    refresh();
    if (m_curSetPageFn)
        m_curSetPageFn(QString::number(index));
}

void SideMenu::setShowShop(bool offered)
{
    if (offered == m_showShop)
        return;
    m_showShop = offered;
    refresh();
}

bool SideMenu::isShowShopFn(int index) const
{
    return !(index == 1 && !m_showShop);
}

void SideMenu::setHovered(int index, bool inside)
{
    // Qt sends the leave before the next enter, so moving from entry 0 to entry 1 gives -1 and
    // then 1.
    m_hovered = inside ? index : -1;
    refresh();
}

void SideMenu::refresh()
{
    for (int i = 0; i < int(m_items.size()); ++i) {
        SideMenuItem* entry = m_items[std::size_t(i)];
        // A hidden entry takes no room: the next one moves up.
        entry->setVisible(isShowShopFn(i));
        entry->setState(i == m_selected, i == m_hovered);
    }
}

void SideMenu::applyTheme()
{
    const ThemeLeftNab& nab = GlobalNotify::instance().theme().leftNab;
    // The selection shows on the icon and the label only in the dark skin; the
    // light one marks it with the background alone.
    const bool dark = GlobalNotify::instance().skin() == Skin::dark;
    const QColor text = Style::themed(nab.text, Qt::white);
    const std::array<ItemPictures, 3> pictures = picturesOf(nab);
    for (std::size_t i = 0; i < m_items.size(); ++i) {
        SideMenuItem::Look look;
        look.icon = Style::assetPicture(pictures[i].plain, iconSize);
        look.selectedIcon = dark ? Style::assetPicture(pictures[i].selected, iconSize) : QPixmap();
        look.text = text;
        look.selectedText = dark ? QColor(Qt::white) : text;
        look.highlight = Style::themed(nab.overStyle, QColor());
        m_items[i]->setLook(look);
    }
}
