#pragma once

#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QProcess>
#include <QString>
#include <QStringList>

// The real korvi-sim of the program folder, started on free loopback ports
// for one test and killed at its end.
class SimServerProcess {
public:
    SimServerProcess() = default;
    SimServerProcess(const SimServerProcess&) = delete;
    SimServerProcess& operator=(const SimServerProcess&) = delete;
    ~SimServerProcess();

    // ${HALVANE_DIST_DIR}/korvi-sim
    static QString binary();
    static bool available();

    // Starts it and waits (up to 10 s) for its KORVI_SIM_READY line.
    bool start(const QStringList& extraArgs = {});
    void stop();

    quint16 api() const { return m_api; }
    quint16 push() const { return m_push; }
    quint16 echo() const { return m_echo; }
    quint16 reports() const { return m_reports; }
    QString apiUrl(const QString& path = QString()) const;
    QString pushUrl() const;
    QString reportsUrl(const QString& path = QString()) const;

    // The operator API under /sim/ (JSON in, JSON out); an empty map on failure.
    QJsonObject adminGet(const QString& path);
    QJsonObject adminPost(const QString& path, const QJsonObject& body);
    QJsonObject adminDelete(const QString& path);

private:
    QJsonObject finish(class QNetworkReply* reply);
    bool parseReadyLine(const QByteArray& line);

    QProcess m_process;
    QNetworkAccessManager m_network;
    quint16 m_api = 0;
    quint16 m_push = 0;
    quint16 m_echo = 0;
    quint16 m_reports = 0;
};
