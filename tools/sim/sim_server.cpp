/*
 * Builds the simulated service from its parts and connects them around one shared SimContext with
 * the options, clock, scenario, state and ports. start() loads the data, creates the parts in
 * dependency order, fills the route table and only then listens. An HTTP request first passes
 * through tick(), then goes to the router, which also gets serveOther() for operator calls, static
 * pages and update downloads. A timer calls tick() as well, so time-driven changes happen without
 * requests.
 */
#include "sim_server.h"

#include "activity_service.h"
#include "admin_api.h"
#include "admin_history.h"
#include "admin_offers.h"
#include "admin_users.h"
#include "api_router.h"
#include "echo_hub.h"
#include "http_front.h"
#include "login_service.h"
#include "profile_service.h"
#include "push_hub.h"
#include "report_sink.h"
#include "resource_engine.h"
#include "resource_operator.h"
#include "static_pages.h"
#include "store_service.h"
#include "update_service.h"
#include "zone_listing.h"

#include <QJsonDocument>
#include <QTimer>

// The resources live in a static library, so they are registered by hand.
static void registerSimResources()
{
    // The macro declares an external function, so this helper has to stay at global scope; inside
    // a namespace it would not link.
    Q_INIT_RESOURCE(sim);
}

SimServer::SimServer(const SimOptions& options, QObject* parent)
    : QObject(parent)
    , m_ctx(std::make_unique<SimContext>(options))
{
    registerSimResources();
}

// Defaulted here and not in the header, because the unique_ptr members need the complete classes
// to delete them and the header only forward-declares those.
SimServer::~SimServer() = default;

// The scenario is loaded even when a saved state exists, since reset() seeds from it later. The
// saved state then decides whether users and offers are seeded from the scenario now.
bool SimServer::loadData(QString* error)
{
    if (m_ctx->options.scenarioFile.isEmpty()) {
        m_ctx->scenario = Scenario::builtIn();
        // builtIn() has no error result, so an empty scene list serves as the sign that the
        // scenario could not be loaded.
        if (m_ctx->scenario.scenes().isEmpty()) {
            *error = QStringLiteral("built-in scenario missing");
            return false;
        }
    } else if (!Scenario::fromFile(m_ctx->options.scenarioFile, &m_ctx->scenario, error))
        return false;
    QJsonObject saved;
    if (!m_ctx->stateFile.load(&saved, error))
        return false;
    m_ctx->adoptSaved(saved);
    // StateFile::load() gives an empty object when --state is off or the file does not exist yet,
    // and fromJson() refuses an object without "users". In both cases the run starts from the
    // scenario.
    if (saved.isEmpty() || !m_ctx->state.fromJson(saved)) {
        m_ctx->state.seed(m_ctx->scenario, m_ctx->nowEpochMs());
        m_ctx->offers = OfferBook::fromScenario(m_ctx->scenario);
    }
    return true;
}

bool SimServer::start(QString* error)
{
    if (!loadData(error))
        return false;
    m_push = new PushHub(*m_ctx, this);
    // Set before the services below are built, as they are all handed this same context.
    m_ctx->push = m_push;
    m_echo = new EchoHub(*m_ctx, this);
    m_reports = new ReportSink(*m_ctx, this);
    m_login = new LoginService(*m_ctx, this);
    // The engine comes first because the operator, the zone listing and the profile service get
    // references into it, and AdminUsers in turn needs the profile service and the push hub. The
    // class declares m_resources before them, so it is also destroyed after them. Keep both orders
    // when adding a part.
    m_resources = std::make_unique<ResourceEngine>(*m_ctx);
    m_resourceOperator = std::make_unique<ResourceOperator>(*m_ctx, *m_resources);
    m_zoneListing = std::make_unique<ZoneListing>(*m_ctx, m_resources->zones());
    m_update = new UpdateService(*m_ctx, this);
    m_profile = std::make_unique<ProfileService>(*m_ctx, *m_resources);
    m_users = std::make_unique<AdminUsers>(*m_ctx, *m_profile, *m_push);
    m_offers = std::make_unique<AdminOffers>(*m_ctx);
    m_history = std::make_unique<AdminHistory>(*m_ctx);
    m_store = std::make_unique<StoreService>(*m_ctx);
    m_activity = std::make_unique<ActivityService>(*m_ctx);
    m_static = std::make_unique<StaticPages>();
    // Parts carries plain pointers, and ownership stays with SimServer. The three callbacks let
    // the operator API run private methods of this class.
    AdminApi::Parts parts;
    parts.login = m_login;
    parts.store = m_store.get();
    parts.resources = m_resources.get();
    parts.resourceOperator = m_resourceOperator.get();
    parts.activity = m_activity.get();
    parts.users = m_users.get();
    parts.offers = m_offers.get();
    parts.history = m_history.get();
    parts.push = m_push;
    parts.echo = m_echo;
    parts.reports = m_reports;
    parts.update = m_update;
    parts.reset = [this]() { reset(); };
    parts.tick = [this]() { tick(); };
    parts.refuse = [this](const QString& path, int ms) { refuse(path, ms); };
    m_admin = std::make_unique<AdminApi>(*m_ctx, std::move(parts));
    m_router = new ApiRouter(
        *m_ctx, [this](const HttpRequest& q, const HttpReply& r) { serveOther(q, r); }, this);
    // Bring billing and queues up to date first, so every answer is current.
    m_api = new HttpFront(
        [this](const HttpRequest& q, const HttpReply& r) {
            tick();
            m_router->handle(q, r);
        },
        this);
    // The interval is 100 ms of real time, whatever the time scale: at --time-scale 60 one
    // interval covers about 6 simulated seconds of billing and queues.
    auto* ticker = new QTimer(this);
    ticker->setInterval(100);
    connect(ticker, &QTimer::timeout, this, &SimServer::tick);
    ticker->start();
    // Has to run after the services exist, because the handlers keep pointers to them, and before
    // the API port opens, so that no request meets an empty table.
    registerRoutes();

    const SimOptions& o = m_ctx->options;
    // The results are stored, not the requested numbers: with --port 0 they are the ports the
    // system picked, and readyLine() prints them. A result of 0 counts as a failure below. All
    // four are tried before the check, so the error text can name them together.
    m_ctx->apiPort = m_api->listenLoopback(o.apiPort);
    m_ctx->pushPort = m_push->listen(o.pushPort);
    m_ctx->echoPort = m_echo->listen(o.echoPort);
    m_ctx->reportsPort = m_reports->listen(o.reportsPort);
    if (!m_ctx->apiPort || !m_ctx->pushPort || !m_ctx->echoPort || !m_ctx->reportsPort) {
        *error = QStringLiteral("cannot listen on 127.0.0.1 (ports %1/%2/%3/%4 in use?)")
                     .arg(o.apiPort)
                     .arg(o.pushPort)
                     .arg(o.echoPort)
                     .arg(o.reportsPort);
        return false;
    }
    // Reached only when all four ports are open, so a start that fails on a port does not get to
    // this commit.
    m_resources->reset();
    m_ctx->commit();
    m_ctx->log.line(QStringLiteral("operator page: %1/sim/").arg(m_ctx->apiBase()));
    return true;
}

// Meaningful only after start() has succeeded, since it reads the ports stored there. A
// QJsonObject would sort its keys and put echo before push.
QByteArray SimServer::readyLine() const
{
    // Written by hand to keep the documented key order.
    return QStringLiteral("KORVI_SIM_READY {\"api\":%1,\"push\":%2,\"echo\":%3,\"reports\":%4}")
        .arg(m_ctx->apiPort)
        .arg(m_ctx->pushPort)
        .arg(m_ctx->echoPort)
        .arg(m_ctx->reportsPort)
        .toUtf8();
}

// Goes back to the scenario, not to the saved file, even if the run began from one. Options, the
// loaded scenario and the listening ports stay. The clock is replaced before seeding because the
// seed takes its timestamps from nowEpochMs(), and the commit comes last so that it covers the
// whole reset.
void SimServer::reset()
{
    m_ctx->clock = SimClock(m_ctx->options.timeScale);
    m_ctx->state.seed(m_ctx->scenario, m_ctx->nowEpochMs());
    m_ctx->offers = OfferBook::fromScenario(m_ctx->scenario);
    m_login->reset();
    m_resources->reset();
    m_update->reset();
    m_reports->clear();
    m_echo->resetOverrides();
    m_ctx->faults.clear();
    m_ctx->log.clear();
    m_ctx->journal.clear();
    m_push->dropAll();
    m_push->liftRefusal();
    m_reports->liftRefusal();
    m_ctx->commit();
}

// The path only selects a server, and that whole server refuses. An API path therefore also shuts
// out the operator page, which shares the same front. A path that nobody knows counts as an API
// path.
void SimServer::refuse(const QString& path, int ms)
{
    if (path == QLatin1String("/v1/korvi/clientws/ws"))
        m_push->refuseFor(ms);
    else if (ReportSink::servesPath(path))
        m_reports->refuseFor(ms);
    else
        m_api->refuseFor(ms);
}

void SimServer::tick()
{
    // Both calls are stored before the test on purpose: written directly into the || below, the
    // order check would be skipped whenever the resources had changed.
    const bool resources = m_resources->tick();
    const bool orders = m_store->failOverdueOrders();
    // tick() runs ten times a second and before each request, so it commits only when something
    // changed.
    if (resources || orders)
        m_ctx->commit();
}

// The handlers are asked in order and the first one that takes the request ends the search. Method
// and path must both fit for the update routes, so a POST to the upgrade path that neither of the
// first two takes ends in the 404.
void SimServer::serveOther(const HttpRequest& request, const HttpReply& reply)
{
    if (m_admin->serve(request, reply) || m_static->serve(request, reply))
        return;
    if (request.path == QLatin1String("/v1/apk-config-manager/upgrade/info") && request.method == "GET") {
        m_update->upgradeInfo(request, reply);
        return;
    }
    if (request.path == QLatin1String(UpdateService::kArchivePath)
        && (request.method == "GET" || request.method == "HEAD")) {
        m_update->download(request, reply);
        return;
    }
    reply.sendText(404, QStringLiteral("not found"));
}

void SimServer::registerRoutes()
{
    using A = ApiRouter::Auth;
    // Plain pointers, so that the handlers can capture them by value. Capturing a local by
    // reference would leave it dangling once this method returns.
    auto* l = m_login;
    auto* r = m_resources.get();
    auto* z = m_zoneListing.get();
    auto* p = m_profile.get();
    auto* s = m_store.get();
    auto* a = m_activity.get();
    using U = ApiRouter::BodyUid;
    // The default suits the routes whose body carries a uid; a route that differs has to name Any
    // or Absent itself.
    auto add = [this](const char* name, A auth, ApiRouter::Handler h, U uid = U::Sent) {
        m_router->add(QLatin1String(name), auth, std::move(h), uid);
    };
    add(
        "login", A::Optional,
        [l](const ApiCall& c) {
            // The call is const, so the body is changed in a copy. insert() replaces a mode sent
            // by the client, so this route reaches checkcaptcha() with mode 0 in every case.
            ApiCall phoneLogin = c;
            phoneLogin.body.insert(QStringLiteral("mode"), 0);
            return l->checkcaptcha(phoneLogin);
        },
        U::Any);
    add("getwxqrcode", A::QrCode, [l](const ApiCall& c) { return l->getwxqrcode(c); });
    add("checkwxqrcodeinfo", A::None, [l](const ApiCall& c) { return l->checkwxqrcodeinfo(c); });
    add("getcaptcha", A::Optional, [l](const ApiCall& c) { return l->getcaptcha(c); });
    add("checkcaptcha", A::Optional, [l](const ApiCall& c) { return l->checkcaptcha(c); });
    add("checklogin", A::Resumable, [l](const ApiCall& c) { return l->checklogin(c); });
    add("logout", A::Required, [l](const ApiCall& c) { return l->logout(c); });
    add("kickuser", A::AllowPending, [l](const ApiCall& c) { return l->kickuser(c); });
    add("getuserinfo", A::Required, [p](const ApiCall& c) { return p->getuserinfo(c); });
    add("verified_idcard", A::Required, [p](const ApiCall& c) { return p->verifiedIdcard(c); });
    add("rename", A::Required, [p](const ApiCall& c) { return p->rename(c); });
    add("userconfig", A::Required, [p](const ApiCall& c) { return p->userconfig(c); });
    add("bannerlist", A::Required, [p](const ApiCall& c) { return p->bannerlist(c); });
    add("userevent", A::Required, [p](const ApiCall& c) { return p->userevent(c); });
    add("bizscenelist", A::Required, [z](const ApiCall& c) { return z->bizscenelist(c); });
    add("zonelist", A::Required, [z](const ApiCall& c) { return z->zonelist(c); });
    add("applyresource", A::Required, [r](const ApiCall& c) { return r->applyresource(c); });
    add("queryresource", A::Required, [r](const ApiCall& c) { return r->queryresource(c); });
    add("releaseresource", A::Required, [r](const ApiCall& c) { return r->releaseresource(c); });
    add("mall", A::Required, [s](const ApiCall& c) { return s->mall(c); });
    add("nativeprepay", A::Required, [s](const ApiCall& c) { return s->nativeprepay(c); });
    add("orderhistory", A::Required, [s](const ApiCall& c) { return s->orderhistory(c); });
    add("costhistory", A::Required, [s](const ApiCall& c) { return s->costhistory(c); });
    add("account", A::Required, [s](const ApiCall& c) { return s->account(c); });
    add("cdkey", A::Required, [s](const ApiCall& c) { return s->cdkey(c); });
    add("getcheckinlist", A::Required, [a](const ApiCall& c) { return a->getcheckinlist(c); });
    add("checkinprize", A::Required, [a](const ApiCall& c) { return a->checkinprize(c); });
    add("getinvitecode", A::Required, [a](const ApiCall& c) { return a->getinvitecode(c); });
    // The two calls the client sends without a uid in the body.
    add(
        "checkinvitecode", A::Required, [a](const ApiCall& c) { return a->checkinvitecode(c); }, U::Absent);
    add(
        "getinviterecord", A::Required, [a](const ApiCall& c) { return a->getinviterecord(c); }, U::Absent);
}
