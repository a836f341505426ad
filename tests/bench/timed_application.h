#pragma once

#include <QApplication>
#include <QEvent>
#include <QList>
#include <QString>

// An application that times every event the loop delivers in the processor
// time of its thread, so a benchmark can tell the work this program did
// between two turns of a watch from the time the machine kept it waiting
// (other programs running, its own waits), and say what that work was.
class TimedApplication : public QApplication {
public:
    struct Delivery {
        double ms = 0;
        QString what;
    };

    TimedApplication(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;

    void clear();
    // A watch's turn came: what was delivered since its last turn was one
    // hold of the loop by this program.
    void turnCame();
    // The most work between two turns since the last clear, and what it was
    // made of (deliveries of 0.2 ms and more).
    double mostWorkMs() const { return m_mostWorkMs; }
    QList<Delivery> mostWork() const { return m_mostWork; }

private:
    void note(double ms, const char* className, const QString& name, QEvent::Type type);

    QList<Delivery> m_work;
    double m_workMs = 0;
    QList<Delivery> m_mostWork;
    double m_mostWorkMs = 0;
    int m_depth = 0;
};
