#pragma once

#include <QString>

// Makes the program folder (HALVANE_DIST_DIR) the working directory, as the
// client runs; false with `error` when the stand-ins are not built there.
bool enterProgramFolder(QString* error);
