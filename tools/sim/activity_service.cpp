/*
 * Answers the check-in and invitation calls for users, and lets an operator set the same state by
 * hand. A call that changes something first runs the checks that can refuse it, then edits the
 * UserRecord held in m_ctx.state, grants any cards through Prize and calls commit() once.
 * CheckinProgress works out the days, InviteLadder the inviter's rewards. Real and operator-made
 * invitations both pass through recordInvitee, so the same ladder pays for both. Dates and credits
 * follow the simulated clock; the invitation time window follows the real one.
 */
#include "activity_service.h"

#include "checkin_progress.h"
#include "history_query.h"
#include "invite_cipher.h"
#include "invite_ladder.h"
#include "prize.h"
#include "sim_context.h"

#include <QDateTime>
#include <QJsonArray>

namespace {

// The window reaches both ways: a stamp up to 300000 ms behind or ahead of the real clock passes.
constexpr qint64 kInviteWindowMs = 5 * 60 * 1000;

// A missing key, a value that is not a list and an empty list all give an empty object, because
// Qt's JSON getters fall back to empty values.
QJsonObject firstSale(const QJsonObject& entry, const char* listKey)
{
    return entry.value(QLatin1String(listKey)).toArray().first().toObject();
}

} // namespace

// Only a reference is kept, so ctx must outlive the service.
ActivityService::ActivityService(SimContext& ctx)
    : m_ctx(ctx)
{
}

int ActivityService::checkinDays() const
{
    return int(m_ctx.scenario.checkin().size());
}

ApiResult ActivityService::getcheckinlist(const ApiCall& call)
{
    const UserRecord& u = *m_ctx.state.user(call.uid);
    const qint64 now = m_ctx.nowEpochMs();
    const QJsonArray days = m_ctx.scenario.checkin();
    // The record is const here, so a restart is only shown, not stored: the reply carries blank
    // dates and a count of 0 while the user's own values stay untouched.
    const bool restart = CheckinProgress::restarts(u, checkinDays(), now);
    QJsonArray list;
    for (qsizetype i = 0; i < days.size(); ++i) {
        QJsonObject d = days.at(i).toObject();
        // A day without a numeric prize_sec_id gets its 1-based position, so the entry at index 0
        // becomes 1.
        d.insert(QStringLiteral("prize_sec_id"), d.value(QStringLiteral("prize_sec_id")).toInt(int(i) + 1));
        d.insert(QStringLiteral("date"), restart ? QString() : u.checkinDates.at(i).toString());
        list.append(d);
    }
    return ApiResult::ok({{QStringLiteral("checkin_list"), list},
                          {QStringLiteral("checkin_count"), restart ? 0 : u.checkinCount},
                          {QStringLiteral("actvity_day_count"),
                           days.isEmpty() ? 0 : CheckinProgress::activityDay(u, checkinDays(), now)}});
}

ApiResult ActivityService::checkinprize(const ApiCall& call)
{
    UserRecord& u = *m_ctx.state.user(call.uid);
    const qint64 now = m_ctx.nowEpochMs();
    const QJsonArray days = m_ctx.scenario.checkin();
    // Must come before activityDay and days.at below, which need at least one day.
    if (days.isEmpty())
        return ApiResult::fail(RetCode::Checkin, QStringLiteral("暂无签到活动"));
    if (CheckinProgress::checkedInToday(u, now))
        return ApiResult::fail(RetCode::Checkin, QStringLiteral("今日已签到，明天再来吧"));
    // Days count from 1 and the array from 0: day 3 reads index 2.
    const int day = CheckinProgress::activityDay(u, checkinDays(), now);
    const QJsonObject entry = days.at(day - 1).toObject();
    // Both ids are compared as text, so the number 7 and the string "7" match. A client holding an
    // outdated list is refused here, before anything is claimed.
    if (call.body.value(QStringLiteral("prize_id")).toVariant().toString()
        != entry.value(QStringLiteral("prize_id")).toVariant().toString())
        return ApiResult::fail(RetCode::Checkin, QStringLiteral("签到奖励不匹配，请刷新后重试"));
    CheckinProgress::claim(u, day, checkinDays(), now);
    const QJsonObject sale = firstSale(entry, "sale_info");
    Prize::credit(u, sale, QStringLiteral("签到时长卡"), now);
    m_ctx.commit();
    m_ctx.log.add(QStringLiteral("checked_in"), {{QStringLiteral("uid"), u.uid}, {QStringLiteral("day"), day}});
    QJsonObject granted = sale;
    // The scenario may hold the period as a number or as text; the reply always has a number, so
    // "30" goes out as 30. The credit above used the entry as written.
    granted.insert(QStringLiteral("sale_period"), sale.value(QStringLiteral("sale_period")).toVariant().toInt());
    return ApiResult::ok({{QStringLiteral("sale_info"), QJsonArray{granted}}});
}

ApiResult ActivityService::getinvitecode(const ApiCall& call)
{
    const UserRecord& u = *m_ctx.state.user(call.uid);
    const QJsonObject invite = m_ctx.scenario.invite();
    return ApiResult::ok({{QStringLiteral("invite_code"), u.inviteCode},
                          {QStringLiteral("invite_desc"), invite.value(QStringLiteral("invite_desc")).toString()},
                          {QStringLiteral("prize_list"), invite.value(QStringLiteral("prize_list")).toArray()},
                          {QStringLiteral("invitee_count"), int(u.invitees.size())}});
}

// Returns an empty string when the code may be used, otherwise the message for the user. It only
// judges the payload; whether the code belongs to anyone is left to checkinvitecode.
QString ActivityService::inviteRefusal(const UserRecord& u, const QString& code, const QString& ciphertext) const
{
    const auto plain = InviteCipher(m_ctx.cipherKey.toUtf8()).decrypt(ciphertext);
    if (!plain)
        return QStringLiteral("推荐码校验失败");
    // uid + marker + milliseconds + "|" + code
    const QString head = QString::number(u.uid) + m_ctx.inviteMarker;
    // The payload must start with the caller's own uid, so one made for another account fails.
    // With uid 42, marker M and code ABC it reads 42M1700000000000|ABC.
    if (!plain->startsWith(head))
        return QStringLiteral("推荐码校验失败");
    const QString rest = plain->mid(head.size());
    const qsizetype bar = rest.indexOf(QLatin1Char('|'));
    bool ok = false;
    // Without a bar, indexOf gives -1 and left(-1) returns the whole text; the bar <= 0 test below
    // refuses that case, and also an empty time.
    const qint64 ms = rest.left(bar).toLongLong(&ok);
    // The typed code may carry spaces; both sides are compared trimmed.
    if (bar <= 0 || !ok || rest.mid(bar + 1).trimmed() != code)
        return QStringLiteral("推荐码校验失败");
    // The client stamps the payload with its own clock: the window is real
    // time, whatever the simulated calendar says.
    if (qAbs(SimContext::realEpochMs() - ms) > kInviteWindowMs)
        return QStringLiteral("请求已过期，请重试");
    return {};
}

// Does not commit; the caller does so after its last change. prizeShown replaces only the text in
// the record, and the ladder's rewards are credited either way.
void ActivityService::recordInvitee(UserRecord& inviter, const QString& name, qint64 registeredEpochMs,
                                    const std::optional<QJsonValue>& prizeShown)
{
    const qint64 now = m_ctx.nowEpochMs();
    // The newcomer's place is taken before the record is added: with 4 invitees stored, n is 5 and
    // the ladder is asked for step 5.
    const int n = int(inviter.invitees.size()) + 1;
    const InviteLadder ladder(m_ctx.scenario.invite());
    for (const QJsonObject& sale : ladder.rewardsFor(n))
        Prize::credit(inviter, sale, QStringLiteral("邀请奖励时长卡"), now);
    const QJsonValue prize = prizeShown ? *prizeShown : QJsonValue(ladder.prizeTextFor(n));
    // Prepended, so the newest invitee is first in the list.
    inviter.invitees.prepend(InviteLadder::record(name, prize, registeredEpochMs, now));
}

ApiResult ActivityService::checkinvitecode(const ApiCall& call)
{
    const QString code = call.body.value(QStringLiteral("invite_code")).toString().trimmed();
    const QString ciphertext = call.body.value(QStringLiteral("ciphertext")).toString();
    if (code.isEmpty() || ciphertext.isEmpty())
        return ApiResult::fail(RetCode::BadRequest, QStringLiteral("请输入推荐码"));
    UserRecord& u = *m_ctx.state.user(call.uid);
    const QString why = inviteRefusal(u, code, ciphertext);
    if (!why.isEmpty())
        return ApiResult::fail(RetCode::Invite, why);
    UserRecord* inviter = m_ctx.state.userByInviteCode(code);
    if (!inviter)
        return ApiResult::fail(RetCode::Invite, QStringLiteral("推荐码不存在"));
    if (inviter->uid == u.uid)
        return ApiResult::fail(RetCode::Invite, QStringLiteral("不能使用自己的推荐码"));
    // invitedBy is 0 until a code is used. Setting it below is what limits a user to one code.
    if (u.invitedBy != 0)
        return ApiResult::fail(RetCode::Invite, QStringLiteral("您已使用过推荐码"));
    u.invitedBy = inviter->uid;
    Prize::credit(u, m_ctx.scenario.invite().value(QStringLiteral("invitee_reward")).toObject(),
                  QStringLiteral("受邀奖励时长卡"), m_ctx.nowEpochMs());
    // registerTime is stored as text; if it cannot be parsed, the current simulated time goes into
    // the record instead.
    const QDateTime registered = QDateTime::fromString(u.registerTime, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    recordInvitee(*inviter, u.name, registered.isValid() ? registered.toMSecsSinceEpoch() : m_ctx.nowEpochMs(),
                  std::nullopt);
    m_ctx.commit();
    m_ctx.log.add(QStringLiteral("invite_used"),
                  {{QStringLiteral("uid"), u.uid}, {QStringLiteral("inviter"), inviter->uid}});
    return ApiResult::ok({{QStringLiteral("inviter_uid"), inviter->uid}});
}

ApiResult ActivityService::getinviterecord(const ApiCall& call)
{
    QString error;
    const auto query = HistoryQuery::from(call.body, &error);
    if (!query)
        return ApiResult::fail(RetCode::BadRequest, error);
    qint64 total = 0;
    const QJsonArray list = query->apply(m_ctx.state.user(call.uid)->invitees, &total);
    return ApiResult::ok({{QStringLiteral("invite_prize_record_list"), list}, {QStringLiteral("total"), total}});
}

ApiResult ActivityService::setCheckin(const QJsonObject& args)
{
    UserRecord* u = m_ctx.state.user(args.value(QStringLiteral("uid")).toInteger());
    if (!u)
        return ApiResult::fail(RetCode::BadRequest, QStringLiteral("uid must name a user"));
    const int count = args.value(QStringLiteral("count")).toInt(-1);
    // Without "day" the user stands on the day after the last claim: count 3 gives day 4. A
    // missing count becomes -1 and is left to CheckinProgress::set to judge.
    const int day = args.value(QStringLiteral("day")).toInt(count + 1);
    // Edited as a copy and written back only on success, so a refused request leaves the stored
    // record as it was.
    UserRecord changed = *u;
    const QString error = CheckinProgress::set(changed, count, day, checkinDays(), m_ctx.nowEpochMs());
    if (!error.isEmpty())
        return ApiResult::fail(RetCode::BadRequest, error);
    *u = changed;
    m_ctx.commit();
    return ApiResult::ok(
        {{QStringLiteral("checkin_count"), u->checkinCount},
         {QStringLiteral("actvity_day_count"), CheckinProgress::activityDay(*u, checkinDays(), m_ctx.nowEpochMs())}});
}

ApiResult ActivityService::addInvitees(const QJsonObject& args)
{
    UserRecord* u = m_ctx.state.user(args.value(QStringLiteral("uid")).toInteger());
    const int count = args.value(QStringLiteral("count")).toInt(1);
    if (!u || count < 1 || count > 1000)
        return ApiResult::fail(RetCode::BadRequest, QStringLiteral("uid must name a user; count 1 to 1000"));
    const QString name = args.value(QStringLiteral("name")).toString();
    // Tests for the key, not the value, so an explicit null still counts as a given prize text.
    const auto prize = args.contains(QStringLiteral("prize")) ? std::optional(args.value(QStringLiteral("prize")))
                                                              : std::nullopt;
    for (int i = 0; i < count; ++i) {
        // Counted again on each pass because recordInvitee grows the list: with 3 stored, two
        // unnamed additions are numbered 4 and 5.
        const int n = int(u->invitees.size()) + 1;
        recordInvitee(*u, name.isEmpty() ? QStringLiteral("受邀用户%1").arg(n) : name, m_ctx.nowEpochMs(), prize);
    }
    m_ctx.commit();
    m_ctx.log.add(QStringLiteral("operator_invitees"),
                  {{QStringLiteral("uid"), u->uid}, {QStringLiteral("added"), count}});
    return ApiResult::ok(
        {{QStringLiteral("invitee_count"), int(u->invitees.size())}, {QStringLiteral("coin"), u->coin}});
}
