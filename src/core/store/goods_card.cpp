/*
 * Turns catalogue items into cards ready to draw. prepare() checks each item, copies its texts and
 * amounts and stops at the first unusable one. badgeWidth() and priceText() work from plain values
 * and need no card.
 */
#include "core/store/goods_card.h"

#include "core/helpers/amount_text.h"
#include "core/record/record_read.h"

#include <cmath>
#include <optional>

namespace {

constexpr int badgeBaseWidth = 40;
constexpr int badgeBaseChars = 2;
constexpr int badgeCharWidth = 11;
// Whole numbers a double holds exactly.
constexpr double largestExact = 9007199254740992.0;

// Amounts are whole fen sent as numbers; anything else is no price.
std::optional<qint64> wholeFen(const QJsonValue& value)
{
    // A price sent as text, such as "990", is refused here rather than converted.
    if (!value.isDouble())
        return std::nullopt;
    const double fen = value.toDouble();
    // 990 passes, 9.9 fails the floor test, and a size beyond 2 to the power 53 is refused before
    // the cast to qint64.
    if (!std::isfinite(fen) || fen != std::floor(fen) || std::abs(fen) > largestExact)
        return std::nullopt;
    return qint64(fen);
}

} // namespace

int GoodsCard::badgeWidth(const QString& mark)
{
    const int length = int(mark.size());
    if (length == 0)
        return 0;
    if (length <= badgeBaseChars)
        return badgeBaseWidth;
    // Four characters give 40 + 11 * (4 - 2) = 62.
    return badgeBaseWidth + badgeCharWidth * (length - badgeBaseChars);
}

QString GoodsCard::priceText(qint64 fen)
{
    return QStringLiteral("¥") + fentoyuan(fen);
}

QList<GoodsCard> GoodsCard::prepare(const QJsonArray& items, QString& error)
{
    QList<GoodsCard> cards;
    error.clear();
    for (const QJsonValue& value : items) {
        const QJsonObject item = value.toObject();
        // An entry that is no object became an empty one above, so it ends the list here too.
        if (!hasKey(item, QStringLiteral("mark"))) {
            error = QStringLiteral("item without mark: ") + readText(item, QStringLiteral("id"));
            break;
        }
        const std::optional<qint64> price = wholeFen(item.value(QStringLiteral("price")));
        const std::optional<qint64> origin = wholeFen(item.value(QStringLiteral("origin_price")));
        if (!price || !origin) {
            error = QStringLiteral("item without a whole price in fen: ") + readText(item, QStringLiteral("id"));
            break;
        }
        GoodsCard card;
        card.m_item = item;
        card.m_name = readText(item, QStringLiteral("name"));
        card.m_desc = readText(item, QStringLiteral("desc"));
        card.m_price = *price;
        card.m_originPrice = *origin;
        card.m_mark = readText(item, QStringLiteral("mark"));
        cards.append(card);
    }
    return cards;
}
