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
    ~ClientProcess();

    static QString distDir();
    static QString logDir();

    QProcess& start(const QStringList& arguments = {});
    QProcess& process() { return m_process; }
    QProcessEnvironment environment() const { return m_environment; }

private:
    QProcessEnvironment m_environment;
    QProcess m_process;
};
