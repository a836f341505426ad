/*
 * Posts one JSON record per flow step, with a fixed set of fields in which 0 or an empty text
 * fills those that have no value here. reportflow waits for getflowBasiConfig, which takes the
 * address once but builds the fields anew on each call, then adds the event code, the description
 * and, if given, the caller's flow id. A missing configuration or a failed post ends the coroutine
 * without any sign to the caller.
 */
#include "net/report/flow_report_sender.h"

#include "core/config/client_config.h"
#include "core/state/global_state.h"
#include "core/state/preference_keys.h"
#include "core/state/preference_store.h"
#include "net/report/report_date.h"
#include "net/report/report_post.h"

#include <QDateTime>
#include <QNetworkAccessManager>
#include <QPointer>

FlowReportSender::FlowReportSender(QObject* parent)
    : QObject(parent)
    , m_network(new QNetworkAccessManager(this))
    , m_timeoutMs(ReportPost::defaultTimeoutMs)
{
}

FlowReportSender::~FlowReportSender()
{
    // Must run before the base destructor deletes the child m_network, while its replies can still
    // be aborted.
    ReportPost::cancelPosts(*m_network);
}

void FlowReportSender::useConfig(ClientConfig* config)
{
    m_config = config;
}

// Applies to posts started afterwards; one already on its way keeps its limit.
void FlowReportSender::setTimeout(int milliseconds)
{
    m_timeoutMs = milliseconds;
}

// A client flow id of "abc" gives "0_abc".
QString FlowReportSender::defaultFlowId()
{
    return QStringLiteral("0_") + GlobalState::flowId();
}

QCoro::Task<std::optional<ReportBase>> FlowReportSender::getflowBasiConfig()
{
    QPointer<FlowReportSender> self(this);
    if (!m_address) {
        ClientConfig& config = m_config ? *m_config : ClientConfig::shared();
        const std::optional<ConfigInfo> info = co_await config.getConfigInfo();
        // The address stays unset on failure, so the next report tries to load the configuration
        // again.
        if (!self || !info)
            co_return std::nullopt;
        // A second report that waited at the same time finds the address set and keeps it. The
        // name follows the 0 directly: "U" and "&n=x" give "U?topic=0&n=x".
        if (!m_address)
            m_address = ReportPost::address(info->report_flow_url, QStringLiteral("?topic=0"), info->reportflow_name);
    }
    // Sent as text, "0" when no user is stored, unlike the event report, which sends the number.
    const QString userId = QString::number(PreferenceStore::instance().integer(PrefKey::uid, 0));
    const QString date = reportDate();
    const QString empty;
    ReportBase base;
    base.address = *m_address;
    // The time fields come from separate clock readings, so they may differ slightly within one
    // record.
    base.fields = OrderedJson{
        {QStringLiteral("area_type"), 0},
        {QStringLiteral("roomid"), 0},
        {QStringLiteral("flow_id"), defaultFlowId()},
        {QStringLiteral("user_id"), userId},
        {QStringLiteral("game_id"), 0},
        {QStringLiteral("vmid"), 0},
        {QStringLiteral("client_address"), empty},
        {QStringLiteral("client_ipv6_address"), empty},
        {QStringLiteral("client_isp"), empty},
        {QStringLiteral("client_country"), empty},
        {QStringLiteral("client_province"), empty},
        {QStringLiteral("client_city"), empty},
        {QStringLiteral("stream_method"), empty},
        {QStringLiteral("stream_address"), empty},
        {QStringLiteral("stream_portseg"), 0},
        {QStringLiteral("report_timestamp"), QDateTime::currentMSecsSinceEpoch()},
        {QStringLiteral("timestamp"), QDateTime::currentMSecsSinceEpoch()},
        {QStringLiteral("date"), date},
        {QStringLiteral("target_uuid"), 0},
        {QStringLiteral("applayTime"), reportDate()},
        {QStringLiteral("device_id"), empty},
        {QStringLiteral("biz_type"), 0},
        {QStringLiteral("sdk_type"), QStringLiteral("korvi_client")},
        {QStringLiteral("session_id"), empty},
        {QStringLiteral("join_method"), empty},
    };
    co_return base;
}

// The parameters are values because the coroutine outlives the call: after the first wait,
// references to the caller's strings could dangle.
QCoro::Task<void> FlowReportSender::reportflow(CodeEvent event, QString message, QString flowId)
{
    QPointer<FlowReportSender> self(this);
    const std::optional<ReportBase> base = co_await getflowBasiConfig();
    if (!self || !base)
        co_return;
    OrderedJson body = base->fields;
    body.insert(QStringLiteral("event"), event.code);
    // The base fields already carry the default flow_id, so only a given one has to be inserted.
    if (!flowId.isEmpty())
        body.insert(QStringLiteral("flow_id"), flowId);
    body.insert(QStringLiteral("desc"), message.isEmpty() ? event.desc : message);
    // Failures are swallowed: a flow report never causes a log line.
    co_await ReportPost::post(*m_network, base->address, body.toJson(), m_timeoutMs);
}
