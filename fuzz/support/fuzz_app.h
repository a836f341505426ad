#pragma once

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>

// The Qt application a fuzz target runs in, made once per process. It is
// quiet (Qt's messages and the client's console lines go nowhere, so a run
// prints only what libFuzzer says) and keeps its files, the preference file
// among them, in a private temporary folder.
class FuzzApp {
public:
    enum class Kind {
        Core,
        Gui, // offscreen: picture decoders that need a gui application
    };

    static void start(Kind kind = Kind::Core);
    // The private folder; it lives as long as the process.
    static QString folder();
    // libFuzzer's input as bytes (a deep copy: Qt may keep it).
    static QByteArray bytes(const uint8_t* data, size_t size);
};
