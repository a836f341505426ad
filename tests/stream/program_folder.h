#pragma once

#include <QString>

class QTemporaryDir;

// Makes the program folder (HALVANE_DIST_DIR) the working directory, as the
// client runs; false with `error` when the stand-ins are not built there.
bool enterProgramFolder(QString* error);

// Points the preference store at a fresh file inside `dir`.
void usePrivatePreferences(const QTemporaryDir& dir);
