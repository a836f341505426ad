#include "activity_service.h"

#include "history_query.h"
#include "invite_cipher.h"
#include "sim_context.h"

#include <QDate>
#include <QDateTime>
#include <QJsonArray>
#include <QRegularExpression>

namespace {

constexpr qint64 kInviteWindowMs = 5 * 60 * 1000;

QString today()
{
    return QDate::currentDate().toString(Qt::ISODate);
}

QJsonObject firstSale(const QJsonObject &entry, const char *listKey)
{
    return entry.value(QLatin1String(listKey)).toArray().first().toObject();
}

} // namespace

ActivityService::ActivityService(SimContext &ctx)
    : m_ctx(ctx)
{
}

bool ActivityService::checkedInToday(const UserRecord &u) const
{
    return u.lastCheckinDay == today();
}

// The day to claim today, or the day claimed today; a finished cycle starts over.
int ActivityService::activityDay(const UserRecord &u) const
{
    const int days = int(m_ctx.scenario.checkin().size());
    if (checkedInToday(u))
        return u.checkinCount;
    return u.checkinCount >= days ? 1 : u.checkinCount + 1;
}

ApiResult ActivityService::getcheckinlist(const ApiCall &call)
{
    const UserRecord &u = *m_ctx.state.user(call.uid);
    const QJsonArray days = m_ctx.scenario.checkin();
    const bool restart = !checkedInToday(u) && u.checkinCount >= days.size();
    QJsonArray list;
    for (qsizetype i = 0; i < days.size(); ++i) {
        QJsonObject d = days.at(i).toObject();
        d.insert(QStringLiteral("prize_sec_id"), d.value(QStringLiteral("prize_sec_id")).toInt(int(i) + 1));
        d.insert(QStringLiteral("date"), restart ? QString() : u.checkinDates.at(i).toString());
        list.append(d);
    }
    return ApiResult::ok({{QStringLiteral("checkin_list"), list},
                          {QStringLiteral("checkin_count"), restart ? 0 : u.checkinCount},
                          {QStringLiteral("actvity_day_count"), days.isEmpty() ? 0 : activityDay(u)}});
}

QString ActivityService::grant(UserRecord &u, const QJsonObject &sale, const QString &cardName)
{
    const qint64 value = sale.value(QStringLiteral("sale_value")).toInteger();
    if (sale.value(QStringLiteral("sale_type")).toInt() == 101) {
        const qint64 hours = sale.value(QStringLiteral("sale_period")).toVariant().toLongLong();
        u.addCard(cardName, value, hours > 0 ? hours : 24, SimContext::nowEpochMs());
        return QStringLiteral("%1分钟").arg(value);
    }
    u.coin += value;
    return QStringLiteral("%1金币").arg(value);
}

ApiResult ActivityService::checkinprize(const ApiCall &call)
{
    UserRecord &u = *m_ctx.state.user(call.uid);
    const QJsonArray days = m_ctx.scenario.checkin();
    if (days.isEmpty())
        return ApiResult::fail(RetCode::Checkin, QStringLiteral("暂无签到活动"));
    if (checkedInToday(u))
        return ApiResult::fail(RetCode::Checkin, QStringLiteral("今日已签到，明天再来吧"));
    const int day = activityDay(u);
    const QJsonObject entry = days.at(day - 1).toObject();
    if (call.body.value(QStringLiteral("prize_id")).toVariant().toString()
        != entry.value(QStringLiteral("prize_id")).toVariant().toString())
        return ApiResult::fail(RetCode::Checkin, QStringLiteral("签到奖励不匹配，请刷新后重试"));
    if (day == 1) {
        u.checkinCount = 0;
        u.checkinDates = {};
    }
    while (u.checkinDates.size() < days.size())
        u.checkinDates.append(QString());
    u.checkinDates[day - 1] = today();
    u.checkinCount = day;
    u.lastCheckinDay = today();
    const QJsonObject sale = firstSale(entry, "sale_info");
    grant(u, sale, QStringLiteral("签到时长卡"));
    m_ctx.commit();
    m_ctx.log.add(QStringLiteral("checked_in"), {{QStringLiteral("uid"), u.uid}, {QStringLiteral("day"), day}});
    QJsonObject granted = sale;
    granted.insert(QStringLiteral("sale_period"), sale.value(QStringLiteral("sale_period")).toVariant().toInt());
    return ApiResult::ok({{QStringLiteral("sale_info"), QJsonArray{granted}}});
}

ApiResult ActivityService::getinvitecode(const ApiCall &call)
{
    const UserRecord &u = *m_ctx.state.user(call.uid);
    const QJsonObject invite = m_ctx.scenario.invite();
    return ApiResult::ok({{QStringLiteral("invite_code"), u.inviteCode},
                          {QStringLiteral("invite_desc"), invite.value(QStringLiteral("invite_desc")).toString()},
                          {QStringLiteral("prize_list"), invite.value(QStringLiteral("prize_list")).toArray()},
                          {QStringLiteral("invitee_count"), int(u.invitees.size())}});
}

QString ActivityService::inviteRefusal(const UserRecord &u, const QString &code, const QString &ciphertext) const
{
    const auto plain = InviteCipher(m_ctx.cipherKey.toUtf8()).decrypt(ciphertext);
    if (!plain)
        return QStringLiteral("推荐码校验失败");
    // uid + marker + milliseconds + "|" + code
    const QString head = QString::number(u.uid) + m_ctx.inviteMarker;
    if (!plain->startsWith(head))
        return QStringLiteral("推荐码校验失败");
    const QString rest = plain->mid(head.size());
    const qsizetype bar = rest.indexOf(QLatin1Char('|'));
    bool ok = false;
    const qint64 ms = rest.left(bar).toLongLong(&ok);
    if (bar <= 0 || !ok || rest.mid(bar + 1) != code)
        return QStringLiteral("推荐码校验失败");
    if (qAbs(SimContext::nowEpochMs() - ms) > kInviteWindowMs)
        return QStringLiteral("请求已过期，请重试");
    return {};
}

void ActivityService::rewardInviter(UserRecord &inviter)
{
    const int count = int(inviter.invitees.size());
    for (const auto &v : m_ctx.scenario.invite().value(QStringLiteral("prize_list")).toArray()) {
        const QJsonObject tier = v.toObject();
        if (tier.value(QStringLiteral("prize_cond")).toVariant().toInt() == count)
            grant(inviter, firstSale(tier, "sale_list"), QStringLiteral("邀请奖励时长卡"));
    }
}

ApiResult ActivityService::checkinvitecode(const ApiCall &call)
{
    const QString code = call.body.value(QStringLiteral("invite_code")).toString().trimmed();
    const QString ciphertext = call.body.value(QStringLiteral("ciphertext")).toString();
    if (code.isEmpty() || ciphertext.isEmpty())
        return ApiResult::fail(RetCode::BadRequest, QStringLiteral("请输入推荐码"));
    UserRecord &u = *m_ctx.state.user(call.uid);
    const QString why = inviteRefusal(u, code, ciphertext);
    if (!why.isEmpty())
        return ApiResult::fail(RetCode::Invite, why);
    UserRecord *inviter = m_ctx.state.userByInviteCode(code);
    if (!inviter)
        return ApiResult::fail(RetCode::Invite, QStringLiteral("推荐码不存在"));
    if (inviter->uid == u.uid)
        return ApiResult::fail(RetCode::Invite, QStringLiteral("不能使用自己的推荐码"));
    if (u.invitedBy != 0)
        return ApiResult::fail(RetCode::Invite, QStringLiteral("您已使用过推荐码"));
    u.invitedBy = inviter->uid;
    const QString prize = grant(u, m_ctx.scenario.invite().value(QStringLiteral("invitee_reward")).toObject(),
                                QStringLiteral("受邀奖励时长卡"));
    const QString now = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    inviter->invitees.prepend(QJsonObject{{QStringLiteral("invitee_register_time"), u.registerTime},
                                          {QStringLiteral("invitee_name"), u.name},
                                          {QStringLiteral("invitee_prize"), prize},
                                          {QStringLiteral("update_time"), now}});
    rewardInviter(*inviter);
    m_ctx.commit();
    m_ctx.log.add(QStringLiteral("invite_used"), {{QStringLiteral("uid"), u.uid}, {QStringLiteral("inviter"), inviter->uid}});
    return ApiResult::ok({{QStringLiteral("inviter_uid"), inviter->uid}});
}

ApiResult ActivityService::getinviterecord(const ApiCall &call)
{
    QString error;
    const auto query = HistoryQuery::from(call.body, &error);
    if (!query)
        return ApiResult::fail(RetCode::BadRequest, error);
    qint64 total = 0;
    const QJsonArray list = query->apply(m_ctx.state.user(call.uid)->invitees, &total);
    return ApiResult::ok({{QStringLiteral("invite_prize_record_list"), list}, {QStringLiteral("total"), total}});
}
