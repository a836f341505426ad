/*
 * Shows a head line and one sideways scrolling row of time cards. The constructor builds the fixed
 * widgets once; refresh() then sets the texts and picks the list for the current view, and
 * showCards() replaces the card widgets only when that list or the view has changed. applyTheme()
 * restyles the fixed widgets and leaves the cards alone, since their lettering is the same in both
 * skins. A click on the link is only passed on as linkClicked, so the owner has to change the view
 * and call refresh().
 */
#include "ui/account/card_block.h"

#include "core/state/global_notify.h"
#include "ui/account/held_time_card.h"
#include "ui/style/field_style.h"
#include "ui/style/style.h"
#include "ui/style/style_colors.h"
#include "ui/style/theme_follower.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// 88 pixels of card plus 10 make 98, which leaves room for the horizontal scroll bar under the
// cards.
constexpr int rowHeight = HeldTimeCard::cardSize.height() + 10;

QLabel* plainLabel(QWidget* parent, const char* name)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    // Without this, QLabel would guess the format and could render a text that looks like markup.
    label->setTextFormat(Qt::PlainText);
    return label;
}

} // namespace

CardBlock::CardBlock(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("cardBlock"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);

    auto* head = new QHBoxLayout;
    head->setSpacing(8);
    m_title = plainLabel(this, "cardTitle");
    m_title->setText(QStringLiteral("时长卡"));
    m_count = plainLabel(this, "cardCount");
    m_link = new QPushButton(this);
    m_link->setObjectName(QStringLiteral("cardLink"));
    m_link->setFlat(true);
    m_link->setCursor(Qt::PointingHandCursor);
    m_remaining = plainLabel(this, "cardRemaining");
    head->addWidget(m_title);
    head->addWidget(m_count);
    head->addWidget(m_link);
    head->addStretch(1);
    head->addWidget(m_remaining);
    column->addLayout(head);

    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("cardScroll"));
    m_scroll->setFixedHeight(rowHeight);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_row = new QWidget(m_scroll);
    m_row->setObjectName(QStringLiteral("cardRow"));
    m_rowLayout = new QHBoxLayout(m_row);
    m_rowLayout->setContentsMargins(0, 0, 0, 0);
    m_rowLayout->setSpacing(12);
    m_empty = plainLabel(m_row, "cardEmpty");
    // The empty text and the stretch stay at the end of this layout for good; showCards() puts the
    // cards in front of them, and the stretch keeps a short row at the left.
    m_rowLayout->addWidget(m_empty);
    m_rowLayout->addStretch(1);
    m_scroll->setWidget(m_row);
    column->addWidget(m_scroll);

    connect(m_link, &QPushButton::clicked, this, &CardBlock::linkClicked);
    // applyTheme() uses the labels, the link and the scroll area, so it is hooked up once they all
    // exist.
    Style::followTheme(this, &CardBlock::applyTheme);
}

void CardBlock::refresh(const QJsonArray& valid, const QJsonArray& expired, TimeCardTexts::View view,
                        qint64 durationMinutes)
{
    // The count is that of the valid cards in both views.
    m_count->setText(TimeCardTexts::countText(valid.size()));
    m_link->setText(TimeCardTexts::linkText(view));
    m_link->setAccessibleName(m_link->text());
    m_remaining->setText(TimeCardTexts::remainingText(durationMinutes));
    const bool showValid = view == TimeCardTexts::View::valid;
    const QJsonArray& cards = showValid ? valid : expired;
    m_empty->setText(TimeCardTexts::emptyText(view));
    m_empty->setVisible(cards.isEmpty());
    // The view is compared as well because the same list looks different when expired. m_built
    // covers a first refresh with no valid cards, which would otherwise equal the initial m_shown
    // and m_shownValid.
    if (!m_built || cards != m_shown || showValid != m_shownValid)
        showCards(cards, showValid);
}

void CardBlock::showCards(const QJsonArray& cards, bool valid)
{
    // Deleting a card directly also takes it out of the layout at once, so the insert positions
    // below count from an empty row.
    for (HeldTimeCard* card : std::as_const(m_cards))
        delete card;
    m_cards.clear();
    for (const QJsonValue& card : cards) {
        auto* shown = new HeldTimeCard(m_row, card.toObject(), valid);
        // m_cards.size() is the number already placed: the first card goes to position 0, the
        // second to 1, which keeps the order of the list.
        m_rowLayout->insertWidget(m_cards.size(), shown);
        m_cards.append(shown);
    }
    m_shown = cards;
    m_shownValid = valid;
    m_built = true;
}

void CardBlock::applyTheme()
{
    const ThemeAccount& account = GlobalNotify::instance().theme().account;
    const QColor text = Style::themed(account.text, Qt::black);
    const QColor quiet = Style::themed(account.unsel, Qt::gray);
    m_title->setStyleSheet(Style::text(16, text, 700));
    m_count->setStyleSheet(Style::text(14, text));
    m_remaining->setStyleSheet(Style::text(14, text));
    m_empty->setStyleSheet(Style::text(13, quiet));
    // The link in the card blue that reads on the skin's panel.
    const QColor link = GlobalNotify::instance().skin() == Skin::light ? StyleColors::cardBlueDeep
                                                                       : StyleColors::cardBlueBright;
    m_link->setStyleSheet(Style::button(Qt::transparent, link, {.size = {}, .radius = 0, .pixelSize = 14}));
    // The object names given in the constructor are passed on so that the style can address the
    // area and its content.
    m_scroll->setStyleSheet(Style::sideScrollArea({.areaName = m_scroll->objectName(),
                                                   .contentName = m_row->objectName(),
                                                   .background = Style::themed(account.bg, Qt::white),
                                                   .handle = Style::themed(account.cellheader, Qt::gray),
                                                   .barWidth = 4}));
}
