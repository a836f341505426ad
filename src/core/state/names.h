#pragma once

#include <QLatin1String>

// Name tables of the login and theme vocabulary: each name maps to itself, and
// code always refers to a value by its name here.
namespace LOGIN_TYPE {
inline constexpr QLatin1String QRCODE{"QRCODE"};
inline constexpr QLatin1String PHONE{"PHONE"};
} // namespace LOGIN_TYPE

namespace LOGIN_STATE {
inline constexpr QLatin1String NOT_LOGIN{"NOT_LOGIN"};
inline constexpr QLatin1String LOGIN_NOT_BIND{"LOGIN_NOT_BIND"};
inline constexpr QLatin1String LOGIN_BIND{"LOGIN_BIND"};
inline constexpr QLatin1String LOGIN_AUTH{"LOGIN_AUTH"};
inline constexpr QLatin1String LOGIN_AUTH2{"LOGIN_AUTH2"};
} // namespace LOGIN_STATE

namespace THEME_MODE {
inline constexpr QLatin1String DARK{"DARK"};
inline constexpr QLatin1String LIGHT{"LIGHT"};
} // namespace THEME_MODE
