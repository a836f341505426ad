// The anchor of the start-up, memory and idle figures: the barest Qt Widgets
// program with what the client's first frame has, one frameless 1200 x 700
// window with a Chinese label. It writes the same start-up marks as the
// client (HALVANE_STARTUP_MARKS, "quit" ends it after the first frame), so
// both are timed the same way by the bench driver.
//
//   halvane-bench-anchor

#include "core/log/startup_marks.h"
#include "first_paint_watch.h"

#include <QApplication>
#include <QLabel>
#include <QWidget>

int main(int argc, char** argv)
{
    StartupMarks::readSwitch();
    StartupMarks::mark("main");
    QApplication app(argc, argv);
    StartupMarks::mark("qt");
    QWidget window(nullptr, Qt::Window | Qt::FramelessWindowHint);
    window.setFixedSize(1200, 700);
    auto* label = new QLabel(QStringLiteral("扫码登录"), &window);
    label->move(40, 40);
    StartupMarks::mark("window");
    window.show();
    StartupMarks::mark("shown");
    FirstPaintWatch::watch(&window, 0, [] {
        StartupMarks::mark("first-paint");
        if (StartupMarks::quitAfterFirstPaint())
            QCoreApplication::exit(0);
    });
    return app.exec();
}
