#pragma once

#include <QLatin1String>
#include <QStringView>

#include <optional>

// The names handed to `toMethod`: pages and popups ask the main frame, and
// the main frame asks the root controller, through these.
enum class MethodName {
    // Acted on by the main frame.
    closePopup,
    curRegion,
    getUserInfo, // the main frame passes it on to the root controller
    tocharge,
    closeIdentity,
    closenewuser,
    openIdentity,
    toInvitelist,
    identity,
    logout,
    // Acted on by the root controller only.
    signIn,
    showInvent,
    showSignIn,
};

// The one table between the names and their texts.
namespace MethodNames {

QLatin1String text(MethodName name);
// Empty for a text that names no method.
std::optional<MethodName> fromText(QStringView text);

} // namespace MethodNames
