#pragma once

#include <QCoroTask>

struct ConfigInfo;

// The start-up's preparation of stored settings, before the login check.
namespace StartupSettings {

// Opens the preference store (replacing an unusable file by a fresh one),
// drops the values that must not outlive a run, and reads the stored token.
QCoro::Task<void> checkSharedPreferences();
// The picture quality and skin of the shared state: the stored choices, else
// the configuration's second bit rate and the dark skin.
void settingInit(const ConfigInfo& config);

} // namespace StartupSettings
