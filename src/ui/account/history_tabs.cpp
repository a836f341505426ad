/*
 * Builds two titled tabs with a bar under each and shows which one is current by the bar's
 * visibility and the title's colour and weight. A click moves nothing here: it emits tabClicked
 * with the tab's key, and the look changes once the owner calls setCurrent. The constructor fills
 * m_tabs before its first setCurrent, because the selection, the lookups and the colouring all
 * walk that list.
 */
#include "ui/account/history_tabs.h"

#include "core/state/global_notify.h"
#include "ui/style/style.h"
#include "ui/style/style_colors.h"
#include "ui/style/surface_style.h"
#include "ui/style/theme_follower.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

HistoryTabs::HistoryTabs(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("historyTabs"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(32);
    const QList<QPair<QString, QString>> tabs{{QStringLiteral("1"), QStringLiteral("充值记录")},
                                              {QStringLiteral("2"), QStringLiteral("消费记录")}};
    for (const auto& [key, label] : tabs) {
        auto* column = new QVBoxLayout;
        column->setSpacing(6);
        auto* button = new QPushButton(label, this);
        button->setObjectName(QStringLiteral("tab") + key);
        button->setFlat(true);
        button->setCursor(Qt::PointingHandCursor);
        auto* bar = new QWidget(this);
        bar->setObjectName(QStringLiteral("tabBar") + key);
        bar->setFixedSize(barSize);
        bar->setAttribute(Qt::WA_StyledBackground);
        // The bar is the accent in both skins.
        bar->setStyleSheet(Style::roundFill(StyleColors::accent, 1));
        column->addWidget(button, 0, Qt::AlignHCenter);
        column->addWidget(bar, 0, Qt::AlignHCenter);
        row->addLayout(column);
        m_tabs.append({key, button, bar});
        // The key is captured by value, since the list it comes from is gone when the constructor
        // ends.
        connect(button, &QPushButton::clicked, this, [this, key] { Q_EMIT tabClicked(key); });
    }
    row->addStretch(1);
    setCurrent(QStringLiteral("1"));
    Style::followTheme(this, &HistoryTabs::applyTheme);
}

// Asking for the current tab again returns early, so the page can call this on each refresh at no
// cost. In the constructor m_current is still empty, so "1" passes the check. A key that matches
// no tab would hide both bars.
void HistoryTabs::setCurrent(const QString& tab)
{
    if (tab == m_current)
        return;
    m_current = tab;
    for (const Tab& t : std::as_const(m_tabs)) {
        // Hidden but kept in the layout, so the titles do not jump.
        QSizePolicy keep = t.bar->sizePolicy();
        keep.setRetainSizeWhenHidden(true);
        t.bar->setSizePolicy(keep);
        t.bar->setVisible(t.key == tab);
        // Tells assistive tools what sighted users read from the bar and the bold title.
        t.button->setAccessibleDescription(t.key == tab ? QStringLiteral("已选中") : QString());
    }
    applyTheme();
}

// Gives null for an unknown key, as bar() does.
QPushButton* HistoryTabs::tab(const QString& tab) const
{
    for (const Tab& t : m_tabs) {
        if (t.key == tab)
            return t.button;
    }
    return nullptr;
}

QWidget* HistoryTabs::bar(const QString& tab) const
{
    for (const Tab& t : m_tabs) {
        if (t.key == tab)
            return t.bar;
    }
    return nullptr;
}

// Runs after a selection change as well as for the theme, because colour and weight depend on
// both.
void HistoryTabs::applyTheme()
{
    const ThemeAccount& account = GlobalNotify::instance().theme().account;
    for (const Tab& t : std::as_const(m_tabs)) {
        const bool current = t.key == m_current;
        const QColor color = current ? Style::themed(account.text, Qt::black) : Style::themed(account.unsel, Qt::gray);
        t.button->setStyleSheet(Style::button(
            Qt::transparent, color, {.size = {}, .radius = 0, .pixelSize = 16, .weight = current ? 700 : 400}));
    }
}
