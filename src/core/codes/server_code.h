#pragma once

// Answer codes of the service (the envelope's ret.code) that the client acts on.
namespace ServerCode {
inline constexpr int ok = 0;
// The request carried no valid login.
inline constexpr int notLoggedIn = 3584901;
// The login was ended by the service (logged out or taken over elsewhere).
inline constexpr int loginReplaced = 3584909;
// The request layer's own code for a request that got no answer.
inline constexpr int noAnswer = -1;

// True for the two codes that mean the user is no longer logged in.
constexpr bool meansLoggedOut(long long code)
{
    return code == notLoggedIn || code == loginReplaced;
}
} // namespace ServerCode
