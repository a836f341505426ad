/*
 * Shows one card per scene in a fixed grid and keeps a billing popup for each card whose entry
 * asks for it. render stores the latest data, rebuilds the cards only if the scene list differs,
 * then brings cards and popups up to date through showLatest. New cards are made over several
 * turns of the event loop from the stored data, so a render in between also reaches the cards
 * still to come. Clicks of cards and popups are passed on as the board's own signals.
 */
#include "ui/scenes/scene_board.h"

#include "core/flow/scene_zone_map.h"
#include "core/record/record_keys.h"
#include "core/record/record_read.h"
#include "ui/scenes/fee_popup.h"
#include "ui/scenes/scene_card.h"
#include "ui/style/style.h"
#include "ui/style/style_colors.h"
#include "ui/style/surface_style.h"

#include <QLabel>
#include <QTimer>

namespace {

constexpr int emptyHeight = 160;

// Fills rows from left to right: with 3 columns, index 4 gives column 1, row 1, so one card size
// plus the gap of 16 in both directions.
QPoint cardPosition(int index)
{
    const int column = index % SceneBoard::columns;
    const int row = index / SceneBoard::columns;
    return {column * (SceneCard::cardWidth + SceneBoard::gap), row * (SceneCard::cardHeight + SceneBoard::gap)};
}

} // namespace

SceneBoard::SceneBoard(QWidget* parent, PictureFetcher* fetcher)
    : QWidget(parent)
    , m_fetcher(fetcher)
{
    setObjectName(QStringLiteral("sceneBoard"));
    m_empty = new QLabel(this);
    m_empty->setObjectName(QStringLiteral("emptyText"));
    m_empty->setAlignment(Qt::AlignCenter);
    QFont font;
    font.setPixelSize(14);
    m_empty->setFont(font);
    m_empty->setStyleSheet(Style::textColor(StyleColors::emptyGrey));
    const int width = columns * SceneCard::cardWidth + (columns - 1) * gap;
    setFixedWidth(width);
    m_empty->setGeometry(0, 0, width, emptyHeight);
    setFixedHeight(emptyHeight);
}

void SceneBoard::render(const SceneZoneMap& scenes, const QJsonObject& user, const QString& emptyText)
{
    // Stored before rebuildCards, which draws its first card from these members.
    m_scenes = scenes;
    m_user = user;
    m_emptyText = emptyText;
    if (scenes.sceneList() != m_sceneList)
        rebuildCards(scenes.sceneList());
    showLatest();
}

void SceneBoard::showLatest()
{
    for (SceneCard* card : std::as_const(m_cards))
        card->setEntry(m_scenes.entry(card->sceneType()), m_user);
    m_empty->setText(m_emptyText);
    m_empty->setVisible(m_sceneList.isEmpty());
    syncPopups(m_scenes);
}

void SceneBoard::rebuildCards(const QStringList& sceneList)
{
    qDeleteAll(m_cards);
    m_cards.clear();
    m_sceneList = sceneList;
    // Makes a timer still waiting for the old list give up in makeSomeCards.
    ++m_makeRound;
    // Rounds up: 7 scenes give (7 + 2) / 3 = 3 rows.
    const int rows = (int(sceneList.size()) + columns - 1) / columns;
    // Room below the last row for a billing popup that hangs over the edge.
    const int popupRoom = 2 * FeePopup::optionHeight + 24;
    setFixedHeight(rows == 0 ? emptyHeight : rows * (SceneCard::cardHeight + gap) + popupRoom);
    makeSomeCards();
}

void SceneBoard::makeSomeCards()
{
    // The number of cards made so far is the next index: with 5 scenes, 2 cards and 1 per turn,
    // end is 3 and only index 2 is made.
    const int end = std::min(int(m_sceneList.size()), int(m_cards.size()) + cardsPerTurn);
    for (int i = int(m_cards.size()); i < end; ++i) {
        SceneCard* card = makeCard();
        card->setEntry(m_scenes.entry(m_sceneList[i]), m_user);
        card->move(cardPosition(i));
        card->show();
        m_cards.append(card);
    }
    if (m_cards.size() >= m_sceneList.size())
        return;
    const int round = m_makeRound;
    QTimer::singleShot(0, this, [this, round] {
        // A newer list started its own cards.
        if (round != m_makeRound)
            return;
        makeSomeCards();
        // Opens the popup the new card may need, which syncPopups passed over while the card did
        // not exist.
        showLatest();
    });
}

SceneCard* SceneBoard::makeCard()
{
    auto* card = new SceneCard(this, m_fetcher);
    connect(card, &SceneCard::openRegionClicked, this, &SceneBoard::openRegionClicked);
    connect(card, &SceneCard::billingRowClicked, this, &SceneBoard::billingRowClicked);
    connect(card, &SceneCard::feeToggleClicked, this, &SceneBoard::feeToggleClicked);
    connect(card, &SceneCard::mainClicked, this, &SceneBoard::mainClicked);
    connect(card, &SceneCard::cancelClicked, this, &SceneBoard::cancelClicked);
    connect(card, &SceneCard::feeHoverChanged, this, &SceneBoard::feeHoverChanged);
    return card;
}

FeePopup* SceneBoard::makePopup()
{
    // The board is the parent, not the card, because a child widget is clipped to its parent and
    // the popup can hang over the card's edge.
    auto* popup = new FeePopup(this);
    connect(popup, &FeePopup::optionChosen, this, &SceneBoard::feeOptionChosen);
    connect(popup, &FeePopup::hoverChanged, this, &SceneBoard::feeHoverChanged);
    return popup;
}

void SceneBoard::syncPopups(const SceneZoneMap& scenes)
{
    for (SceneCard* card : std::as_const(m_cards)) {
        const QString type = card->sceneType();
        const QJsonObject entry = scenes.entry(type);
        // operator[] adds a null pointer for a type not seen yet; the remove below takes it out
        // again if no popup is due. After that remove the reference is dangling, hence the
        // continue.
        QPointer<FeePopup>& popup = m_popups[type];
        if (!entry.value(RecordKey::show_fee).toBool()) {
            delete popup.data();
            m_popups.remove(type);
            continue;
        }
        if (!popup)
            popup = makePopup();
        popup->setOptions(type, entry.value(QStringLiteral("charge_list")).toArray(),
                          readText(entry, RecordKey::use_type, QStringLiteral("0")));
        // The anchor is in card coordinates; adding the card's position gives the board's.
        popup->move(card->pos() + SceneCard::feePopupAnchor());
        popup->show();
        popup->raise();
    }
}

QList<SceneCard*> SceneBoard::cards() const
{
    return m_cards;
}

// Gives null also for a scene whose card has not been made yet.
SceneCard* SceneBoard::card(const QString& sceneType) const
{
    for (SceneCard* card : m_cards)
        if (card->sceneType() == sceneType)
            return card;
    return nullptr;
}

FeePopup* SceneBoard::feePopup(const QString& sceneType) const
{
    return m_popups.value(sceneType);
}
