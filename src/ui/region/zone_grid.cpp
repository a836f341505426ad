/*
 * Shows the current carrier's zones as a scrolling grid of cards. refresh() compares the zones'
 * aliases with those of the last build; a difference goes through rebuild(), and in either case
 * the cards then get their record, delay and selection. A click goes out as cardClicked with that
 * card's record. m_cards, m_aliases and the records share one index, so they must change together.
 */
#include "ui/region/zone_grid.h"

#include "core/record/record_keys.h"
#include "core/state/global_notify.h"
#include "ui/region/region_model.h"
#include "ui/region/zone_card.h"
#include "ui/style/field_style.h"
#include "ui/style/style.h"
#include "ui/style/theme_follower.h"

#include <QGridLayout>
#include <QLabel>
#include <QScrollBar>

ZoneGrid::ZoneGrid(QWidget* parent)
    : QScrollArea(parent)
    , m_content(new QWidget(this))
    , m_layout(new QGridLayout(m_content))
    , m_empty(new QLabel(QStringLiteral("暂无区服"), m_content))
{
    setObjectName(QStringLiteral("zoneGrid"));
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setWidgetResizable(true);
    m_content->setObjectName(QStringLiteral("zoneGridContent"));
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(spacing);
    m_layout->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    m_empty->setAlignment(Qt::AlignCenter);
    // Sized like two full rows of cards: 3 * 190 + 2 * 10 = 590 px wide and 2 * 72 + 10 = 154 px
    // high.
    m_empty->setFixedSize(columns * cardWidth + (columns - 1) * spacing, 2 * ZoneCard::cardHeight + spacing);
    m_layout->addWidget(m_empty, 0, 0, 1, columns);
    setWidget(m_content);
    Style::followTheme(this, &ZoneGrid::applyTheme);
}

void ZoneGrid::refresh(const RegionModel& model)
{
    const QList<QJsonObject> records = model.zones().byOperator.value(model.op());
    QStringList aliases;
    for (const QJsonObject& record : records)
        aliases << record.value(RecordKey::zone_id_alias).toString();
    // m_built forces the first build, when an empty zone list would equal the still empty
    // m_aliases. The comparison includes the order, so reordered zones are built anew too.
    if (!m_built || aliases != m_aliases) {
        m_aliases = aliases;
        rebuild(records);
    }
    const QString selected = model.selected().value(RecordKey::zone_id_alias).toString();
    for (int i = 0; i < m_cards.size(); ++i) {
        const QString alias = m_aliases.at(i);
        // Without the isEmpty() test a zone with no alias would count as selected while nothing is
        // selected, both strings being empty.
        m_cards.at(i)->setZone(records.at(i), model.delayOf(alias), !alias.isEmpty() && alias == selected);
    }
    m_empty->setVisible(m_cards.isEmpty());
}

void ZoneGrid::rebuild(const QList<QJsonObject>& records)
{
    m_built = true;
    qDeleteAll(m_cards);
    m_cards.clear();
    for (int i = 0; i < records.size(); ++i) {
        auto* card = new ZoneCard(m_content, cardWidth);
        colorCard(card);
        // The record is read at the click, so it is the one from the latest setZone().
        connect(card, &ZoneCard::clicked, this, [this, card] { Q_EMIT cardClicked(card->record()); });
        m_layout->addWidget(card, i / columns, i % columns);
        m_cards << card;
    }
    // Only a rebuild scrolls to the top; a delay update leaves the view where the user put it.
    verticalScrollBar()->setValue(0);
}

void ZoneGrid::colorCard(ZoneCard* card) const
{
    const Theme& theme = GlobalNotify::instance().theme();
    card->setColors(Style::themed(theme.home.regionCardBg, Qt::transparent), Style::themed(theme.home.text, Qt::white),
                    Style::themed(theme.home.text_desc, Qt::gray));
}

void ZoneGrid::applyTheme()
{
    const Theme& theme = GlobalNotify::instance().theme();
    setStyleSheet(Style::scrollArea({.areaName = objectName(),
                                     .contentName = m_content->objectName(),
                                     .background = Qt::transparent,
                                     .handle = Style::themed(theme.home.gap, Qt::gray),
                                     .barWidth = 4}));
    viewport()->setAutoFillBackground(false);
    m_empty->setStyleSheet(Style::text(14, Style::themed(theme.home.text_desc, Qt::gray)));
    // The cards paint themselves, so the style sheet above does not recolour them.
    for (ZoneCard* card : m_cards)
        colorCard(card);
}
