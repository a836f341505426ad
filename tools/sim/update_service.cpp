/*
 * Answers update checks and serves the archive, whole or in part, at a chosen speed. The offer is
 * held in a few members that reset() fills from the scenario and options and configure() changes
 * while running. The archive is loaded or generated on first use and then kept, so the announced
 * size and checksum describe the same bytes that download() sends. A download sends its head first
 * and then leaves the body to stream().
 */
#include "update_service.h"

#include "envelope.h"
#include "sim_context.h"

#include <QCryptographicHash>
#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTimer>

UpdateService::UpdateService(SimContext& ctx, QObject* parent)
    : QObject(parent)
    , m_ctx(ctx)
{
    // Reads the scenario and the options straight away, so the context must have both ready before
    // this object is built.
    reset();
}

// Drops whatever configure() has set. The archive is not touched, so its size and checksum stay
// the same across a reset.
void UpdateService::reset()
{
    const QJsonObject offer = m_ctx.scenario.update();
    m_enabled = offer.value(QStringLiteral("enabled")).toBool(false);
    m_version = offer.value(QStringLiteral("version")).toString(QStringLiteral("1.0.1"));
    m_force = offer.value(QStringLiteral("force_upgrade")).toBool(false);
    m_rate = m_ctx.options.downloadRate;
    // A version given in the options wins over the scenario and switches the offer on even where
    // the scenario has it off. The force flag still comes from the scenario.
    if (!m_ctx.options.offerUpdateVersion.isEmpty()) {
        m_enabled = true;
        m_version = m_ctx.options.offerUpdateVersion;
    }
}

const QByteArray& UpdateService::archive()
{
    // Filled once and then reused, so a later change of the file on disk goes unnoticed while this
    // object lives.
    if (!m_archive.isEmpty())
        return m_archive;
    if (!m_ctx.options.updateArchive.isEmpty()) {
        QFile f(m_ctx.options.updateArchive);
        if (f.open(QIODevice::ReadOnly))
            m_archive = f.readAll();
    }
    // Also reached when the configured file cannot be opened or is empty.
    if (m_archive.isEmpty()) {
        // A stand-in archive of fixed, reproducible content.
        const qint64 size = m_ctx.scenario.update().value(QStringLiteral("archive_size")).toInteger(2 * 1024 * 1024);
        // The fixed seed gives the same sequence on each run, which keeps the checksum stable too.
        QRandomGenerator gen(20240305);
        m_archive.resize(qMax<qint64>(16, size));
        gen.fillRange(reinterpret_cast<quint32*>(m_archive.data()), m_archive.size() / 4);
        // The ZIP signature goes in after the fill, which would otherwise overwrite it. Only these
        // four bytes look like a ZIP; the rest cannot be unpacked.
        m_archive.replace(0, 4, "PK\x03\x04");
    }
    return m_archive;
}

// Hashes the whole archive on each call, and the first call may load or generate it as well.
QJsonObject UpdateService::describe()
{
    return QJsonObject{{QStringLiteral("enabled"), m_enabled},
                       {QStringLiteral("version"), m_version},
                       {QStringLiteral("force_upgrade"), m_force},
                       {QStringLiteral("rate"), m_rate},
                       {QStringLiteral("download_url"), QString(m_ctx.apiBase() + QLatin1String(kArchivePath))},
                       {QStringLiteral("size"), archive().size()},
                       {QStringLiteral("sha256"),
                        QString::fromLatin1(QCryptographicHash::hash(archive(), QCryptographicHash::Sha256).toHex())}};
}

// Both checks run before the first assignment, so a refused call changes nothing. A missing key
// keeps the current value.
QString UpdateService::configure(const QJsonObject& args)
{
    if (args.contains(QStringLiteral("version")) && args.value(QStringLiteral("version")).toString().isEmpty())
        return QStringLiteral("version must be a non-empty text");
    // Anything but a whole number falls back to -1 and is refused by the same test as a negative
    // rate.
    if (args.contains(QStringLiteral("rate")) && args.value(QStringLiteral("rate")).toInteger(-1) < 0)
        return QStringLiteral("rate must be bytes per second (0 = unlimited)");
    m_enabled = args.value(QStringLiteral("enabled")).toBool(m_enabled);
    m_version = args.value(QStringLiteral("version")).toString(m_version);
    m_force = args.value(QStringLiteral("force_upgrade")).toBool(m_force);
    // A download already being sent in slices keeps its speed, since stream() reads the rate only
    // when it starts.
    m_rate = args.value(QStringLiteral("rate")).toInteger(m_rate);
    return {};
}

void UpdateService::upgradeInfo(const HttpRequest& request, const HttpReply& reply)
{
    ApiResult result;
    // Fully decoded, so a key with percent-encoded characters compares equal to the plain one.
    if (request.query.queryItemValue(QStringLiteral("access_key"), QUrl::FullyDecoded) != m_ctx.options.accessKey) {
        result = ApiResult::fail(RetCode::BadAccessKey, QStringLiteral("无效的access_key"));
    } else if (!request.query.hasQueryItem(QStringLiteral("cur_version"))
               || !request.query.hasQueryItem(QStringLiteral("platform"))) {
        result = ApiResult::fail(RetCode::BadRequest, QStringLiteral("参数错误：cur_version、platform"));
    }
    QJsonObject answer = Envelope::wrap(result);
    // This answer carries its content under "data", so the envelope's usual "body" is taken out.
    answer.remove(QStringLiteral("body"));
    QJsonObject data;
    // An empty data object means no update, and a refused request gets one as well. The client's
    // cur_version is logged but not compared here, so the same version is offered whatever the
    // client runs.
    if (result.code == RetCode::Ok && m_enabled) {
        const QJsonObject d = describe();
        data = QJsonObject{{QStringLiteral("version"), m_version},
                           {QStringLiteral("force_upgrade"), m_force},
                           {QStringLiteral("download_url"), d.value(QStringLiteral("download_url"))},
                           {QStringLiteral("sha256"), d.value(QStringLiteral("sha256"))}};
    }
    answer.insert(QStringLiteral("data"), data);
    m_ctx.log.add(QStringLiteral("update_check"),
                  {{QStringLiteral("cur_version"), request.query.queryItemValue(QStringLiteral("cur_version"))},
                   {QStringLiteral("offered"), !data.isEmpty()}});
    reply.sendJson(answer);
}

void UpdateService::download(const HttpRequest& request, const HttpReply& reply)
{
    const qint64 size = archive().size();
    // A HEAD request gets the full size without a body, and a Range header on it is ignored.
    if (request.method == "HEAD") {
        reply.sendHead(200, "application/zip", size, {{"Accept-Ranges", "bytes"}});
        return;
    }
    const QString range = QString::fromLatin1(request.header("range")).trimmed();
    if (range.isEmpty()) {
        reply.sendHead(200, "application/zip", size, {{"Accept-Ranges", "bytes"}});
        stream(reply, 0, size);
        return;
    }
    // Takes one range with a start. A list of ranges or a suffix such as "bytes=-500" does not
    // match, leaves from at -1 and ends in the 416 below.
    static const QRegularExpression re(QStringLiteral("^bytes=(\\d+)-(\\d*)$"));
    const auto m = re.match(range);
    const qint64 from = m.hasMatch() ? m.captured(1).toLongLong() : -1;
    qint64 to = m.hasMatch() && !m.captured(2).isEmpty() ? m.captured(2).toLongLong() : size - 1;
    // An end beyond the archive is cut back. For 1000 bytes, "bytes=200-" and "bytes=200-5000"
    // both give 200 to 999.
    to = qMin(to, size - 1);
    if (from < 0 || from >= size || to < from) {
        reply.send(416, "text/plain", "range not satisfiable",
                   {{"Content-Range", "bytes */" + QByteArray::number(size)}});
        return;
    }
    const QByteArray contentRange = "bytes " + QByteArray::number(from) + '-' + QByteArray::number(to) + '/'
        + QByteArray::number(size);
    // Both ends are inclusive, hence the + 1: 200 to 999 is 800 bytes.
    reply.sendHead(206, "application/zip", to - from + 1,
                   {{"Accept-Ranges", "bytes"}, {"Content-Range", contentRange}});
    stream(reply, from, to - from + 1);
}

// Sends only body bytes, so the head with the matching length must have gone out before.
void UpdateService::stream(const HttpReply& reply, qint64 from, qint64 length)
{
    if (!reply.alive())
        return;
    if (m_rate <= 0) {
        if (reply.alive())
            reply.socket()->write(archive().mid(from, length));
        return;
    }
    // Ten slices a second keep a progress bar moving smoothly.
    const qint64 slice = qMax<qint64>(1, m_rate / 10);
    // As a child of the socket, the timer goes away with the connection. The slice is at least 1
    // byte, so a rate below 10 still makes progress.
    auto* timer = new QTimer(reply.socket());
    // Shared because the position must outlive this call and carry over from tick to tick.
    auto offset = std::make_shared<qint64>(from);
    const qint64 end = from + length;
    connect(timer, &QTimer::timeout, timer, [this, timer, reply, offset, end, slice]() {
        // The end is noticed one tick after the last slice: 250 bytes in slices of 100 go out as
        // 100, 100 and 50, and the fourth tick removes the timer.
        if (!reply.alive() || *offset >= end) {
            timer->deleteLater();
            return;
        }
        const qint64 n = qMin(slice, end - *offset);
        reply.socket()->write(archive().mid(*offset, n));
        *offset += n;
    });
    timer->start(100);
}
