#pragma once

#include "ui/home/method_name.h"

#include <QWidget>

class QPushButton;

// The title bar's entries to the daily check-in and the invitations, shown
// while a user is logged in. They ask the root controller for the popup, so
// the main frame's rules on what may lie over what still decide. A tap while
// a dialog or a popup holds the keyboard does nothing: it would open a page
// under what the user is looking at.
class ActivityEntries : public QWidget {
    Q_OBJECT
public:
    explicit ActivityEntries(QWidget* parent = nullptr);

    // The check-in entry follows the user configuration's switch; the
    // invitation entry is there whenever a user is logged in.
    void setShown(bool checkin, bool invite);

    void applyTheme();

Q_SIGNALS:
    // MethodName::signIn or MethodName::showInvent.
    void requested(MethodName name);

private:
    QPushButton* addEntry(const QString& text, const QString& objectName, MethodName name);
    void fitWidth();

    QPushButton* m_checkin = nullptr;
    QPushButton* m_invite = nullptr;
};
