/*
 * Builds and posts one JSON body per reported message. report waits for getBasiConfig to give the
 * address and base fields, adds the fields of this message and hands the text to ReportPost.
 * Address, access key and version are taken from the first configuration that loads and then
 * reused, while uid and machine id are read anew for each report. Reports may overlap, since they
 * share only the network client and those kept values.
 */
#include "net/report/event_report_sender.h"

#include "core/config/client_config.h"
#include "core/log/log.h"
#include "core/state/global_state.h"
#include "core/state/preference_keys.h"
#include "core/state/preference_store.h"
#include "net/report/report_date.h"
#include "net/report/report_post.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QPointer>

EventReportSender::EventReportSender(QObject* parent)
    : QObject(parent)
    , m_network(new QNetworkAccessManager(this))
    , m_timeoutMs(ReportPost::defaultTimeoutMs)
{
}

EventReportSender::~EventReportSender()
{
    // m_network is a child, deleted only later by the base destructor, so it can still be used
    // here.
    ReportPost::cancelPosts(*m_network);
}

void EventReportSender::useConfig(ClientConfig* config)
{
    m_config = config;
}

void EventReportSender::setTimeout(int milliseconds)
{
    m_timeoutMs = milliseconds;
}

QCoro::Task<std::optional<ReportBase>> EventReportSender::getBasiConfig()
{
    QPointer<EventReportSender> self(this);
    if (!m_address) {
        ClientConfig& config = m_config ? *m_config : ClientConfig::shared();
        const std::optional<ConfigInfo> info = co_await config.getConfigInfo();
        // Nothing is stored on failure, so the next report asks for the configuration again.
        if (!self || !info)
            co_return std::nullopt;
        // Several first reports can wait at once; the one that resumes first sets all three values
        // and the others keep them. An empty address also counts as set, and each post then fails
        // on it.
        if (!m_address) {
            m_address = ReportPost::address(info->report_url, QStringLiteral("?name="), info->report_name);
            m_accessKey = info->access_key;
            m_version = QCoreApplication::applicationVersion();
        }
    }
    const PreferenceStore& prefs = PreferenceStore::instance();
    ReportBase base;
    base.address = *m_address;
    base.fields = OrderedJson{
        {QStringLiteral("accessKey"), m_accessKey},
        {QStringLiteral("version"), m_version},
        {QStringLiteral("uid"), prefs.integer(PrefKey::uid, 0)},
        {QStringLiteral("machine_id"), prefs.text(PrefKey::machine_id)},
        {QStringLiteral("platform"), QStringLiteral("window")},
    };
    co_return base;
}

QCoro::Task<void> EventReportSender::report(QString message)
{
    QPointer<EventReportSender> self(this);
    // Read before the first wait, so a change of the stored phone during the wait does not alter
    // this report.
    const QString phone = getDataFromCache(PrefKey::userphone);
    const std::optional<ReportBase> base = co_await getBasiConfig();
    if (!self)
        co_return;
    if (!base) {
        Log::error(QStringLiteral("report err no client configuration"), false);
        co_return;
    }
    OrderedJson body = base->fields;
    body.insert(QStringLiteral("flow_id"), GlobalState::flowId());
    body.insert(QStringLiteral("date"), reportDate());
    body.insert(QStringLiteral("phone"), phone);
    body.insert(QStringLiteral("client_type"), QStringLiteral("B"));
    body.insert(QStringLiteral("customParams"), message);

    const QString error = co_await ReportPost::post(*m_network, base->address, body.toJson() + "\r\n", m_timeoutMs);
    if (self && !error.isEmpty())
        Log::error(QStringLiteral("report err ") + error, false);
}
