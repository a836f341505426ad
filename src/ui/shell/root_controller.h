#pragma once

#include <QCoroTask>
#include <QObject>

struct ConfigInfo;

// The state of the home screen, alive for the whole run: runs the start-up
// sequence and owns the login (the login steps arrive with the login window).
class RootController : public QObject {
    Q_OBJECT
public:
    explicit RootController(QObject* parent = nullptr);

    // Starts the start-up sequence without waiting for it.
    void start();

    // Done when the start-up steps that are awaited have run.
    bool startupFinished() const { return m_startupFinished; }

Q_SIGNALS:
    void startupStepsDone();

private:
    QCoro::Task<void> initData();
    QCoro::Task<void> checkSharedPreferences();
    void settingInit(const ConfigInfo& config);
    void publishTaps();

    bool m_startupFinished = false;
};
