#pragma once

#include <QString>

class CrashReportSink;

// Lets the layers below the network reach the crash-report client without
// depending on it: they report here, start-up installs the client. Nothing
// here fails its caller.
class CrashReport {
public:
    static void message(const QString& message, const QString& level = QStringLiteral("info"));

    // Installs the crash-report client (not owned); nullptr switches crash reports off.
    static void setSink(CrashReportSink* sink);
};
