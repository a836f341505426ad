#pragma once

#include "core/flow/start_checks.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>

class FrameLink;
class RegionModel;
class QWidget;

// The zone page's confirmation (`surefn`) and what follows it: the fresh
// user record and the WeChat binding check, then real-name verification, the
// low-balance and held-elsewhere dialogs, the waiting dialog of a zone with a
// queue, and the application, which closes the page and hands the chosen
// zone to the home page.
class RegionSure : public QObject {
    Q_OBJECT
public:
    // Dialogs open over `host`'s window.
    RegionSure(QWidget* host, RegionModel* region, FrameLink* home);

    QCoro::Task<void> surefn();
    QCoro::Task<void> startFlowFn();

private:
    void act(const StartStep& step, bool shopOffered);

    QWidget* m_host = nullptr;
    QPointer<RegionModel> m_region;
    QPointer<FrameLink> m_home;
    // A second "确定" while the first still waits for the service is dropped,
    // so one confirmation applies once.
    bool m_busy = false;
};
