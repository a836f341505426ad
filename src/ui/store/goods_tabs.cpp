/*
 * Shows the two tab buttons with a bar under the selected one, and reports clicks without acting
 * on them. The selection changes only through setCurrent, which stores the tab and restyles both
 * buttons. applyTheme also leaves the selected colour in m_text, where paintEvent finds it for the
 * bar.
 */
#include "ui/store/goods_tabs.h"

#include "core/state/global_notify.h"
#include "ui/store/goods_page_state.h"
#include "ui/style/style.h"
#include "ui/style/style_colors.h"
#include "ui/style/theme_follower.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>

namespace {

constexpr int tabHeight = 32;
constexpr int barGap = 2;

QPushButton* tabButton(const QString& text, const QString& name, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(name);
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setFixedHeight(tabHeight);
    return button;
}

} // namespace

GoodsTabs::GoodsTabs(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("goodsTabs"));
    m_coin = tabButton(QStringLiteral("充值"), QStringLiteral("coinTab"), this);
    m_time = tabButton(QStringLiteral("时长卡"), QStringLiteral("timeTab"), this);
    auto* row = new QHBoxLayout(this);
    // The bottom margin of 2 + 3 = 5 keeps room for the bar, which is painted on this widget below
    // the buttons.
    row->setContentsMargins(0, 0, 0, barGap + barSize.height());
    row->setSpacing(32);
    row->addWidget(m_coin);
    row->addWidget(m_time);
    row->addStretch(1);
    connect(m_coin, &QPushButton::clicked, this, [this] { Q_EMIT tabChosen(GoodsPageState::coinTab); });
    connect(m_time, &QPushButton::clicked, this, [this] { Q_EMIT tabChosen(GoodsPageState::timeTab); });
    setCurrent(GoodsPageState::coinTab);
    Style::followTheme(this, &GoodsTabs::applyTheme);
}

void GoodsTabs::setCurrent(const QString& tab)
{
    m_current = tab;
    applyTheme();
}

QPushButton* GoodsTabs::selected() const
{
    // Every value but timeTab falls to the coin tab, so there is a selected button even for an
    // unknown tab.
    return m_current == GoodsPageState::timeTab ? m_time : m_coin;
}

void GoodsTabs::applyTheme()
{
    const ThemeGoods& goods = GlobalNotify::instance().theme().goods;
    m_text = Style::themed(goods.text, Qt::white);
    m_untext = Style::themed(goods.untext, StyleColors::mutedGrey);
    for (QPushButton* tab : {m_coin, m_time}) {
        const QColor color = tab == selected() ? m_text : m_untext;
        tab->setStyleSheet(Style::button(
            Qt::transparent, color, ButtonShape{.size = {0, tabHeight}, .radius = 0, .pixelSize = 16, .weight = 800}));
        // The colour alone would not tell a screen reader which tab is chosen.
        tab->setAccessibleDescription(tab == selected() ? QStringLiteral("已选中") : QString());
    }
    update();
}

void GoodsTabs::paintEvent(QPaintEvent*)
{
    const QRect tab = selected()->geometry();
    QPainter painter(this);
    // QRect::bottom is the last row inside the button: one on rows 0 to 31 gives 31 + 2 = 33, so
    // the bar covers rows 33 to 35.
    painter.fillRect(QRect(QPoint(tab.center().x() - barSize.width() / 2, tab.bottom() + barGap), barSize), m_text);
}
