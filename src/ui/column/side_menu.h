#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>

#include <array>
#include <functional>

class SideMenuItem;

// The left column's page switcher: "首页", "商城" and "设置". A tap selects
// the entry and asks the main frame for its page; the frame answers every page
// switch with setSideMenuFn, so the selection also follows switches made
// elsewhere (the store entries of the user card, "tocharge").
class SideMenu : public QWidget {
    Q_OBJECT
public:
    static constexpr QSize boxSize{242, 142};

    // `curSetPageFn` gets the tapped entry's index as text ("0", "1", "2").
    SideMenu(QWidget* parent, std::function<void(const QString& page)> curSetPageFn);

    void setSideMenuFn(int index);
    void tapTap(int index);
    // "0" hides the store entry; anything else shows it.
    void setShowShop(bool offered);
    bool isShowShopFn(int index) const;

    int selectedIndex() const { return m_selected; }
    int hoveredIndex() const { return m_hovered; }
    SideMenuItem* item(int index) const;

private:
    void applyTheme();
    void refresh();
    void setHovered(int index, bool inside);

    std::function<void(const QString& page)> m_curSetPageFn;
    const QStringList m_labels{QStringLiteral("首页"), QStringLiteral("商城"), QStringLiteral("设置")};
    std::array<SideMenuItem*, 3> m_items{};
    int m_selected = 0;
    int m_hovered = -1;
    bool m_showShop = true;
};
