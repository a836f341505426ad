#pragma once

// How a request treats the stored user id.
namespace RequestType {
// The stored user id goes into the body as "uid" (replacing the caller's).
inline constexpr int withUid = 0;
// The caller's body goes out as it is.
inline constexpr int withoutUid = 1;
} // namespace RequestType
