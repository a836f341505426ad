#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

class QLocalServer;
class QLocalSocket;

// Keeps one running client per user under a text identifier. A later launch
// hands its arguments to the running one and is told to exit.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    explicit SingleInstance(QString identifier, QObject* parent = nullptr);
    ~SingleInstance() override;

    // True when this process is now the running instance. False when another
    // instance took the arguments (this process should exit with code 0).
    bool claim(const QStringList& arguments);

    QString serverName() const { return m_serverName; }

Q_SIGNALS:
    void secondLaunch(const QStringList& arguments);

private:
    // True when a running instance accepted the connection and so took the launch.
    bool handOver(const QStringList& arguments) const;
    // The lock file that lets launches claim the name one after the other.
    QString claimLockPath() const;
    bool listen();
    void readLaunches();
    void readLaunch(QLocalSocket* socket);

    QString m_serverName;
    QLocalServer* m_server = nullptr;
};
