/*
 * Fills a user record with invented past data, as a scenario entry asks for. All times are counted
 * from the one moment given to the constructor, and the variety comes from index arithmetic
 * instead of chance, so the same input gives the same spread. Orders and costs are appended from
 * new to old and invitees prepended from old to new, so these lists end up newest first, the order
 * that HistoryQuery relies on.
 */
#include "history_seed.h"

#include "checkin_progress.h"
#include "cost_row.h"
#include "invite_ladder.h"
#include "order_book.h"
#include "scenario.h"
#include "sim_state.h"
#include "user_record.h"

namespace {

constexpr qint64 kHourMs = 3600 * 1000;

const char* const kInviteeNames[] = {"赵一鸣", "钱晓梅", "孙浩然", "李思琪", "周子涵", "吴俊杰",
                                     "郑雨欣", "王嘉怡", "冯志远", "陈可馨", "褚天宇", "卫明轩"};

} // namespace

HistorySeed::HistorySeed(const Scenario& scenario, SimState& state, qint64 nowEpochMs)
    : m_scenario(scenario)
    , m_state(state)
    , m_now(nowEpochMs)
{
}

void HistorySeed::apply(const QJsonObject& entry, UserRecord& user)
{
    // Missing keys read as empty or 0, and the step concerned then adds nothing.
    const QJsonObject history = entry.value(QStringLiteral("history")).toObject();
    seedOrders(history.value(QStringLiteral("orders")).toInt(), user);
    seedCosts(history.value(QStringLiteral("costs")).toInt(), user);
    seedCards(entry.value(QStringLiteral("cards")).toArray(), user);
    seedCheckin(entry.value(QStringLiteral("checkin")).toObject(), user);
    seedInvitees(entry.value(QStringLiteral("invitees")), user);
}

void HistorySeed::seedOrders(int count, UserRecord& user)
{
    const QJsonArray skus = m_scenario.mall().value(QStringLiteral("sku_list")).toArray();
    // The modulo below needs at least one entry.
    if (skus.isEmpty())
        return;
    // Older orders lie 26 hours apart, which shifts the time of day by two hours each: i = 2 is 52
    // hours and 7 minutes back.
    for (int i = 0; i < count; ++i) {
        const QJsonObject sku = skus.at(i % skus.size()).toObject();
        // The newest was made a minute ago and can still be paid.
        const qint64 created = i == 0 ? m_now - 60 * 1000 : m_now - i * 26 * kHourMs - 7 * 60 * 1000;
        QJsonObject order = OrderBook::make(m_state.nextOrderId(created), sku, created);
        // Orders 3, 8, 13 and so on fail as their payment window ends; the other older ones are
        // paid after two minutes.
        if (i > 0 && i % 5 == 3)
            order = OrderBook::failed(order, created + OrderBook::kPayWindowMs);
        else if (i > 0)
            order = OrderBook::paid(order, created + 2 * 60 * 1000);
        user.orders.append(order);
    }
}

void HistorySeed::seedCosts(int count, UserRecord& user)
{
    const QJsonArray zones = m_scenario.zones();
    if (zones.isEmpty())
        return;
    for (int i = 0; i < count; ++i) {
        const QJsonObject zone = zones.at(i % zones.size()).toObject();
        // Spreads the lengths over 15 to 134 minutes: i = 1 gives 52, and i = 4 gives 15 + 148 %
        // 120 = 43.
        const qint64 minutes = 15 + (i * 37) % 120;
        // Starts lie 9 hours apart, longer than any session, so none overlap; the newest began 2
        // hours ago and lasted 15 minutes.
        const qint64 applied = m_now - (i * 9 + 2) * kHourMs;
        const int useType = i % 3 == 2 ? 1 : 0;
        // Guards the division below against a unit of 0.
        const qint64 unit = qMax<qint64>(1, zone.value(QStringLiteral("pay_rule_unit")).toInteger(1));
        // Rounds up to started units: 52 minutes at a unit of 15 give 66 / 15 = 4.
        const qint64 units = (minutes + unit - 1) / unit;
        const qint64 value = useType == 0 ? units * zone.value(QStringLiteral("pay_rule_value")).toInteger() : minutes;
        user.costs.append(
            CostRow::make(m_state.nextCostId(applied), zone, useType, value, applied, applied + minutes * 60 * 1000));
    }
}

void HistorySeed::seedCards(const QJsonArray& cards, UserRecord& user) const
{
    for (const auto& v : cards) {
        const QJsonObject c = v.toObject();
        const double hours = c.value(QStringLiteral("valid_hours")).toDouble(720);
        // Hours may be fractional: 0.5 becomes 1800000 ms.
        user.addCardFor(c.value(QStringLiteral("name")).toString(QStringLiteral("时长卡")),
                        c.value(QStringLiteral("minutes")).toInteger(), qint64(hours * kHourMs), m_now);
    }
}

void HistorySeed::seedCheckin(const QJsonObject& checkin, UserRecord& user) const
{
    if (checkin.isEmpty())
        return;
    const int count = checkin.value(QStringLiteral("count")).toInt();
    const bool today = checkin.value(QStringLiteral("today")).toBool();
    // set checks the pair and leaves the user unchanged if it does not fit the cycle.
    CheckinProgress::set(user, count, today ? count : count + 1, int(m_scenario.checkin().size()), m_now);
}

void HistorySeed::seedInvitees(const QJsonValue& invitees, UserRecord& user) const
{
    // invitees is either a list or a plain number, and the conversion that does not apply yields
    // nothing; 3 becomes three empty objects, filled from the defaults below.
    QJsonArray list = invitees.toArray();
    for (int i = 0; i < invitees.toInt(); ++i)
        list.append(QJsonObject{});
    const InviteLadder ladder(m_scenario.invite());
    for (qsizetype i = 0; i < list.size(); ++i) {
        const QJsonObject given = list.at(i).toObject();
        const int n = int(i) + 1;
        // Times rise with i: of three invitees the first registered 33 hours ago and the last 11.
        const qint64 registered = m_now - (list.size() - i) * 11 * kHourMs;
        // After twelve entries the names repeat with the number attached, so entry 13 is the first
        // name followed by 13.
        const QString fallbackName = QString::fromUtf8(kInviteeNames[i % std::size(kInviteeNames)])
            + (i >= qsizetype(std::size(kInviteeNames)) ? QString::number(n) : QString());
        // Tests for the key, so an explicit null prize is kept and not replaced by the ladder's
        // text.
        const QJsonValue prize = given.contains(QStringLiteral("prize")) ? given.value(QStringLiteral("prize"))
                                                                         : QJsonValue(ladder.prizeTextFor(n));
        QJsonObject record = InviteLadder::record(given.value(QStringLiteral("name")).toString(fallbackName), prize,
                                                  registered, registered + 5 * 60 * 1000);
        if (given.contains(QStringLiteral("register_time")))
            record.insert(QStringLiteral("invitee_register_time"), given.value(QStringLiteral("register_time")));
        user.invitees.prepend(record);
    }
}
