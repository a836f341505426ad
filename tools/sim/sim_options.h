#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// Everything the command line can set. Ports are fixed defaults unless
// --port moves them (0 = let the system pick a free port for each server).
struct SimOptions {
    bool anyPort = false;
    quint16 apiPort = 17380;
    quint16 pushPort = 17381;
    quint16 echoPort = 17382;
    quint16 reportsPort = 17383;

    QString scenarioFile;
    QString stateFile;
    double timeScale = 1.0;
    int autoScanSeconds = -1; // <0: off
    qint64 autoScanUid = 0;   // 0: a new WeChat user scans
    QString fixedCaptcha;
    QString accessKey = QStringLiteral("halvane-dev-access");
    QString sentryKey;    // empty: generated at start
    QString cipherKey;    // empty: generated at start
    QString inviteMarker; // empty: generated at start
    int qrExpireSeconds = 120;
    qint64 downloadRate = 0;    // bytes per second, 0 = unlimited
    QString updateArchive;      // empty: a generated archive
    QString offerUpdateVersion; // non-empty: the update offer is on
    bool quiet = false;
    bool helpWanted = false; // --help / -h: print usage and stop

    // Parses arguments (without the program name) with the same option table
    // as the usage text. On failure returns nothing and writes the reason into *error.
    static std::optional<SimOptions> parse(const QStringList& arguments, QString* error);
    static QString usage();
};
