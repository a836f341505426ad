/*
 * Holds users, sessions, used exchange codes and id counters in memory and converts them to and
 * from JSON. The content comes either from seed() or from fromJson(), and both replace what was
 * there. Users are kept in a map sorted by uid; lookups by phone or invite code walk it from the
 * lowest uid and return the first match. Order, cost and flow ids draw on one counter, which is
 * saved with the rest so that numbering goes on after a restart.
 */
#include "sim_state.h"

#include "history_seed.h"
#include "scenario.h"
#include "sim_clock.h"

#include <QDateTime>
#include <QJsonArray>
#include <QRandomGenerator>

void SimState::seed(const Scenario& scenario, qint64 nowEpochMs)
{
    m_users.clear();
    m_sessions.clear();
    m_usedCodes = {};
    m_nextSeq = 1;
    // Works on this same object, so it is created after the old data has been cleared.
    HistorySeed history(scenario, *this, nowEpochMs);
    for (const auto& v : scenario.users()) {
        const QJsonObject o = v.toObject();
        UserRecord u;
        u.uid = o.value(QStringLiteral("uid")).toInteger();
        u.phone = o.value(QStringLiteral("phone")).toString();
        u.name = o.value(QStringLiteral("name")).toString();
        u.headerurl = o.value(QStringLiteral("headerurl")).toString();
        u.wxOpenid = o.value(QStringLiteral("wx_openid")).toString();
        u.coin = o.value(QStringLiteral("coin")).toInteger();
        u.realName = o.value(QStringLiteral("is_real_name")).toInt() != 0;
        u.realNameMasked = u.realName ? QStringLiteral("*") : QString();
        u.registerTime = SimClock::text(nowEpochMs);
        u.giftGiven = true;
        u.inviteCode = o.value(QStringLiteral("invite_code")).toString();
        const qint64 minutes = o.value(QStringLiteral("duration")).toInteger();
        // Without a positive duration the user gets no time card. The card is valid for 720 hours,
        // that is 30 days, unless the scenario says otherwise.
        if (minutes > 0)
            u.addCard(QStringLiteral("体验时长卡"), minutes, o.value(QStringLiteral("card_valid_hours")).toInteger(720),
                      nowEpochMs);
        if (u.inviteCode.isEmpty())
            u.inviteCode = uniqueInviteCode();
        // The map stores a copy of u, so the record must be complete, history included, before the
        // insert. If two scenario users share a uid, the later one replaces the earlier.
        history.apply(o, u);
        m_users.insert(u.uid, u);
        // The counter is only raised here, never set back, so a reset does not hand out the uids
        // of earlier users again. A scenario user 100050 moves it to at least 100051.
        m_nextUid = qMax(m_nextUid, u.uid + 1);
    }
}

// Returns false only when "users" is missing, and does so before changing anything, so the caller
// can seed instead. An empty "users" array is accepted and gives a state without users.
bool SimState::fromJson(const QJsonObject& o)
{
    if (!o.contains(QStringLiteral("users")))
        return false;
    m_users.clear();
    for (const auto& v : o.value(QStringLiteral("users")).toArray()) {
        UserRecord u = UserRecord::fromJson(v.toObject());
        if (u.uid > 0)
            m_users.insert(u.uid, u);
    }
    m_sessions.fromJson(o.value(QStringLiteral("sessions")).toArray());
    m_usedCodes = o.value(QStringLiteral("used_codes")).toObject();
    // The map is sorted, so lastKey() is the highest uid; it must not be called on an empty map.
    // If the file says 100001 but user 100007 exists, the next uid is 100008, so a new user cannot
    // overwrite an old one.
    m_nextUid = qMax<qint64>(o.value(QStringLiteral("next_uid")).toInteger(100001),
                             m_users.isEmpty() ? 100001 : m_users.lastKey() + 1);
    m_nextSeq = qMax<qint64>(1, o.value(QStringLiteral("next_seq")).toInteger(1));
    return true;
}

QJsonObject SimState::toJson() const
{
    QJsonArray users;
    for (const auto& u : m_users)
        users.append(u.toJson());
    return QJsonObject{{QStringLiteral("format"), 1},
                       {QStringLiteral("users"), users},
                       {QStringLiteral("sessions"), m_sessions.toJson()},
                       {QStringLiteral("used_codes"), m_usedCodes},
                       {QStringLiteral("next_uid"), m_nextUid},
                       {QStringLiteral("next_seq"), m_nextSeq}};
}

// The pointer leads into m_users, so edits change the stored record. Don't keep it across seed()
// or fromJson(), which clear the map. An unknown uid gives nullptr.
UserRecord* SimState::user(qint64 uid)
{
    auto it = m_users.find(uid);
    return it == m_users.end() ? nullptr : &*it;
}

const UserRecord* SimState::user(qint64 uid) const
{
    auto it = m_users.constFind(uid);
    return it == m_users.cend() ? nullptr : &*it;
}

UserRecord* SimState::userByPhone(const QString& phone)
{
    // Users can have an empty phone (createUser() allows it), so an empty search text would match
    // the first of them.
    if (phone.isEmpty())
        return nullptr;
    for (auto& u : m_users)
        if (u.phone == phone)
            return &u;
    return nullptr;
}

UserRecord* SimState::userByInviteCode(const QString& code)
{
    if (code.isEmpty())
        return nullptr;
    for (auto& u : m_users)
        if (u.inviteCode.compare(code, Qt::CaseInsensitive) == 0)
            return &u;
    return nullptr;
}

UserRecord& SimState::createUser(const QString& phone, qint64 nowEpochMs)
{
    UserRecord u;
    u.uid = m_nextUid++;
    u.phone = phone;
    // The uid's last four digits are padded with zeros: 100001 becomes 微信用户0001. A phone ending in
    // 1234 gives 用户1234.
    u.name = phone.isEmpty() ? QStringLiteral("微信用户%1").arg(u.uid % 10000, 4, 10, QLatin1Char('0'))
                             : QStringLiteral("用户") + phone.right(4);
    u.registerTime = SimClock::text(nowEpochMs);
    u.inviteCode = uniqueInviteCode();
    // Returns the record inside the map, not the local u, so the caller can go on filling it in.
    return *m_users.insert(u.uid, u);
}

QString SimState::uniqueInviteCode() const
{
    // 32 characters, without I, O, 0 and 1, which are easy to mix up. Six of them make about 1.07
    // billion codes, so the loop seldom needs a second round.
    static const QString alphabet = QStringLiteral("ABCDEFGHJKLMNPQRSTUVWXYZ23456789");
    for (;;) {
        QString code;
        for (int i = 0; i < 6; ++i)
            code += alphabet.at(QRandomGenerator::global()->bounded(int(alphabet.size())));
        bool taken = false;
        for (const auto& u : m_users)
            taken = taken || u.inviteCode == code;
        if (!taken)
            return code;
    }
}

// The time part has whole seconds in local time, so the counter is what keeps two ids of the same
// second apart. It is padded to at least six digits: 7 becomes 000007, and 1000000 simply takes
// seven.
QString SimState::nextOrderId(qint64 epochMs)
{
    return QStringLiteral("KO%1%2")
        .arg(QDateTime::fromMSecsSinceEpoch(epochMs).toString(QStringLiteral("yyyyMMddHHmmss")))
        .arg(m_nextSeq++, 6, 10, QLatin1Char('0'));
}

// Shares the counter with the other ids: after an order numbered 000007 the next cost record gets
// 000008.
QString SimState::nextCostId(qint64 epochMs)
{
    return QStringLiteral("KC%1%2")
        .arg(QDateTime::fromMSecsSinceEpoch(epochMs).toString(QStringLiteral("yyyyMMddHHmmss")))
        .arg(m_nextSeq++, 6, 10, QLatin1Char('0'));
}

QString SimState::nextFlowId(qint64 epochMs)
{
    return QStringLiteral("flow-%1-%2").arg(epochMs).arg(m_nextSeq++);
}

// Codes ignore case. For "abc" and uid 100001 the key is "ABC/100001" when perUser is set and
// "ABC" otherwise, so codeUsed() and markCodeUsed() must be called with the same perUser for one
// code.
QString SimState::usedCodeKey(const QString& code, bool perUser, qint64 uid)
{
    return perUser ? code.toUpper() + QLatin1Char('/') + QString::number(uid) : code.toUpper();
}

bool SimState::codeUsed(const QString& code, bool perUser, qint64 uid) const
{
    return m_usedCodes.contains(usedCodeKey(code, perUser, uid));
}

void SimState::markCodeUsed(const QString& code, bool perUser, qint64 uid)
{
    m_usedCodes.insert(usedCodeKey(code, perUser, uid), uid);
}

int SimState::codeUses(const QString& code) const
{
    const QString key = code.toUpper();
    int uses = 0;
    // The slash in the prefix matters: without it "ABC" would also count the uses of "ABCD". The
    // keys "ABC/100001" and "ABC/100002" give 2.
    for (auto it = m_usedCodes.begin(); it != m_usedCodes.end(); ++it)
        uses += it.key() == key || it.key().startsWith(QString(key + QLatin1Char('/'))) ? 1 : 0;
    return uses;
}
