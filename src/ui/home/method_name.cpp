/*
 * Translates between MethodName values and their texts by searching one table in either direction,
 * so both directions agree.
 */
#include "ui/home/method_name.h"

#include <array>
#include <utility>

namespace {

// The size must match the number of entries. A missing entry would be filled with closePopup and
// an empty text, and fromText would then accept an empty string.
constexpr std::array<std::pair<MethodName, QLatin1String>, 13> names{{
    {MethodName::closePopup, QLatin1String("closePopup")},
    {MethodName::curRegion, QLatin1String("curRegion")},
    {MethodName::getUserInfo, QLatin1String("getUserInfo")},
    {MethodName::tocharge, QLatin1String("tocharge")},
    {MethodName::closeIdentity, QLatin1String("closeIdentity")},
    {MethodName::closenewuser, QLatin1String("closenewuser")},
    {MethodName::openIdentity, QLatin1String("openIdentity")},
    {MethodName::toInvitelist, QLatin1String("toInvitelist")},
    {MethodName::identity, QLatin1String("identity")},
    {MethodName::logout, QLatin1String("logout")},
    {MethodName::signIn, QLatin1String("signIn")},
    {MethodName::showInvent, QLatin1String("showInvent")},
    {MethodName::showSignIn, QLatin1String("showSignIn")},
}};

} // namespace

namespace MethodNames {

QLatin1String text(MethodName name)
{
    for (const auto& [method, spelt] : names) {
        if (method == name)
            return spelt;
    }
    return {};
}

std::optional<MethodName> fromText(QStringView text)
{
    // The match is exact and case-sensitive: "closenewuser" is found, "closeNewUser" is not.
    for (const auto& [method, spelt] : names) {
        if (text == spelt)
            return method;
    }
    return std::nullopt;
}

} // namespace MethodNames
