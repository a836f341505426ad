#pragma once

#include <QCoroTask>
#include <QObject>

class DialogFrame;

// Awaits a dialog until it finished or went away without finishing (deleted
// with its window). Awaiting `finished` alone would leave the waiting
// coroutine suspended for good when the dialog is deleted first.
class DialogWait : public QObject {
    Q_OBJECT
public:
    static QCoro::Task<void> untilClosed(DialogFrame* dialog);

Q_SIGNALS:
    void over();

private:
    explicit DialogWait(DialogFrame* dialog);
};
