#pragma once

#include <QLatin1String>

// The event bus's names, spelt once: the topics messages are published under,
// and the names handlers subscribe with (one handler per name).
namespace BusTopic {
// A decoded push frame (a PushEvent).
inline constexpr QLatin1String wsMsg{"WsMsg"};
// A message code of the streaming client.
inline constexpr QLatin1String fmMsg{"FMMsg"};
// A tap anywhere in the window.
inline constexpr QLatin1String tap{"tap"};
} // namespace BusTopic

namespace BusHandler {
// The main frame's push handler.
inline constexpr QLatin1String ws{"WS"};
// The main frame's streaming-client handler.
inline constexpr QLatin1String fm{"FM"};
// The root's heartbeat watch.
inline constexpr QLatin1String mfm{"MFM"};
// The home page's handler of taps.
inline constexpr QLatin1String tap{"tap"};
} // namespace BusHandler
