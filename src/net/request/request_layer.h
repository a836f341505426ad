#pragma once

#include "net/json/ordered_json.h"
#include "net/request/request_type.h"
#include "net/request/user_record_cache.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QObject>
#include <QString>

#include <optional>

class ClientConfig;
class QNetworkAccessManager;
class QNetworkRequest;
class RequestFeedback;

// What `send` hands back: the decoded answer or a substitute answer, or, when
// the request could not even be built (no configuration, no access key), the
// reason in setupError and no answer.
struct RequestOutcome {
    QJsonObject answer;
    QString setupError;
    bool setupFailed() const { return !setupError.isEmpty(); }
};

// Every call to the API server. Callers always get a map: a network or server
// failure becomes a substitute answer, one toast, a log line and (outside the
// quiet paths) a crash-report capture. Secrets are hidden in all of those.
class RequestLayer : public QObject {
    Q_OBJECT
public:
    static constexpr int defaultTimeoutMs = 10'000;

    static RequestLayer& shared();
    explicit RequestLayer(QObject* parent = nullptr);

    // nullptr = the process-wide configuration.
    void useConfig(ClientConfig* config);
    ClientConfig& config() const;
    // Not owned; nullptr shows nothing.
    void setFeedback(RequestFeedback* feedback);
    void setTimeout(int milliseconds);

    // POST `body` to `path` (an API path or a full URL); `type` is a RequestType.
    QCoro::Task<QJsonObject> request(QString path, QJsonObject body, int type = RequestType::withUid);
    // The same, telling a request that could not be built from a failed one.
    QCoro::Task<RequestOutcome> send(QString path, QJsonObject body, int type = RequestType::withUid);
    // Plain GET (update check): the answer when the status is 200 and ret.code 0.
    QCoro::Task<std::optional<QJsonObject>> get(QString url);

    // Transfers sent and not yet answered, failed or timed out.
    int inFlight() const { return m_inFlight; }

    static QJsonObject emptyAnswer();
    static QJsonObject networkErrorAnswer();
    static bool isNetworkErrorAnswer(const QJsonObject& answer);

private:
    struct Call {
        QString path;
        QString url;
        QJsonObject body;
        bool quiet = false;
    };
    struct Reply {
        int status = 0;
        QByteArray data;
        QString error; // set when no HTTP answer came back
    };

    QCoro::Task<Reply> transfer(QNetworkRequest request, std::optional<QByteArray> postData);
    QString transferError(int errorCode, const QString& errorText) const;

    QJsonObject onHttpStatus(const Call& call, const Reply& reply);
    QJsonObject onData(const Call& call, const QByteArray& data);
    QJsonObject onSuccess(const Call& call, const QJsonObject& answer);
    QJsonObject onRefusal(const Call& call, const QJsonObject& answer);
    QJsonObject onNetworkError(const Call& call, const QString& error);
    void logUserRecordChange(const QJsonObject& answer);

    void capture(const Call& call, const QString& lineText);
    void toast(const QString& message);
    static QString callLine(const Call& call, const QJsonValue& result);

    ClientConfig* m_config = nullptr;
    RequestFeedback* m_feedback = nullptr;
    QNetworkAccessManager* m_network = nullptr;
    int m_timeoutMs = defaultTimeoutMs;
    int m_inFlight = 0;
    UserRecordCache m_userInfo;
};

// The process-wide request layer's request and get.
QCoro::Task<QJsonObject> request(QString path, QJsonObject body, int type = RequestType::withUid);
QCoro::Task<std::optional<QJsonObject>> get(QString url);
