#pragma once

#include <QCoroTask>
#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QString>

class FrameLink;
class HomePageState;
class QWidget;

// What the buttons of a scene card do: start a scene (identity, dialogs,
// apply or launch), launch the streaming client for the held zone, and open
// the end dialog. Dialogs are shown over the window of `host`.
class SceneFlowActions : public QObject {
    Q_OBJECT
public:
    SceneFlowActions(QWidget* host, FrameLink* model, HomePageState* state);

    // The main button: a fresh user record, the WeChat binding check, then the start.
    QCoro::Task<void> onMainButton(QString sceneType);
    QCoro::Task<void> startFlowFn(QJsonObject entry);
    // Through the program-wide throttle: a launch within the lock time of
    // any throttled action is dropped.
    void launchFn();
    void endFlowFn();

    // A start is running (from the main button until its last answer).
    bool isStarting() const { return m_starting; }

private:
    // Ends the running start on every way out of it.
    struct StartingGuard {
        QPointer<SceneFlowActions> actions;
        ~StartingGuard();
    };

    QCoro::Task<void> startScene(QString sceneType);
    QCoro::Task<void> applyFor(QJsonObject entry);
    // The launch step; it goes on when the page is gone, since it may already
    // have killed the running streaming client.
    static void launchStep(const QPointer<FrameLink>& model, const QJsonObject& user);

    QWidget* m_host = nullptr;
    QPointer<FrameLink> m_model;
    QPointer<HomePageState> m_state;
    bool m_starting = false;
};
