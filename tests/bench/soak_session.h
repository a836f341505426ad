#pragma once

#include "net/report/report_senders.h"
#include "ui/widgets/toast_feedback.h"

#include <QList>
#include <QString>

#include <functional>
#include <memory>

class Home;
class MainWindow;
class QObject;
class QWidget;
class RootController;

namespace root_world {
class RootWorld;
}

// The logged-in client against korvi-sim as start-up wires it (reports,
// crash reports, the real message bridge and the real launch of the
// streaming-client stand-in, whose kills reach only this process's own
// children), with the steps a soak run repeats. Each step waits with the
// event loop running and says what it did not reach.
class SoakSession {
public:
    SoakSession();
    ~SoakSession();
    SoakSession(const SoakSession&) = delete;
    SoakSession& operator=(const SoakSession&) = delete;

    // Starts the simulator, opens the window and logs in by QR code.
    bool start();
    // Apply (from the home card, or through the zone page into a full
    // zone's line), the machine made ready by the simulator, the streaming
    // client started with heartbeats, the session ended from the queue panel.
    bool streamingCycle(bool throughZonePage);
    // Store, settings, then home with its zones measured.
    bool pageRound();
    // The payment popup for a coin package, then paid or closed.
    bool paymentRound(bool pay);
    // After a failed step: the machine released, own streaming clients
    // ended, popups closed, back on the home page.
    void recover();
    // Lets the requests on their way end (a quiet point between cycles).
    void settle();
    // Closes the window and winds everything down, as a process end would.
    void finish();

    QString failure() const { return m_failure; }
    // The process-wide objects whose trees the figures walk besides qApp.
    QList<QObject*> singletonRoots() const;

private:
    bool waitFor(const std::function<bool()>& condition, const QString& what, int timeoutMs);
    bool waitFor(const std::function<bool()>& condition, const QString& what);
    bool clickWhenVisible(const std::function<QWidget*()>& find, const QString& what);
    bool applyFromHomeCard();
    bool applyThroughZonePage();
    bool endFromQueuePanel();
    bool showPage(int menuIndex);
    void openWindow();

    RootController* root() const;
    Home* home() const;
    int resState() const;
    int ownStreamingClients() const;

    std::unique_ptr<root_world::RootWorld> m_world;
    std::unique_ptr<ReportSenders> m_reports;
    ToastFeedback m_toasts;
    std::unique_ptr<MainWindow> m_window;
    qint64 m_uid = 0;
    int m_heartbeats = 0;
    QString m_failure;
};
