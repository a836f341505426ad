#pragma once

#include "timed_application.h"

#include <QJsonObject>
#include <QList>
#include <QString>

class QWidget;

// One screen of the main frame opened in this process while a watch notes
// the event loop's turns: the home page (every zone probed, the carousel),
// the store (its items) or the account page (a page of history rows). The
// most work this program delivered between two turns is its figure; the
// machine's own delays are not in it. An idle stretch after the load then
// gives this process's processor time beside a bare anchor window's.
class PageBench {
public:
    enum class Screen { Home, Store, Account };

    struct Round {
        bool loaded = false;
        double mostWorkMs = 0;
        double longestHoldMs = 0;
        QList<TimedApplication::Delivery> mostWork;
        qint64 residentGrowth = 0;
        double idlePercent = -1;
        double anchorIdlePercent = -1;
    };

    PageBench(TimedApplication& app, QJsonObject userRecord, QString anchorProgram);

    // Opens the screen, waits until it has loaded and settled, then stays
    // idle for `idleSeconds` (none when 0).
    Round open(Screen screen, int idleSeconds);
    // The longest hold of the loop over a bare window with one label: what
    // the machine alone keeps this process waiting.
    static double anchorHoldMs();

private:
    QWidget* makeScreen(Screen screen, QWidget* window, class HomeModel* model) const;
    static bool loaded(Screen screen, QWidget* page);
    void measureIdle(Round& round, int idleSeconds) const;

    TimedApplication& m_app;
    QJsonObject m_userRecord;
    QString m_anchorProgram;
};
