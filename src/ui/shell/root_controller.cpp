#include "ui/shell/root_controller.h"

#include "core/config/client_config.h"
#include "core/log/log.h"
#include "core/state/event_bus.h"
#include "core/state/global_notify.h"
#include "core/state/global_state.h"
#include "core/state/names.h"
#include "core/state/preference_store.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonObject>
#include <QPointer>

namespace {

const QString fallbackBitRate = QStringLiteral("4500000-2");

// Every press anywhere in the window is published as "tap" before it reaches the screens.
class TapPublisher : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Counted at the window, which sees each press once; widgets may see it
        // several times as it propagates to their parents.
        if (event->type() == QEvent::MouseButtonPress && watched->isWindowType())
            EventBus::instance().publish(QStringLiteral("tap"), QStringLiteral("0"));
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

RootController::RootController(QObject* parent)
    : QObject(parent)
{
    publishTaps();
}

void RootController::start()
{
    initData();
}

void RootController::publishTaps()
{
    QCoreApplication::instance()->installEventFilter(new TapPublisher(this));
}

QCoro::Task<void> RootController::initData()
{
    QPointer<RootController> self(this);
    Log::info(QString(), {.isFlowReport = true, .flowCode = codeEvent(QStringLiteral("OPENAPP"))});
    co_await checkSharedPreferences();
    if (!self)
        co_return;
    const std::optional<ConfigInfo> config = co_await ClientConfig::shared().getConfigInfo();
    if (!self)
        co_return;
    if (!config) {
        Log::error(QStringLiteral("initData err ") + ClientConfig::shared().lastError());
        co_return;
    }
    settingInit(*config);
    GlobalState::init();
    GlobalState::initflowID();
    m_startupFinished = true;
    Q_EMIT startupStepsDone();
}

QCoro::Task<void> RootController::checkSharedPreferences()
{
    QPointer<RootController> self(this);
    PreferenceStore& prefs = PreferenceStore::instance();
    if (!prefs.open()) {
        const QString path = prefs.filePath();
        Log::info(QStringLiteral("【checkSharedPreferences】 error: ") + QStringLiteral("cannot open ") + path);
        if (QFile::exists(path)) {
            if (QFile::remove(path))
                Log::info(QStringLiteral("文件已删除: ") + path);
            else
                Log::error(QStringLiteral("删除文件时出错: ") + QStringLiteral("cannot remove ") + path);
        } else {
            Log::info(QStringLiteral("文件不存在: ") + path);
        }
        prefs.close();
        prefs.open();
    }
    prefs.remove(QStringLiteral("curZore"));
    prefs.remove(QStringLiteral("userphone"));
    co_await prefs.loadSecrets();
    if (!self)
        co_return;
}

void RootController::settingInit(const ConfigInfo& config)
{
    GlobalNotify& shared = GlobalNotify::instance();
    const PreferenceStore& prefs = PreferenceStore::instance();
    const QString storedQuality = prefs.text(QStringLiteral("qualitys"));
    const QString storedMode = prefs.text(QStringLiteral("themeMode"));
    const QString mode = storedMode.isEmpty() ? QString(THEME_MODE::DARK) : storedMode;
    QString quality = storedQuality;
    if (quality.isEmpty())
        quality = config.bit_rate.at(1).toObject().value(QStringLiteral("value")).toString();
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
