/*
 * Reads the invitation marker on each call, letting a non-empty environment variable override the
 * compiled-in value.
 */
#include "net/cipher/invite_marker.h"

#ifndef HALVANE_INVITE_MARKER
#define HALVANE_INVITE_MARKER ""
#endif

QString InviteMarker::value()
{
    const QString fromEnvironment = qEnvironmentVariable("HALVANE_INVITE_MARKER");
    return fromEnvironment.isEmpty() ? QString::fromUtf8(HALVANE_INVITE_MARKER) : fromEnvironment;
}
