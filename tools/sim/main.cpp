/*
 * Runs the simulator as a console process: unreadable options end it with code 2, a server that
 * cannot start with code 1, and otherwise one ready line goes to stdout before the event loop
 * takes over.
 */
#include "sim_server.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QStringList args = QCoreApplication::arguments();
    args.removeFirst();
    QString error;
    const auto options = SimOptions::parse(args, &error);
    if (!options) {
        std::fprintf(stderr, "korvi-sim: %s\n%s", qPrintable(error), qPrintable(SimOptions::usage()));
        return 2;
    }
    if (options->helpWanted) {
        std::fputs(qPrintable(SimOptions::usage()), stdout);
        return 0;
    }
    SimServer server(*options);
    if (!server.start(&error)) {
        std::fprintf(stderr, "korvi-sim: %s\n", qPrintable(error));
        return 1;
    }
    const QByteArray line = server.readyLine() + '\n';
    std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
    // A piped stdout is buffered, so without the flush a parent process waiting for the ready line
    // could wait as long as the event loop runs.
    std::fflush(stdout);
    return app.exec();
}
