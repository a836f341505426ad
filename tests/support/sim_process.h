#pragma once

#include <QByteArray>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPair>
#include <QProcess>
#include <QString>
#include <QStringList>

// The built korvi-sim of the program folder, started on free loopback ports
// for one test and killed at its end. It is talked to the way the client
// does (POST with the client's headers, answers as JSON) and through its
// operator API under /sim/.
class SimProcess {
public:
    struct Http {
        int status = 0;
        QByteArray body;
        QJsonObject json;
        QNetworkReply::NetworkError error = QNetworkReply::NoError;
        QHash<QByteArray, QByteArray> headers;
    };

    SimProcess() = default;
    SimProcess(const SimProcess&) = delete;
    SimProcess& operator=(const SimProcess&) = delete;
    ~SimProcess();

    // ${HALVANE_DIST_DIR}/korvi-sim
    static QString binary();
    static bool available();

    // Starts it and waits (up to 10 s) for its ready line. It gets the
    // payload key and the invitation marker the tests' client reads (unless
    // `extraArgs` names its own), so both sides of an invitation agree.
    bool start(const QStringList& extraArgs = {});
    // The same on fixed ports: api `base`, push base + 1, echo base + 2,
    // reports base + 3 (a client's configuration can name them before it starts).
    bool startOnPorts(quint16 base, const QStringList& extraArgs = {});
    // A base with four free loopback ports in a row; 0 when none was found.
    static quint16 freePortBase();
    // SIGKILL: nothing but what its state file holds survives.
    void stop();
    // After stop(): the same program with the same arguments, so with
    // --state and fixed ports it comes back where its clients knew it.
    bool restart();
    QString readyLine() const { return m_readyLine; }

    quint16 api() const { return m_api; }
    quint16 push() const { return m_push; }
    quint16 echo() const { return m_echo; }
    quint16 reports() const { return m_reports; }
    QString apiUrl(const QString& path = QString()) const;
    QString pushUrl() const;
    QString reportsUrl(const QString& path = QString()) const;

    // An API call with uid and token as the client would send them.
    QJsonObject call(const QString& endpoint, QJsonObject body, const QString& token = QString(), qint64 uid = 0,
                     const QString& machineId = QStringLiteral("machine-a"), bool addUid = true);
    // The same call sent without waiting for its answer (owned by this
    // object until wait() or its end); wait() returns what came back.
    QNetworkReply* send(const QString& endpoint, QJsonObject body, const QString& token = QString(), qint64 uid = 0,
                        const QString& machineId = QStringLiteral("machine-a"));
    Http wait(QNetworkReply* reply) { return finish(reply); }
    Http post(const QString& url, const QByteArray& body, const QList<QPair<QByteArray, QByteArray>>& headers = {});
    Http get(const QString& url, const QList<QPair<QByteArray, QByteArray>>& headers = {});
    Http head(const QString& url);

    // The operator API: `path` is under /sim/ ("scan", "fault?path=*"); an
    // empty map on failure.
    QJsonObject admin(const QString& path, const QJsonObject& body);
    QJsonObject adminGet(const QString& path);
    QJsonObject adminDelete(const QString& path);

    // Logs a scenario user in through a scanned QR code; returns the token.
    QString qrLogin(qint64 uid, const QString& machineId = QStringLiteral("machine-a"));
    // The answer envelope's ret.code (-1 without one).
    static int code(const QJsonObject& answer);

private:
    static QStringList sharedSettings(const QStringList& extraArgs);
    bool launch(const QStringList& arguments);
    static QList<QPair<QByteArray, QByteArray>> clientHeaders(const QString& token, qint64 uid,
                                                              const QString& machineId);
    Http finish(QNetworkReply* reply);
    bool parseReadyLine();
    QString operatorUrl(const QString& path) const;

    QProcess m_process;
    QStringList m_arguments;
    QNetworkAccessManager m_network;
    QString m_readyLine;
    quint16 m_api = 0;
    quint16 m_push = 0;
    quint16 m_echo = 0;
    quint16 m_reports = 0;
};
