/*
 * Brings the stored preferences into use at start-up: one step opens the store and clears it of
 * per-run values, the other turns the stored choices into the shared bit rate and skin.
 * settingInit reads the same store instance without opening it, so checkSharedPreferences has to
 * come first.
 */
#include "ui/shell/startup_settings.h"

#include "core/config/client_config.h"
#include "core/log/log.h"
#include "core/state/global_notify.h"
#include "core/state/names.h"
#include "core/state/preference_keys.h"
#include "core/state/preference_store.h"

#include <QFile>
#include <QJsonArray>

namespace StartupSettings {

namespace {

const QString fallbackBitRate = QStringLiteral("4500000-2");

// An unusable store is replaced by a fresh one rather than stopping the client.
void replaceUnusableStore(PreferenceStore& prefs)
{
    const QString path = prefs.filePath();
    Log::info(QStringLiteral("【checkSharedPreferences】 error: ") + QStringLiteral("cannot open ") + path);
    // A missing file is only logged. The close and reopen below run on each branch, so the store
    // gets a new open whether the file was removed, could not be removed or was never there.
    if (QFile::exists(path)) {
        if (prefs.deleteFile())
            Log::info(QStringLiteral("文件已删除: ") + path);
        else
            Log::error(QStringLiteral("删除文件时出错: ") + QStringLiteral("cannot remove ") + path);
    } else {
        Log::info(QStringLiteral("文件不存在: ") + path);
    }
    prefs.close();
    prefs.open();
}

} // namespace

QCoro::Task<void> checkSharedPreferences()
{
    PreferenceStore& prefs = PreferenceStore::instance();
    if (!prefs.open())
        replaceUnusableStore(prefs);
    prefs.remove(PrefKey::curZore);
    prefs.remove(PrefKey::userphone);
    // Awaited, so a caller that awaits this function goes on only after the secrets have been
    // read.
    co_await prefs.loadSecrets();
}

void settingInit(const ConfigInfo& config)
{
    GlobalNotify& shared = GlobalNotify::instance();
    const PreferenceStore& prefs = PreferenceStore::instance();
    const QString storedQuality = prefs.text(PrefKey::qualitys);
    const QString storedMode = prefs.text(PrefKey::themeMode);
    const QString mode = storedMode.isEmpty() ? QString(THEME_MODE::DARK) : storedMode;
    // An empty string counts as no choice. The configuration is consulted only then; a stored
    // quality is used as it is, without checking that the configuration still lists it.
    QString quality = storedQuality;
    if (quality.isEmpty())
        quality = config.bit_rate.at(1).toObject().value(QStringLiteral("value")).toString();
    // A list with fewer than two entries, or a second one without a text `value`, also ends here:
    // Qt's JSON reads give an undefined value and then an empty string instead of failing.
    if (quality.isEmpty()) {
        Log::error(QStringLiteral("settingInit err ") + QStringLiteral("no bit_rate entry at index 1"));
        shared.setThemeMode(THEME_MODE::DARK);
        shared.setBitRate(fallbackBitRate);
        return;
    }
    Log::info(QStringLiteral("settingInit ") + storedMode + QStringLiteral(" --- ") + storedQuality
              + QStringLiteral(" cur setting quality=") + quality + QStringLiteral(", themeMode=") + mode);
    shared.setBitRate(quality);
    shared.setThemeMode(mode);
}

} // namespace StartupSettings
