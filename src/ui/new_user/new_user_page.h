#pragma once

#include "ui/tasks/task_life.h"
#include "ui/widgets/picture_popup.h"

#include <QCoroTask>
#include <QPointer>

class FrameLink;
class QLabel;

// The new-user gift (`newUserPage`), a popup of the main frame ("newUser"):
// "免费体验卡", the amount in red with its unit, the validity period, and the
// accept button. Accepting and closing do the same (`closePop`): the stored
// gift is cleared, so the popup is shown once, and the frame hides it. The
// frame's closing of all popups leaves it open.
class NewUserPage : public PicturePopup {
    Q_OBJECT
public:
    static constexpr QSize cardSize{314, 310};

    NewUserPage(QWidget* parent, FrameLink* frame);
    // A popup on gift texts given here instead of the frame's (gallery).
    NewUserPage(QWidget* parent, FrameLink* frame, const QJsonObject& gift);

    void closePop();

private:
    void build(const QJsonObject& gift);

    QPointer<FrameLink> m_frame;
};
