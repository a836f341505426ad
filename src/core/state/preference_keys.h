#pragma once

#include <QLatin1String>

// Every key of the preference store, spelt once. Call sites name a key here,
// never by a text of their own.
namespace PrefKey {
inline constexpr QLatin1String machine_id{"machine_id"};
inline constexpr QLatin1String uid{"uid"};
inline constexpr QLatin1String token{"token"};
inline constexpr QLatin1String isAutoLogin{"isAutoLogin"};
inline constexpr QLatin1String themeMode{"themeMode"};
inline constexpr QLatin1String qualitys{"qualitys"};
inline constexpr QLatin1String curZore{"curZore"};
inline constexpr QLatin1String userphone{"userphone"};
inline constexpr QLatin1String flow_id{"flow_id"};
inline constexpr QLatin1String net_type{"net_type"};
inline constexpr QLatin1String show_shop{"show_shop"};
inline constexpr QLatin1String uprotocol{"uprotocol"};
inline constexpr QLatin1String pprotocol{"pprotocol"};
inline constexpr QLatin1String bprotocol{"bprotocol"};
inline constexpr QLatin1String new_user_ctivity{"new_user_ctivity"};
inline constexpr QLatin1String fmListenPort{"fmListenPort"};
inline constexpr QLatin1String fMServerhandle{"fMServerhandle"};
// Names the token's entry in the credential store (see PreferenceStore).
inline constexpr QLatin1String credential_id{"credential_id"};
} // namespace PrefKey
