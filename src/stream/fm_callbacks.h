#pragma once

// The callbacks handed to the native message library. It calls them from a
// thread of its own: each copies what it was given and queues the work onto
// the bridge's (UI) thread, so the native caller never waits and no bridge
// state is touched off that thread.

void fmConnected();
void fmDisconnected();
// The text is copied before returning: it is valid only during the call.
void fmRecvFmMsg(const char* text);
// The library's own log lines are not kept.
void onRecvFmLogMsg(const char* text);
