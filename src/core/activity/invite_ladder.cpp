/*
 * Builds the cards of the invitation ladder from the prize list and the number of invited people.
 * getInviteList first checks the list and collects the number each tier needs, then makes one card
 * per shown tier. A failed check returns an error and no cards, so a caller never gets a partial
 * ladder.
 */
#include "core/activity/invite_ladder.h"

#include "core/record/record_read.h"

#include <QJsonObject>

#include <array>
#include <optional>

namespace {

const QString condKey = QStringLiteral("prize_cond");

// A tier's number of people; empty when it holds no integer.
std::optional<qint64> condition(const QJsonObject& tier)
{
    const QJsonValue value = tier.value(condKey);
    // A JSON number loses its fraction, so 3.9 counts as 3.
    if (value.isDouble())
        return qint64(value.toDouble());
    bool ok = false;
    // A missing key gives an empty text here, which does not parse and so ends as no number.
    const qint64 n = value.toString().trimmed().toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return n;
}

// Coin tiers give sale type 1; any other type, or none, is play time.
bool isCoinTier(const QJsonObject& tier)
{
    // With no sale_list, first() on the empty array yields an undefined value and then an empty
    // object, so nothing here fails.
    const QJsonObject first = tier.value(QStringLiteral("sale_list")).toArray().first().toObject();
    return readInt(first, QStringLiteral("sale_type"), 0) == 1;
}

} // namespace

QString InviteLadder::timePicture(int timeTiersSoFar)
{
    // The first time tier and the fourth share the default picture.
    switch (timeTiersSoFar) {
    case 2:
        return QStringLiteral("images/shop/time_1.png");
    case 3:
        return QStringLiteral("images/shop/time_2.png");
    default:
        return QStringLiteral("images/shop/time_0.png");
    }
}

InviteLadder::Result InviteLadder::getInviteList(const QJsonArray& prizeList, qint64 inviteeCount)
{
    if (prizeList.size() < shownTiers)
        return {{},
                QStringLiteral("prize_list holds %1 tiers, the ladder needs %2").arg(prizeList.size()).arg(shownTiers)};
    // Collected before any card is made, because each card also looks at the number of the tier
    // after it.
    std::array<qint64, shownTiers> conditions{};
    for (int i = 0; i < shownTiers; ++i) {
        const std::optional<qint64> n = condition(prizeList.at(i).toObject());
        if (!n)
            return {{}, QStringLiteral("tier %1 has no prize_cond number").arg(i + 1)};
        conditions[std::size_t(i)] = *n;
    }
    Result result;
    int timeTiers = 0;
    for (int i = 0; i < shownTiers; ++i) {
        const QJsonObject tier = prizeList.at(i).toObject();
        InviteTier card;
        card.desc = readText(tier, QStringLiteral("prize_desc"));
        card.name = readText(tier, QStringLiteral("prize_name"));
        if (isCoinTier(tier)) {
            card.picture = QStringLiteral("images/shop/coin_p_0.png");
        } else {
            // Counts time tiers only: in the order coin, time, time the last one gets time_1.png.
            ++timeTiers;
            card.picture = timePicture(timeTiers);
        }
        // With conditions 1, 3, 5, 10 and 3 invited people, the first two cards are reached, but
        // only the first has its right bar reached.
        card.reached = inviteeCount >= conditions[std::size_t(i)];
        // The last card's "next" is itself.
        const bool nextReached = i + 1 < shownTiers ? inviteeCount >= conditions[std::size_t(i + 1)] : card.reached;
        card.rightReached = card.reached && nextReached;
        card.roundLeft = i == 0;
        // Measured against the whole list: with exactly 4 tiers the fourth card is rounded, with 6
        // none of the shown ones is.
        card.roundRight = i + 1 == prizeList.size();
        result.tiers.append(card);
    }
    return result;
}
