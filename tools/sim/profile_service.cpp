/*
 * Answers the per-user requests out of the shared context. A handler that changes the user checks
 * the body first, then alters the record in place, commits and logs, so a refused request leaves
 * no trace in the state. verifiedIdcard and rename rely on call.uid naming an existing user, while
 * recordOf answers an unknown one with an empty object. The configuration and the banners come
 * from the scenario and are the same for every user.
 */
#include "profile_service.h"

#include "resource_engine.h"
#include "sim_context.h"

#include <QDate>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>

namespace {

constexpr qsizetype kLongestName = 15;

QString jsonText(const QJsonObject& o)
{
    return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
}

bool validName(const QString& name)
{
    // The pattern takes Chinese characters from U+4E00 to U+9FA5, Latin letters, white space and
    // the middle dot, so digits fail. White space alone would match it, which is why the trimmed
    // name is tested as well.
    static const QRegularExpression re(QStringLiteral("^[\\x{4e00}-\\x{9fa5}a-zA-Z\\s·]+$"));
    return !name.trimmed().isEmpty() && name.size() <= 100 && re.match(name).hasMatch();
}

} // namespace

ProfileService::ProfileService(SimContext& ctx, const ResourceEngine& resources)
    : m_ctx(ctx)
    , m_resources(resources)
{
}

QJsonObject ProfileService::recordOf(qint64 uid) const
{
    const UserRecord* u = m_ctx.state.user(uid);
    if (!u)
        return {};
    QJsonObject r = u->publicRecord(m_ctx.nowEpochMs(), m_resources.queueNo(*u), m_resources.useTimeSeconds(*u));
    // The stored picture address is made absolute only in the answer; the user record keeps its
    // own form.
    r.insert(QStringLiteral("headerurl"), m_ctx.absoluteUrl(u->headerurl));
    return r;
}

ApiResult ProfileService::getuserinfo(const ApiCall& call)
{
    return ApiResult::ok(recordOf(call.uid));
}

// Mainland resident ID: 17 digits and a check sign (digit or X) over
// ISO 7064 MOD 11-2, with a real birth date in positions 7 to 14.
bool ProfileService::validIdNumber(const QString& id)
{
    // The check sign has to be a capital X; a small x is refused.
    static const QRegularExpression re(QStringLiteral("^\\d{17}[\\dX]$"));
    if (!re.match(id).hasMatch())
        return false;
    // QDate gives an invalid date for a day that does not exist, such as 20230230, so isValid() is
    // the calendar check. Index 6 is position 7, as the index counts from 0.
    const QDate birth = QDate::fromString(id.mid(6, 8), QStringLiteral("yyyyMMdd"));
    if (!birth.isValid() || birth.year() < 1900 || birth > QDate::currentDate())
        return false;
    static const int weights[17] = {7, 9, 10, 5, 8, 4, 2, 1, 6, 3, 7, 9, 10, 5, 8, 4, 2};
    int sum = 0;
    for (int i = 0; i < 17; ++i)
        sum += (id.at(i).unicode() - '0') * weights[i];
    // The remainder picks the expected sign by index. A sum of 189 leaves 189 % 11 = 2, which is
    // X; remainder 0 asks for 1 and remainder 1 asks for 0.
    static const char checks[] = "10X98765432";
    return id.at(17) == QLatin1Char(checks[sum % 11]);
}

ApiResult ProfileService::verifiedIdcard(const ApiCall& call)
{
    const QString name = call.body.value(QStringLiteral("name")).toString();
    const QString id = call.body.value(QStringLiteral("id_card")).toString();
    UserRecord& u = *m_ctx.state.user(call.uid);
    // This comes before the other checks, so a verified account keeps its first masked name
    // whatever is sent later.
    if (u.realName)
        return ApiResult::fail(RetCode::IdCard, QStringLiteral("该账号已完成实名认证"));
    if (!validName(name))
        return ApiResult::fail(RetCode::IdCard, QStringLiteral("请输入正确的姓名"));
    if (!validIdNumber(id))
        return ApiResult::fail(RetCode::IdCard, QStringLiteral("身份证号码无效，请核对后重试"));
    // Only a masked name is kept; the ID number is checked and dropped.
    u.realName = true;
    // The first character stays and each further one becomes a star, so three characters give one
    // and two stars. A name of a single character still gets one star, so that the result is never
    // the full name alone.
    u.realNameMasked = name.left(1) + QString(qMax<qsizetype>(1, name.size() - 1), QLatin1Char('*'));
    m_ctx.commit();
    m_ctx.log.add(QStringLiteral("real_name_verified"), {{QStringLiteral("uid"), u.uid}});
    return ApiResult::ok();
}

ApiResult ProfileService::rename(const ApiCall& call)
{
    // The client sends the name trimmed, of 1 to 15 UTF-16 code units.
    const QString name = call.body.value(QStringLiteral("new_name")).toString();
    // A name with outer spaces is refused rather than trimmed, so the stored name is exactly the
    // one that was sent.
    if (name.isEmpty() || name.size() > kLongestName || name != name.trimmed())
        return ApiResult::fail(RetCode::BadRequest, QStringLiteral("用户名需为1到15个字符，且首尾不能有空格"));
    UserRecord& u = *m_ctx.state.user(call.uid);
    u.name = name;
    m_ctx.commit();
    m_ctx.log.add(QStringLiteral("renamed"), {{QStringLiteral("uid"), u.uid}, {QStringLiteral("name"), name}});
    return ApiResult::ok({{QStringLiteral("name"), name}});
}

ApiResult ProfileService::userconfig(const ApiCall&)
{
    // Both values are JSON written out as text inside the JSON answer, not nested objects, so the
    // receiver has to parse them a second time.
    return ApiResult::ok({{QStringLiteral("user_config"), jsonText(m_ctx.scenario.userConfig())},
                          {QStringLiteral("stream_config"), jsonText(m_ctx.scenario.streamConfig())}});
}

ApiResult ProfileService::bannerlist(const ApiCall&)
{
    QJsonArray list;
    for (const auto& v : m_ctx.scenario.banners()) {
        // `b` is a copy, so the absolute address goes into the answer and the scenario's banner
        // keeps its own.
        QJsonObject b = v.toObject();
        b.insert(QStringLiteral("url"), m_ctx.absoluteUrl(b.value(QStringLiteral("url")).toString()));
        list.append(b);
    }
    return ApiResult::ok({{QStringLiteral("list"), list}});
}

ApiResult ProfileService::userevent(const ApiCall& call)
{
    const QJsonValue event = call.body.value(QStringLiteral("event"));
    if (!event.isDouble() || !call.body.value(QStringLiteral("flow_id")).isString())
        return ApiResult::fail(RetCode::BadRequest, QStringLiteral("参数错误：event、flow_id"));
    m_ctx.log.add(QStringLiteral("userevent"),
                  {{QStringLiteral("uid"), call.uid},
                   {QStringLiteral("event"), event.toInt()},
                   {QStringLiteral("flow_id"), call.body.value(QStringLiteral("flow_id"))}});
    return ApiResult::ok();
}
