#include "core/log/crash_report.h"
#include "core/log/local_logger.h"
#include "core/log/startup_marks.h"
#include "net/crash/crash_reporter.h"
#include "net/json/hidden_fields.h"
#include "net/report/report_senders.h"
#include "net/request/request_layer.h"
#include "platform/single_instance.h"
#include "stream/dll_message.h"
#include "stream/flow_launcher.h"
#include "ui/flow/wechat_bind_util.h"
#include "ui/shell/main_window.h"
#include "ui/shell/my_home_page.h"
#include "ui/shell/root_controller.h"
#include "ui/shell/update_flow.h"
#include "ui/widgets/global_toast.h"
#include "ui/widgets/toast_feedback.h"

#include "first_paint_watch.h"

#include <QApplication>
#include <QDir>
#include <QFont>

namespace {

void useProgramFolder()
{
    // Every relative path of the product is taken from the program folder.
    QDir::setCurrent(QCoreApplication::applicationDirPath());
}

void useApplicationFont()
{
    QFont font(QStringLiteral("Microsoft YaHei"));
    // Without an explicit CJK SC family, fontconfig may pick Japanese glyph forms.
    font.setFamilies({QStringLiteral("Microsoft YaHei"), QStringLiteral("Noto Sans CJK SC")});
    QApplication::setFont(font);
}

// Crash reports leave without secrets, and the layers below the network
// reach the client through the core's crash-report sink.
void installCrashReporter()
{
    CrashReporter& reporter = CrashReporter::instance();
    reporter.setScrubber(&HiddenFields::hideSecretsInText);
    CrashReport::setSink(&reporter);
}

RootServices rootServices(MainWindow& window)
{
    RootServices services;
    services.killFlow = [](const QString& reason) { killFlow(reason); };
    services.launchFlow = [](const QJsonObject& body) {
        launchFlow(body, [](const QString& message) { GlobalToast::showErrorToast(message); });
    };
    services.initBridge = [] { DllMessage::instance().init(); };
    services.checkAndBind = [&window](QJsonObject record) { return WechatBindUtil::checkAndBind(&window, record); };
    window.homePage()->updateFlow()->provide(services);
    return services;
}

} // namespace

int main(int argc, char** argv)
{
    StartupMarks::readSwitch();
    StartupMarks::mark("main");
    QApplication app(argc, argv);
    StartupMarks::mark("qt");
    QApplication::setOrganizationName(QStringLiteral("Halvane"));
    QApplication::setApplicationName(QStringLiteral("halvane"));
    QApplication::setApplicationVersion(QStringLiteral(HALVANE_VERSION));

    SingleInstance guard(QStringLiteral("app_id_b"));
    if (!guard.claim(QApplication::arguments()))
        return 0;

    StartupMarks::mark("instance");
    useProgramFolder();
    LocalLogger::init();
    StartupMarks::mark("log");
    useApplicationFont();
    StartupMarks::mark("fonts");

    ToastFeedback toasts;
    RequestLayer::shared().setFeedback(&toasts);
    installReportSenders();
    installCrashReporter();
    // Before the window exists, so a crash while it is built is reported.
    CrashReporter::instance().init(CrashReporter::configuredDsn(), QApplication::applicationVersion(), 1.0);
    StartupMarks::mark("services");

    MainWindow window;
    QObject::connect(&guard, &SingleInstance::secondLaunch, &window, &MainWindow::onSecondWindow);
    window.homePage()->setServices(rootServices(window), [] { DllMessage::instance().fmDestroyServer(); });
    StartupMarks::mark("window");
    window.present();
    StartupMarks::mark("shown");
    // The first frame does not need the start-up sequence (preferences,
    // credential store, configuration, the first requests): it starts once
    // the frame is on screen, its steps in their usual order.
    FirstPaintWatch::watch(&window, StartupMarks::enabled() ? 0 : FirstPaintWatch::defaultGraceMs, [&window] {
        StartupMarks::mark("first-paint");
        if (StartupMarks::quitAfterFirstPaint()) {
            QCoreApplication::exit(0);
            return;
        }
        window.homePage()->controller()->start();
    });
    return app.exec();
}
