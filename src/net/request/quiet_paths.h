#pragma once

#include <QString>
#include <QStringList>

// Paths polled or called so often (or carrying user input) that their
// successful calls are not traced and their failures are not crash-reported.
// The test is on the path exactly as the caller passed it.
class QuietPaths {
public:
    static const QStringList& all();
    static bool contains(const QString& path);
};
