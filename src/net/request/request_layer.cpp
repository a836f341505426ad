/*
 * Sends API calls and sorts their answers. request wraps send, which waits for the configuration,
 * adds the identity headers and leaves the HTTP work to transfer. The result goes to
 * onNetworkError, onHttpStatus or onData, and onData tells success, logged-out and refusal apart
 * by ret.code. The caller of request gets a JSON object in each case: the server's answer, an
 * empty body or one marked network_error. get shares transfer but sends no identity headers, shows
 * no toast and gives nullopt for whatever is not an OK answer.
 */
#include "net/request/request_layer.h"

#include "core/codes/server_code.h"
#include "core/config/client_config.h"
#include "core/log/log.h"
#include "core/record/record_read.h"
#include "core/state/preference_keys.h"
#include "core/state/preference_store.h"
#include "net/crash/crash_reporter.h"
#include "net/json/hidden_fields.h"
#include "net/request/quiet_paths.h"
#include "net/request/request_feedback.h"

#include <QCoreApplication>
#include <QCoroNetworkReply>
#include <QDebug>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>

namespace {

// Has to be in QuietPaths as well, since onSuccess compares with it only for quiet calls.
const QString userInfoPath = QStringLiteral("/v1/korvi/client/getuserinfo");
const QString networkErrorToast = QStringLiteral("网络异常");
const QString requestErrorToast = QStringLiteral("请求错误");
const QString captureType = QStringLiteral("RequestException");

// The answer as it came: its JSON when it decodes, else its text.
QJsonValue rawResult(const QByteArray& data)
{
    const QJsonDocument doc = QJsonDocument::fromJson(data);
    if (doc.isObject())
        return doc.object();
    if (doc.isArray())
        return doc.array();
    return QString::fromUtf8(data);
}

} // namespace

RequestLayer& RequestLayer::shared()
{
    // Owned by the application object, which must therefore exist before the first call.
    static RequestLayer* layer = new RequestLayer(QCoreApplication::instance());
    return *layer;
}

RequestLayer::RequestLayer(QObject* parent)
    : QObject(parent)
    , m_network(new QNetworkAccessManager(this))
{
}

void RequestLayer::useConfig(ClientConfig* config)
{
    m_config = config;
}

ClientConfig& RequestLayer::config() const
{
    return m_config ? *m_config : ClientConfig::shared();
}

void RequestLayer::setFeedback(RequestFeedback* feedback)
{
    m_feedback = feedback;
}

void RequestLayer::setTimeout(int milliseconds)
{
    m_timeoutMs = milliseconds;
}

// The body is present but empty, so a caller can look into it without a check; there is no ret.
QJsonObject RequestLayer::emptyAnswer()
{
    return QJsonObject{{QStringLiteral("body"), QJsonObject{}}};
}

QJsonObject RequestLayer::networkErrorAnswer()
{
    return QJsonObject{{QStringLiteral("body"), QJsonObject{{QStringLiteral("network_error"), 1}}}};
}

// An answer without a body, or without the mark in it, falls back to 0 and is not a network error.
bool RequestLayer::isNetworkErrorAnswer(const QJsonObject& answer)
{
    return readInt(answer.value(QStringLiteral("body")).toObject(), QStringLiteral("network_error"), 0) == 1;
}

QCoro::Task<QJsonObject> RequestLayer::request(QString path, QJsonObject body, int type)
{
    const RequestOutcome outcome = co_await send(std::move(path), std::move(body), type);
    // Only setup failures are logged here. The handlers that send calls have already logged the
    // other failures, and a line here would repeat them.
    if (outcome.setupFailed()) {
        Log::error(QStringLiteral("request err ") + outcome.setupError);
        co_return emptyAnswer();
    }
    co_return outcome.answer;
}

QCoro::Task<RequestOutcome> RequestLayer::send(QString path, QJsonObject body, int type)
{
    QPointer<RequestLayer> self(this);
    const std::optional<ConfigInfo> configInfo = co_await config().getConfigInfo();
    // The layer went away during the wait: the caller gets the network error answer, but nothing
    // is logged or shown.
    if (!self)
        co_return RequestOutcome{networkErrorAnswer(), {}};
    if (!configInfo)
        co_return RequestOutcome{{}, QStringLiteral("no client configuration: ") + config().lastError()};
    // Checked first because toString on a value that is not text gives an empty string, and the
    // call would go out with an empty Accesskey header.
    if (!configInfo->access_key.isString())
        co_return RequestOutcome{{}, QStringLiteral("access_key of the configuration is not text")};

    Call call;
    call.path = path;
    // A path containing "http" is used as the full address; otherwise "/a" with server_url "S"
    // becomes "S/a".
    call.url = path.contains(QLatin1String("http")) ? path : configInfo->server_url + path;
    call.quiet = QuietPaths::contains(path);

    const PreferenceStore& prefs = PreferenceStore::instance();
    const qint64 uid = prefs.integer(PrefKey::uid, 0);
    // Replaces a uid the caller may have put in. withoutUid affects only the body; the Uid header
    // is sent either way, with 0 when no user is stored.
    if (type != RequestType::withoutUid)
        body.insert(QStringLiteral("uid"), uid);
    // Copied after the uid went in, so the log line shows the parameters that were really sent.
    call.body = body;

    QNetworkRequest http{QUrl(call.url)};
    http.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    http.setRawHeader("Authorization", prefs.text(PrefKey::token).toUtf8());
    http.setRawHeader("Version", QCoreApplication::applicationVersion().toUtf8());
    http.setRawHeader("Machineid", prefs.text(PrefKey::machine_id).toUtf8());
    http.setRawHeader("Accesskey", configInfo->access_key.toString().toUtf8());
    http.setRawHeader("Uid", QByteArray::number(uid));
    http.setRawHeader("Platform", "window");

    const QByteArray data = QJsonDocument(body).toJson(QJsonDocument::Compact);
    const Reply reply = co_await transfer(http, data);
    if (!self)
        co_return RequestOutcome{networkErrorAnswer(), {}};
    if (!reply.error.isEmpty())
        co_return RequestOutcome{onNetworkError(call, reply.error), {}};
    // Reached only when an HTTP answer came. Any status but 200 is a failure, 201 and 204
    // included.
    if (reply.status != 200)
        co_return RequestOutcome{onHttpStatus(call, reply), {}};
    co_return RequestOutcome{onData(call, reply.data), {}};
}

// Sends a POST when postData is set, even if it is empty, and a GET otherwise. The outcome is
// either a status with its data or status 0 with an error text.
QCoro::Task<RequestLayer::Reply> RequestLayer::transfer(QNetworkRequest request, std::optional<QByteArray> postData)
{
    request.setTransferTimeout(m_timeoutMs);
    // The reply is a child of this layer's client: it dies with the layer.
    QNetworkReply* reply = postData ? m_network->post(request, *postData) : m_network->get(request);
    QPointer<RequestLayer> self(this);
    ++m_inFlight;
    co_await reply;
    Reply out;
    // The reply went with the layer, so neither it nor a member may be touched; the caller makes
    // its own check before it uses the empty result.
    if (!self)
        co_return out;
    --m_inFlight;
    reply->deleteLater();
    // Without an HTTP answer the attribute is missing and toInt gives 0. The status is tested
    // instead of reply->error(), because Qt sets that for a 404 too, whose body is still wanted
    // for the log.
    out.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (out.status == 0) {
        out.error = transferError(reply->error(), reply->errorString());
        co_return out;
    }
    out.data = reply->readAll();
    co_return out;
}

// With a limit of 5000 a cancelled transfer reads "time-out: no answer within 5000 ms"; an error
// without text falls back to its number.
QString RequestLayer::transferError(int errorCode, const QString& errorText) const
{
    // A transfer time-out surfaces as a cancelled operation.
    if (errorCode == QNetworkReply::OperationCanceledError)
        return QStringLiteral("time-out: no answer within %1 ms").arg(m_timeoutMs);
    return errorText.isEmpty() ? QStringLiteral("network error %1").arg(errorCode) : errorText;
}

// Logs and captures the failure but shows no toast, and returns the empty answer, so
// isNetworkErrorAnswer is false for it.
QJsonObject RequestLayer::onHttpStatus(const Call& call, const Reply& reply)
{
    const QString line = callLine(call, rawResult(reply.data));
    Log::error(line);
    capture(call, line);
    return emptyAnswer();
}

QJsonObject RequestLayer::onData(const Call& call, const QByteArray& data)
{
    QJsonParseError parseError{};
    const QJsonDocument doc = QJsonDocument::fromJson(data, &parseError);
    // A 200 answer that cannot be parsed is handled as a network error, toast and mark included.
    if (parseError.error != QJsonParseError::NoError)
        return onNetworkError(call, QStringLiteral("answer is not JSON: ") + parseError.errorString());
    const QJsonObject answer = doc.object();
    // The first 200 bytes are enough to recognise the answer and keep the log line short.
    if (!doc.isObject() || !answer.value(QStringLiteral("ret")).isObject())
        return onNetworkError(call, QStringLiteral("answer has no ret object: ") + QString::fromUtf8(data.left(200)));

    const QJsonObject ret = answer.value(QStringLiteral("ret")).toObject();
    // Without a code key this stays empty, which equals no code, so the answer ends in onRefusal.
    const std::optional<qint64> code = hasKey(ret, QStringLiteral("code"))
        ? std::optional<qint64>(readInt(ret, QStringLiteral("code"), ServerCode::noAnswer))
        : std::nullopt;
    if (code == ServerCode::ok)
        return onSuccess(call, answer);
    // The answer goes back whole, without toast or crash report, so the caller has to read
    // ret.code to notice the logged-out state.
    if (code && ServerCode::meansLoggedOut(*code)) {
        Log::info(callLine(call, answer));
        return answer;
    }
    return onRefusal(call, answer);
}

// Quiet calls leave no trace line; the user information call can still log through
// logUserRecordChange.
QJsonObject RequestLayer::onSuccess(const Call& call, const QJsonObject& answer)
{
    if (!call.quiet)
        Log::trace(callLine(call, answer));
    else if (call.path == userInfoPath)
        logUserRecordChange(answer);
    return answer;
}

void RequestLayer::logUserRecordChange(const QJsonObject& answer)
{
    const QJsonObject record = answer.value(QStringLiteral("body")).toObject();
    // replace takes the new record in and its result decides: on false nothing is logged, which
    // keeps repeated calls from filling the log.
    if (!m_userInfo.replace(record))
        return;
    const QJsonValue requestId = answer.value(QStringLiteral("ret")).toObject().value(QStringLiteral("request_id"));
    Log::info(HiddenFields::hideSecrets(UserRecordCache::changeLine(requestId, record)).toText());
}

QJsonObject RequestLayer::onRefusal(const Call& call, const QJsonObject& answer)
{
    const QJsonValue msg = answer.value(QStringLiteral("ret")).toObject().value(QStringLiteral("msg"));
    // Shows the server's own text if there is one, else the general request error.
    toast(msg.isString() && !msg.toString().isEmpty() ? msg.toString() : requestErrorToast);
    const QString line = callLine(call, answer);
    Log::error(line);
    capture(call, line);
    // The server's answer stops here: the caller sees an empty body and cannot tell the refusal's
    // code.
    return emptyAnswer();
}

// Shared by failed transfers and unreadable answers. The toast appears for quiet calls too; only
// the crash report depends on call.quiet.
QJsonObject RequestLayer::onNetworkError(const Call& call, const QString& error)
{
    const QString line = callLine(call, error);
    Log::error(line);
    toast(networkErrorToast);
    capture(call, line);
    return networkErrorAnswer();
}

void RequestLayer::capture(const Call& call, const QString& lineText)
{
    if (!call.quiet)
        CrashReporter::instance().captureException(captureType, lineText);
}

void RequestLayer::toast(const QString& message)
{
    // Without an installed feedback the message is dropped, while the log line is still written.
    if (m_feedback)
        m_feedback->showError(message);
}

// Builds the text for both the log and the crash reporter. hideSecrets runs over the finished
// line, so it covers the parameters as well as the result.
QString RequestLayer::callLine(const Call& call, const QJsonValue& result)
{
    const OrderedJson line{
        {QStringLiteral("requesturl"), call.url},
        {QStringLiteral("params"), call.body},
        {QStringLiteral("result"), result},
    };
    return HiddenFields::hideSecrets(line).toText();
}

QCoro::Task<std::optional<QJsonObject>> RequestLayer::get(QString url)
{
    QPointer<RequestLayer> self(this);
    const std::optional<ConfigInfo> configInfo = co_await config().getConfigInfo();
    if (!self)
        co_return std::nullopt;
    if (!configInfo) {
        Log::error(QStringLiteral("get err no client configuration: ") + config().lastError());
        co_return std::nullopt;
    }
    if (!url.contains(QLatin1String("http")))
        url = configInfo->server_url + url;

    const Reply reply = co_await transfer(QNetworkRequest{QUrl(url)}, std::nullopt);
    if (!self)
        co_return std::nullopt;
    // A failed transfer leaves only debug output and a status other than 200 leaves nothing, so
    // the caller learns no reason from nullopt.
    if (!reply.error.isEmpty()) {
        qDebug().noquote() << QStringLiteral("get请求错误：") + reply.error;
        co_return std::nullopt;
    }
    if (reply.status != 200)
        co_return std::nullopt;
    const QJsonDocument doc = QJsonDocument::fromJson(reply.data);
    if (!doc.isObject()) {
        Log::error(QStringLiteral("get err answer is not a JSON object: ") + url);
        co_return std::nullopt;
    }
    const QJsonObject answer = doc.object();
    const QJsonObject ret = answer.value(QStringLiteral("ret")).toObject();
    // A missing ret or code reads as noAnswer, so such an answer is dropped like one with a
    // failing code.
    if (readInt(ret, QStringLiteral("code"), ServerCode::noAnswer) != ServerCode::ok)
        co_return std::nullopt;
    co_return answer;
}

// Shorthand for callers that use the shared layer; the arguments are moved on, as the layer's
// coroutine keeps its own copies.
QCoro::Task<QJsonObject> request(QString path, QJsonObject body, int type)
{
    return RequestLayer::shared().request(std::move(path), std::move(body), type);
}

QCoro::Task<std::optional<QJsonObject>> get(QString url)
{
    return RequestLayer::shared().get(std::move(url));
}
