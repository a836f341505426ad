#pragma once

#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QStringList>

// Starts the built korvi-sim on free ports and talks to it the way the
// client does: POST with the six headers, answers as JSON.
class SimProcess {
public:
    struct Http {
        int status = 0;
        QByteArray body;
        QJsonObject json;
        QNetworkReply::NetworkError error = QNetworkReply::NoError;
        QHash<QByteArray, QByteArray> headers;
    };

    ~SimProcess();

    bool start(const QStringList &extraArgs = {});
    void stop();   // SIGKILL: nothing but the state file survives
    QString readyLine() const { return m_readyLine; }
    quint16 api() const { return m_api; }
    quint16 push() const { return m_push; }
    quint16 echo() const { return m_echo; }
    quint16 reports() const { return m_reports; }
    QString apiUrl(const QString &path) const;

    // An API call; uid and token as the client would send them.
    QJsonObject call(const QString &endpoint, QJsonObject body, const QString &token = QString(), qint64 uid = 0,
                     const QString &machineId = QStringLiteral("machine-a"), bool addUid = true);
    Http post(const QString &url, const QByteArray &body, const QList<QPair<QByteArray, QByteArray>> &headers = {});
    Http get(const QString &url, const QList<QPair<QByteArray, QByteArray>> &headers = {});
    Http head(const QString &url);
    QJsonObject admin(const QString &path, const QJsonObject &body);   // POST /sim/...
    QJsonObject adminGet(const QString &path);

    // Logs a scenario user in through a scanned QR code; returns the token.
    QString qrLogin(qint64 uid, const QString &machineId = QStringLiteral("machine-a"));
    static int code(const QJsonObject &answer);

private:
    Http finish(QNetworkReply *reply);
    QProcess m_process;
    QNetworkAccessManager m_net;
    QString m_readyLine;
    quint16 m_api = 0, m_push = 0, m_echo = 0, m_reports = 0;
};
