/*
 * Checks and holds three pieces of JSON: the catalogue, the new-user gift and the exchange codes.
 * The setters check their input before they store it and return an empty text on success or the
 * reason otherwise, so a refused call leaves the old value in place. Lookups scan the lists in
 * order, return the first match and give an empty object when there is none. What toJson returns
 * has to sit under the key "offers" for fromJson to find it again.
 */
#include "offer_book.h"

#include "scenario.h"

#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>
#include <QVariant>

#include <optional>

namespace {

constexpr int kMinutesType = 101;
constexpr int kLongestCode = 128; // the client's field takes no more

// A JSON number without a fraction, at least `min` (a fraction reads as the
// default, which is below `min`).
bool isInteger(const QJsonValue& v, qint64 min)
{
    // With `min` 1, the number 2.5 reads as the default 0 and fails, while 2.0 reads as 2 and
    // passes.
    return v.isDouble() && v.toInteger(min - 1) >= min;
}

// An absent key passes, but an explicit JSON null does not: it is neither undefined nor a number.
bool optionalInteger(const QJsonObject& o, const char* key, qint64 min)
{
    const QJsonValue v = o.value(QLatin1String(key));
    return v.isUndefined() || isInteger(v, min);
}

// Hours as the service writes them: a text of digits.
std::optional<QString> periodText(const QJsonValue& v)
{
    static const QRegularExpression digits(QStringLiteral("^\\d{1,6}$"));
    // Both forms share one limit of six digits, so 1000000 is refused as a number and as a text. A
    // text is returned as given, leading zeros included: "024" stays "024", while the number 24
    // becomes "24".
    if (isInteger(v, 0) && v.toInteger() <= 999999)
        return QString::number(v.toInteger());
    if (v.isString() && digits.match(v.toString()).hasMatch())
        return v.toString();
    return std::nullopt;
}

QString generatedCode()
{
    // The 32 signs leave out I, O, 0 and 1, which are easily mistaken for each other. Nothing here
    // checks whether a code is taken already; addExchangeCode does that.
    static const QString alphabet = QStringLiteral("ABCDEFGHJKLMNPQRSTUVWXYZ23456789");
    QString code = QStringLiteral("SIM-");
    for (int i = 0; i < 8; ++i)
        code += alphabet.at(QRandomGenerator::global()->bounded(int(alphabet.size())));
    return code;
}

} // namespace

OfferBook OfferBook::fromScenario(const Scenario& scenario)
{
    // The catalogue and the codes are taken over as the scenario gives them. Only the gift goes
    // through its setter, which fills in a missing prize_name and turns a numeric sale_period into
    // text.
    OfferBook book;
    book.m_mall = scenario.mall();
    book.m_codes = scenario.exchangeCodes();
    // A scenario gift that does not read as one leaves no gift.
    if (!scenario.newUserGift().isEmpty())
        book.setNewUserGift(scenario.newUserGift());
    return book;
}

bool OfferBook::fromJson(const QJsonObject& saved, OfferBook* out)
{
    // The key "mall" alone decides whether offers were saved. When it is there, a missing gift or
    // code list simply reads as empty; when it is not, *out is left untouched.
    const QJsonObject o = saved.value(QStringLiteral("offers")).toObject();
    if (!o.contains(QStringLiteral("mall")))
        return false;
    out->m_mall = o.value(QStringLiteral("mall")).toObject();
    out->m_gift = o.value(QStringLiteral("new_user_gift")).toObject();
    out->m_codes = o.value(QStringLiteral("exchange_codes")).toArray();
    return true;
}

QJsonObject OfferBook::toJson() const
{
    return QJsonObject{{QStringLiteral("mall"), m_mall},
                       {QStringLiteral("new_user_gift"), m_gift},
                       {QStringLiteral("exchange_codes"), m_codes}};
}

QJsonObject OfferBook::sku(const QJsonValue& id) const
{
    // Ids may be numbers or texts, so both sides are compared as text and 7 finds the item "7". An
    // absent or null id becomes an empty text and has to stop here, or it would match an item that
    // has no id.
    const QString wanted = id.toVariant().toString();
    if (wanted.isEmpty())
        return {};
    for (const auto& v : m_mall.value(QStringLiteral("sku_list")).toArray())
        if (v.toObject().value(QStringLiteral("id")).toVariant().toString() == wanted)
            return v.toObject();
    return {};
}

QString OfferBook::itemProblem(const QJsonObject& item)
{
    const QJsonValue id = item.value(QStringLiteral("id"));
    if (!(isInteger(id, 0) || (id.isString() && !id.toString().isEmpty())))
        return QStringLiteral("every item needs an id (a number or a text)");
    if (!isInteger(item.value(QStringLiteral("type")), 0) || !item.value(QStringLiteral("name")).isString())
        return QStringLiteral("every item needs a type (integer) and a name (text)");
    if (!isInteger(item.value(QStringLiteral("price")), 0) || !isInteger(item.value(QStringLiteral("origin_price")), 0))
        return QStringLiteral("price and origin_price are fen (integers, 0 or more)");
    const QJsonValue mark = item.value(QStringLiteral("mark"));
    if (!mark.isUndefined() && !mark.isString())
        return QStringLiteral("mark is a text (\"\" for none)");
    if (!optionalInteger(item, "coin", 0) || !optionalInteger(item, "minutes", 0)
        || !optionalInteger(item, "valid_hours", 1))
        return QStringLiteral("coin and minutes are 0 or more, valid_hours 1 or more");
    return {};
}

QString OfferBook::setMall(const QJsonObject& mall)
{
    const QJsonValue list = mall.value(QStringLiteral("sku_list"));
    const QJsonValue tips = mall.value(QStringLiteral("tips"));
    if (!list.isArray() || (!tips.isUndefined() && !tips.isString()))
        return QStringLiteral("sku_list (a list of items) is needed; tips is a text");
    QSet<QString> ids;
    for (const auto& v : list.toArray()) {
        const QString problem = v.isObject() ? itemProblem(v.toObject()) : QStringLiteral("every item is an object");
        if (!problem.isEmpty())
            return problem;
        // Duplicates are found by the same text form that sku() compares. The ids 7 and "7"
        // therefore clash; if both were let in, sku() would only ever return the first.
        const QString id = v.toObject().value(QStringLiteral("id")).toVariant().toString();
        if (ids.contains(id))
            return QStringLiteral("item id %1 appears twice").arg(id);
        ids.insert(id);
    }
    // The catalogue is rebuilt from these two keys, so other keys of the input are dropped and
    // absent tips become an empty text.
    m_mall = QJsonObject{{QStringLiteral("sku_list"), list}, {QStringLiteral("tips"), tips.toString()}};
    return {};
}

QString OfferBook::setNewUserGift(const QJsonObject& args)
{
    // A true "none" wins over whatever else was sent; the remaining keys are then not even
    // checked.
    if (args.value(QStringLiteral("none")).toBool()) {
        m_gift = {};
        return {};
    }
    const QJsonValue type = args.value(QStringLiteral("sale_type"));
    const QJsonValue value = args.value(QStringLiteral("sale_value"));
    if (!isInteger(type, 0) || !isInteger(value, 0))
        return QStringLiteral("sale_type (101 minutes, else coins) and sale_value (0 or more) are integers");
    const QJsonValue prizeName = args.value(QStringLiteral("prize_name"));
    if (!prizeName.isUndefined() && !prizeName.isString())
        return QStringLiteral("prize_name is a text");
    QJsonObject gift{{QStringLiteral("prize_name"), prizeName.toString(QStringLiteral("免费体验卡"))},
                     {QStringLiteral("sale_type"), type.toInteger()},
                     {QStringLiteral("sale_value"), value.toInteger()}};
    // Left out when not given: the answer then has no sale_period at all.
    if (args.contains(QStringLiteral("sale_period"))) {
        const auto period = periodText(args.value(QStringLiteral("sale_period")));
        if (!period)
            return QStringLiteral("sale_period is hours: a whole number or a text of digits (leave it out for none)");
        gift.insert(QStringLiteral("sale_period"), *period);
    }
    m_gift = gift;
    return {};
}

QJsonObject OfferBook::exchangeCode(const QString& code) const
{
    for (const auto& v : m_codes)
        if (v.toObject().value(QStringLiteral("code")).toString().compare(code, Qt::CaseInsensitive) == 0)
            return v.toObject();
    return {};
}

QString OfferBook::addExchangeCode(const QJsonObject& args, QJsonObject* added)
{
    const QJsonValue given = args.value(QStringLiteral("code"));
    if (!given.isUndefined()
        && (!given.isString() || given.toString().trimmed().isEmpty()
            || given.toString().trimmed().size() > kLongestCode))
        return QStringLiteral("code is a text of 1 to 128 characters (leave it out for a generated one)");
    QString code = given.toString().trimmed();
    // Without a given code this draws until one is free. A given code is not empty after the check
    // above, so it skips the loop, and a clash is reported below instead of being replaced by
    // another code.
    while (code.isEmpty() || (!given.isString() && !exchangeCode(code).isEmpty()))
        code = generatedCode();
    if (!exchangeCode(code).isEmpty())
        return QStringLiteral("code %1 exists already").arg(code);
    if (!optionalInteger(args, "coin", 0) || !optionalInteger(args, "minutes", 0)
        || !optionalInteger(args, "valid_hours", 1) || !optionalInteger(args, "uid", 1))
        return QStringLiteral("coin and minutes are 0 or more, valid_hours 1 or more, uid a user id");
    // Absent amounts read as 0: {"minutes": 30} adds up to 30 and passes, while a request with
    // neither amount adds up to 0 and is refused.
    if (args.value(QStringLiteral("coin")).toInteger() + args.value(QStringLiteral("minutes")).toInteger() <= 0)
        return QStringLiteral("a code gives coins, minutes or both");
    QJsonObject entry{{QStringLiteral("code"), code},
                      {QStringLiteral("name"), args.value(QStringLiteral("name")).toString(QStringLiteral("兑换礼包"))},
                      {QStringLiteral("per_user"), args.value(QStringLiteral("per_user")).toBool()}};
    // Only keys that were sent are copied. An absent uid thus stays absent in the entry instead of
    // turning into user 0.
    for (const char* k : {"coin", "minutes", "valid_hours", "uid"})
        if (args.contains(QLatin1String(k)))
            entry.insert(QLatin1String(k), args.value(QLatin1String(k)).toInteger());
    m_codes.append(entry);
    *added = entry;
    return {};
}
