/*
 * Applies operator requests to user records and renders the records as JSON. upsert() checks the
 * uid and phone, applies fields and then cards to a copy, and writes the copy into the state once
 * nothing has been refused. describeAll() renders each user from the stored record, joined with
 * login, push and check-in information from the other parts. Both outputs list time cards through
 * cardsOf(), which judges validity at the moment of reading.
 */
#include "admin_users.h"

#include "checkin_progress.h"
#include "profile_service.h"
#include "push_hub.h"
#include "sim_context.h"

#include <QRegularExpression>

namespace {

constexpr qint64 kMinuteMs = 60 * 1000;
const char* const kOptionalFields[] = {"name", "phone", "wx_openid", "headerurl"};

bool validPhone(const QString& phone)
{
    static const QRegularExpression re(QStringLiteral("^1\\d{10}$"));
    return re.match(phone).hasMatch();
}

// Any key not tested here yields headerurl, so pass only keys from kOptionalFields, and give a new
// entry there its own branch here.
QString* fieldOf(UserRecord& u, const QString& key)
{
    if (key == QLatin1String("name"))
        return &u.name;
    if (key == QLatin1String("phone"))
        return &u.phone;
    if (key == QLatin1String("wx_openid"))
        return &u.wxOpenid;
    return &u.headerurl;
}

} // namespace

AdminUsers::AdminUsers(SimContext& ctx, const ProfileService& profile, const PushHub& push)
    : m_ctx(ctx)
    , m_profile(profile)
    , m_push(push)
{
}

void AdminUsers::changeFields(UserRecord& u, const QJsonObject& body) const
{
    for (const char* k : kOptionalFields) {
        const QString key = QLatin1String(k);
        const QJsonValue v = body.value(key);
        // A key missing from the body reads as undefined, which is neither null nor a string, so
        // the field stays as it is. Null only marks the field absent and keeps the stored text; a
        // string clears the mark and replaces the text.
        if (v.isNull()) {
            if (!u.absentFields.contains(key))
                u.absentFields.append(key);
        } else if (v.isString()) {
            u.absentFields.removeAll(key);
            *fieldOf(u, key) = v.toString();
        }
    }
    // Negative amounts become 0, and so does anything that is not a whole number.
    if (body.contains(QStringLiteral("coin")))
        u.coin = qMax<qint64>(0, body.value(QStringLiteral("coin")).toInteger());
    if (body.contains(QStringLiteral("is_real_name")))
        u.realName = body.value(QStringLiteral("is_real_name")).toInt() != 0;
    if (body.contains(QStringLiteral("gift_given")))
        u.giftGiven = body.value(QStringLiteral("gift_given")).toBool();
    if (body.contains(QStringLiteral("duration"))) {
        // 90 replaces the cards by one card, and 0 just removes them. -1 sets the flag and keeps
        // the cards; any other negative clears the flag and also keeps them. A value that is not a
        // whole number reads as 0 and so removes the cards.
        const qint64 minutes = body.value(QStringLiteral("duration")).toInteger();
        u.durationMinusOne = minutes == -1;
        if (minutes >= 0) {
            u.cards = {};
            if (minutes > 0)
                u.addCard(QStringLiteral("体验时长卡"), minutes, 720, m_ctx.nowEpochMs());
        }
    }
}

// Removes before adding, so one request can swap a card. If adding then fails, the removal has
// already happened in u, so the caller must pass a copy. addedId is written only when a card was
// added.
QString AdminUsers::changeCards(UserRecord& u, const QJsonObject& body, QString* addedId) const
{
    if (body.contains(QStringLiteral("remove_card"))
        && !u.removeCard(body.value(QStringLiteral("remove_card")).toString()))
        return QStringLiteral("remove_card must name a card of this user (see cards in /sim/state)");
    const QJsonObject card = body.value(QStringLiteral("add_card")).toObject();
    if (body.contains(QStringLiteral("add_card"))) {
        // Missing or fractional minutes fall back to -1 and are refused along with negatives.
        const qint64 minutes = card.value(QStringLiteral("minutes")).toInteger(-1);
        if (minutes < 0)
            return QStringLiteral("add_card needs minutes (0 or more)");
        // valid_minutes wins when both are given; with neither, 720 hours give 43200 minutes.
        // Fractions count: valid_hours 1.5 is 90 minutes, or 5400000 ms.
        const double validMinutes = card.contains(QStringLiteral("valid_minutes"))
            ? card.value(QStringLiteral("valid_minutes")).toDouble()
            : card.value(QStringLiteral("valid_hours")).toDouble(720) * 60;
        *addedId = u.addCardFor(card.value(QStringLiteral("name")).toString(QStringLiteral("时长卡")), minutes,
                                qint64(validMinutes * kMinuteMs), m_ctx.nowEpochMs());
    }
    return {};
}

ApiResult AdminUsers::upsert(const QJsonObject& body)
{
    const qint64 uid = body.value(QStringLiteral("uid")).toInteger();
    const QString phone = body.value(QStringLiteral("phone")).toString();
    if (!phone.isEmpty() && !validPhone(phone))
        return ApiResult::fail(RetCode::Phone, QStringLiteral("phone must be 1 and ten digits"));
    // A uid that is missing, 0 or negative means a new user.
    UserRecord* existing = uid > 0 ? m_ctx.state.user(uid) : nullptr;
    if (uid > 0 && !existing)
        return ApiResult::fail(RetCode::BadRequest, QStringLiteral("no such uid (omit uid to create a user)"));
    const UserRecord* owner = m_ctx.state.userByPhone(phone);
    if (owner && owner != existing)
        return ApiResult::fail(RetCode::Phone, QStringLiteral("phone belongs to another user"));
    // Changes are made on a copy, so a refused part changes nothing.
    UserRecord changed = existing ? *existing : UserRecord{};
    QString cardId;
    changeFields(changed, body);
    const QString error = changeCards(changed, body, &cardId);
    if (!error.isEmpty())
        return ApiResult::fail(RetCode::BadRequest, error);
    // The user is created only after the last check, so a refused request leaves no empty user
    // behind.
    UserRecord& u = existing ? *existing : m_ctx.state.createUser(phone, m_ctx.nowEpochMs());
    if (existing) {
        u = changed;
    } else {
        // The copy began as a blank record, so what createUser() assigned is carried over before
        // the whole record is overwritten. Its name survives only if the body has no name key; a
        // null name leaves it blank.
        changed.uid = u.uid;
        changed.inviteCode = u.inviteCode;
        changed.registerTime = u.registerTime;
        if (!body.contains(QStringLiteral("name")))
            changed.name = u.name;
        changed.phone = phone;
        u = changed;
    }
    m_ctx.commit();
    QJsonObject out{{QStringLiteral("user"), m_profile.recordOf(u.uid)}, {QStringLiteral("cards"), cardsOf(u)}};
    if (!cardId.isEmpty())
        out.insert(QStringLiteral("card_id"), cardId);
    return ApiResult::ok(out);
}

QJsonArray AdminUsers::cardsOf(const UserRecord& u) const
{
    QJsonArray out;
    const qint64 now = m_ctx.nowEpochMs();
    for (const auto& v : u.cards) {
        QJsonObject c = v.toObject();
        // Validity is worked out while the copy still has expires_ms, which is then left out of
        // the answer.
        c.insert(QStringLiteral("valid"), UserRecord::cardValid(c, now));
        c.remove(QStringLiteral("expires_ms"));
        out.append(c);
    }
    return out;
}

QJsonObject AdminUsers::describe(const UserRecord& u) const
{
    const qint64 now = m_ctx.nowEpochMs();
    QJsonObject r = m_profile.recordOf(u.uid);
    r.insert(QStringLiteral("live_login"), m_ctx.state.sessions().hasLive(u.uid));
    r.insert(QStringLiteral("push_connected"), m_push.connected(u.uid));
    r.insert(QStringLiteral("invite_code"), u.inviteCode);
    r.insert(QStringLiteral("orders"), int(u.orders.size()));
    r.insert(QStringLiteral("costs"), int(u.costs.size()));
    r.insert(QStringLiteral("invitees"), int(u.invitees.size()));
    r.insert(QStringLiteral("cards"), cardsOf(u));
    r.insert(QStringLiteral("held"), u.heldState);
    // The stored name, which stays even while name is marked absent.
    r.insert(QStringLiteral("account_name"), u.name);
    r.insert(QStringLiteral("absent_fields"), QJsonArray::fromStringList(u.absentFields));
    const int days = int(m_ctx.scenario.checkin().size());
    r.insert(QStringLiteral("checkin"),
             QJsonObject{{QStringLiteral("count"), u.checkinCount},
                         {QStringLiteral("day"), CheckinProgress::activityDay(u, days, now)},
                         {QStringLiteral("today"), CheckinProgress::checkedInToday(u, now)}});
    return r;
}

QJsonArray AdminUsers::describeAll() const
{
    QJsonArray users;
    for (const auto& u : m_ctx.state.users())
        users.append(describe(u));
    return users;
}
