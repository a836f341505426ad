/*
 * Runs the client binary as a child process whose environment is the test's own, redirected to a
 * temporary home. The constructor fixes environment and working folder, start launches the binary
 * from that folder, and the destructor ends it if it still runs.
 */
#include "client_process.h"

#include <QDir>

ClientProcess::ClientProcess(const QTemporaryDir& home)
    : ClientProcess(home, distDir())
{
}

ClientProcess::ClientProcess(const QTemporaryDir& home, const QString& programFolder)
    : m_environment(QProcessEnvironment::systemEnvironment())
    , m_programFolder(programFolder)
{
    m_environment.insert(QStringLiteral("HOME"), home.path());
    // Set besides HOME, because an inherited XDG value would win over the default below HOME.
    m_environment.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
    m_environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    m_environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    m_process.setProcessEnvironment(m_environment);
    m_process.setWorkingDirectory(m_programFolder);
}

ClientProcess::~ClientProcess()
{
    // Asks first and kills after three seconds; the last wait reaps a killed child and returns at
    // once if it already ended.
    if (m_process.state() != QProcess::NotRunning) {
        m_process.terminate();
        if (!m_process.waitForFinished(3000))
            m_process.kill();
        m_process.waitForFinished(3000);
    }
}

QString ClientProcess::distDir()
{
    return qEnvironmentVariable("HALVANE_DIST_DIR");
}

QString ClientProcess::logDir()
{
    return distDir() + QStringLiteral("/Fennimar-SDK/logs");
}

QProcess& ClientProcess::start(const QStringList& arguments)
{
    m_process.start(m_programFolder + QStringLiteral("/halvane"), arguments);
    return m_process;
}
