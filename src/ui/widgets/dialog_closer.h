#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <array>

class DialogFrame;

// The dialogs whose "is open" flag lives in the shared state, in the order a
// logout closes them.
enum class SharedDialog { ExchangeCode, Queue, Flow };

// Closes the flagged dialogs when the login ends. A dialog that sets one of
// the shared flags opens through here, so the logout (or a kick) can reach it:
// it clears the flag and closes the dialog, one kind after the other. A dialog
// that closes by itself clears its flag and is forgotten.
class DialogCloser : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Sets the dialog's shared flag and keeps the dialog until it closes.
    void opened(SharedDialog kind, DialogFrame* dialog);
    DialogFrame* openDialog(SharedDialog kind) const;

    // Every kind whose flag is set, in order: clear the flag, close the dialog.
    void closeOpenDialogs();

    static bool flag(SharedDialog kind);
    static QString flagName(SharedDialog kind);

private:
    static void setFlag(SharedDialog kind, bool open);
    void closeOne(SharedDialog kind);
    void forget(SharedDialog kind, const DialogFrame* dialog);

    std::array<QPointer<DialogFrame>, 3> m_dialogs;
};
