// Stand-in for the streaming client: takes the session on its command line,
// talks to the client's message server and shows a small window. Switches for
// tests come from the environment so that the command line stays exact:
//   FENNIMAR_HEARTBEATS=N     stop after N heartbeats
//   FENNIMAR_CRASH_AFTER_MS=N abort after N ms
//   FENNIMAR_EXIT_AFTER_MS=N  exit after N ms with FENNIMAR_EXIT_CODE (default 0)

#include "bridge_client.h"
#include "command_line.h"
#include "session_window.h"

#include <QApplication>
#include <QTimer>

#include <cstdio>
#include <cstdlib>

#if !defined(_WIN32)
#include <cerrno>
#include <csignal>
#endif

namespace {

int envInt(const char* name, int fallback)
{
    bool ok = false;
    const int value = qEnvironmentVariable(name).toInt(&ok);
    return ok ? value : fallback;
}

bool parentAlive(qint64 pid)
{
#if defined(_WIN32)
    Q_UNUSED(pid);
    return true;
#else
    return pid <= 0 || ::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH;
#endif
}

void armTestSwitches(QObject* context)
{
    const int crashAfter = envInt("FENNIMAR_CRASH_AFTER_MS", -1);
    if (crashAfter >= 0)
        QTimer::singleShot(crashAfter, context, [] { std::abort(); });
    const int exitAfter = envInt("FENNIMAR_EXIT_AFTER_MS", -1);
    if (exitAfter >= 0) {
        const int code = envInt("FENNIMAR_EXIT_CODE", 0);
        QTimer::singleShot(exitAfter, context, [code] { QCoreApplication::exit(code); });
    }
}

// The client that started us is gone: nobody will kill us, so end on our own.
void watchParent(QObject* context, qint64 pid)
{
    auto* timer = new QTimer(context);
    QObject::connect(timer, &QTimer::timeout, context, [pid] {
        if (!parentAlive(pid))
            QCoreApplication::exit(0);
    });
    timer->start(1000);
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QStringList arguments = QApplication::arguments();
    arguments.removeFirst();
    QString error;
    const std::optional<CommandLine> line = CommandLine::parse(arguments, &error);
    if (!line) {
        std::fprintf(stderr, "Fennimar: malformed command line: %s\n%s\n", qPrintable(error),
                     qPrintable(CommandLine::usage()));
        return 2;
    }
    BridgeClient client(static_cast<quint16>(line->uiPort()), envInt("FENNIMAR_HEARTBEATS", -1));
    SessionWindow window(*line, client);
    window.show();
    armTestSwitches(&app);
    watchParent(&app, line->parentId());
    client.start();
    return QApplication::exec();
}
