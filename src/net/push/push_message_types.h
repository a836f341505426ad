#pragma once

// Push message envelope: header.cmdid is the message type; for MSG, message is
// the JSON text of an event whose type is one of MSG_EVENT_TYPE.
namespace MSG_TYPE {
inline constexpr int MSG = 100001;
} // namespace MSG_TYPE

namespace MSG_EVENT_TYPE {
inline constexpr int SHUTDOWN = 1;
inline constexpr int KICK = 2;
} // namespace MSG_EVENT_TYPE
