#pragma once

#include <QString>

// What every figure of the bench driver is run with.
struct BenchSetup {
    // The built program folder (client, simulator, stand-ins).
    QString dist;
    // The bare window the client is compared with.
    QString anchor;
    int rounds = 5;
    // How long an idle stretch is measured.
    int idleSeconds = 60;
};
