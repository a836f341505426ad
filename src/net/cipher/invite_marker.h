#pragma once

#include <QString>

// The fixed marker of the invitation payload: 8 characters, the first and
// last "|". Its value is shared with the server, so it is a setting: the
// environment's HALVANE_INVITE_MARKER, else the value compiled in from the
// CMake cache setting of the same name. Never a literal here.
class InviteMarker {
public:
    // The configured marker; empty when none is configured.
    static QString value();
};
