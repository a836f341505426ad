#pragma once

#include "core/activity/sign_in_list.h"
#include "ui/tasks/task_life.h"
#include "ui/widgets/picture_popup.h"

#include <QCoroTask>
#include <QJsonValue>
#include <QPointer>

class FrameLink;
class HorizontalStrip;
class PictureButton;
class QLabel;
class SignInDialog;
struct SignInPrize;

// The daily check-in, a popup of the main frame ("signin"): the days of the
// activity with their prizes, which are checked in, and the check-in button.
// A check-in claims today's prize, reloads the days, asks the frame for a
// fresh user record and announces the prize in SignInDialog, whose
// "立即前往体验" closes the popup too. Each opening loads the days afresh.
class SignInPage : public PicturePopup {
    Q_OBJECT
public:
    static constexpr QSize panelSize{860, 460};

    SignInPage(QWidget* parent, FrameLink* frame);
    // A page on days given already (gallery and tests): nothing is loaded.
    SignInPage(QWidget* parent, FrameLink* frame, const SignInList& list);

    void showList(const SignInList& list);
    const SignInList& list() const { return m_list; }

    // The check-in button: claims today's prize unless checked in today.
    void signInFn();
    // The close icon (the frame's closePopupFn).
    void closePage();
    // The result dialog while it is open.
    SignInDialog* dialog() const;
    void openDialog(const SignInPrize& prize);

private:
    void build();
    QWidget* countLine();
    void refresh();
    void getSignInList();
    QCoro::Task<void> loadList(TaskLife life);
    QCoro::Task<void> claim(TaskLife life, QJsonValue prizeId);

    QPointer<FrameLink> m_frame;
    SignInList m_list;
    bool m_claiming = false;
    QLabel* m_count = nullptr;
    QLabel* m_description = nullptr;
    HorizontalStrip* m_days = nullptr;
    QLabel* m_empty = nullptr;
    PictureButton* m_button = nullptr;
    QPointer<SignInDialog> m_dialog;
};
