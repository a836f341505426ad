/*
 * Switches between a waiting text and two zone cards, depending on whether the model's
 * recommendations are still being computed. refresh() reads everything from the RegionModel it is
 * given and keeps no pointer to it. A click on a card sends the record that card holds on through
 * cardClicked.
 */
#include "ui/region/recommend_row.h"

#include "core/record/record_keys.h"
#include "core/state/global_notify.h"
#include "ui/region/region_model.h"
#include "ui/region/zone_card.h"
#include "ui/style/style.h"
#include "ui/style/style_colors.h"
#include "ui/style/theme_follower.h"

#include <QHBoxLayout>
#include <QLabel>

namespace {

} // namespace

RecommendRow::RecommendRow(QWidget* parent)
    : QWidget(parent)
    , m_computing(new QLabel(QStringLiteral("推荐区服计算中..."), this))
    , m_lowest(new ZoneCard(this, cardWidth))
    , m_shortest(new ZoneCard(this, cardWidth))
{
    // The fixed height keeps the rows below from moving when the text gives way to the cards.
    setFixedHeight(ZoneCard::cardHeight);
    m_lowest->setBadge(QStringLiteral("最低延迟"), StyleColors::lowestDelayBadge);
    m_shortest->setBadge(QStringLiteral("智能排队"), StyleColors::shortQueueBadge);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    row->addWidget(m_computing);
    row->addWidget(m_lowest);
    row->addWidget(m_shortest);
    row->addStretch(1);
    // The lambda copies the card pointer, since the loop variable is gone by the time of a click.
    // It reads the record only then, so it sends what the card holds at that moment.
    for (ZoneCard* card : {m_lowest, m_shortest})
        connect(card, &ZoneCard::clicked, this, [this, card] { Q_EMIT cardClicked(card->record()); });
    Style::followTheme(this, &RecommendRow::applyTheme);
}

void RecommendRow::refresh(const RegionModel& model)
{
    const bool computing = model.recommendations().isComputing();
    m_computing->setVisible(computing);
    m_lowest->setVisible(!computing);
    m_shortest->setVisible(!computing);
    // The hidden cards are left as they are until a later refresh fills them.
    if (computing)
        return;
    const QString selected = model.selected().value(RecordKey::zone_id_alias).toString();
    // A card without an alias is never marked as selected; comparing alone would match it with a
    // selection that has no alias either.
    const auto show = [&](ZoneCard* card, const QJsonObject& record) {
        const QString alias = record.value(RecordKey::zone_id_alias).toString();
        card->setZone(record, model.delayOf(alias), !alias.isEmpty() && alias == selected);
    };
    show(m_lowest, model.recommendations().lowestDelay());
    show(m_shortest, model.recommendations().shortestQueue());
}

void RecommendRow::applyTheme()
{
    const Theme& theme = GlobalNotify::instance().theme();
    m_computing->setStyleSheet(Style::text(14, Style::themed(theme.home.text_desc, Qt::gray)));
    for (ZoneCard* card : {m_lowest, m_shortest})
        card->setColors(Style::themed(theme.home.regionCardBg, Qt::transparent),
                        Style::themed(theme.home.text, Qt::white), Style::themed(theme.home.text_desc, Qt::gray));
}
