#pragma once

#include <QString>

// What the end-of-service confirmation says for a resource state, and whether
// confirming must end the service first.
struct EndServiceTexts {
    QString title;
    QString body;
    bool endsService = false;

    // Logging out of the main frame.
    static EndServiceTexts forLogout(int resState);
    // Closing the window; -1 (no record) needs no dialog at all.
    static EndServiceTexts forWindowClose(int resState);
};
