#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QTemporaryDir>

// The real client binary of the program folder, started with a private home so
// that its single-instance name, preferences and data are the test's own.
class ClientProcess {
public:
    explicit ClientProcess(const QTemporaryDir& home);
    // The client of another program folder (see PrivateProgramFolder).
    ClientProcess(const QTemporaryDir& home, const QString& programFolder);
    ~ClientProcess();

    static QString distDir();
    static QString logDir();

    QProcess& start(const QStringList& arguments = {});
    QProcess& process() { return m_process; }
    QProcessEnvironment environment() const { return m_environment; }

private:
    QProcessEnvironment m_environment;
    QString m_programFolder;
    QProcess m_process;
};
