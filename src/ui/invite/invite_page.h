#pragma once

#include "ui/tasks/task_life.h"
#include "ui/widgets/picture_popup.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QPointer>

#include <optional>

class FrameLink;
class HorizontalStrip;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;

// The invitations, a popup of the main frame ("invitePage"). View "1": the
// reward ladder, the user's own code in cells with "复制", the link to the
// invite records and "使用推荐码". View "2": somebody else's code typed and
// sent with "确 定", together with a ciphertext of the user's uid, the fixed
// marker, the time and the code. Every opening starts in view "1" and loads
// afresh.
class InvitePage : public PicturePopup {
    Q_OBJECT
public:
    static constexpr QSize panelSize{443, 550};

    InvitePage(QWidget* parent, FrameLink* frame);
    // A page on a `getinvitecode` answer given already (gallery and tests):
    // nothing is loaded.
    InvitePage(QWidget* parent, FrameLink* frame, const QJsonObject& inviteAnswer);

    // "1" (my code and ladder) or "2" (enter a code).
    QString view() const;
    void setView(const QString& view);

    // invitecodeFn's use of an answer: my code, the description and the ladder.
    void showInviteCode(const QJsonObject& body);
    const QString& myCode() const { return m_myCode; }
    const QJsonObject& userRecord() const { return m_user; }

    // "复制": my code to the clipboard, and the toast.
    void copyToClipboard(const QString& text);
    // "确 定": sends the typed code with its ciphertext.
    void checkInviteCodeFn();

private:
    void build();
    QWidget* codeView();
    QWidget* entryView();
    QWidget* headRow(QWidget* parent);
    QPushButton* link(const QString& text, const QString& name, QWidget* parent);
    void getInviteList(const QJsonObject& body);
    void getInviteCodeList();
    void getUserInfoFn();
    void invitecodeFn();
    QCoro::Task<void> loadUser(TaskLife life);
    QCoro::Task<void> loadInviteCode(TaskLife life);
    // The checkinvitecode body for a typed code; empty when it cannot be encrypted.
    std::optional<QJsonObject> inviteRequest(const QString& code) const;
    QCoro::Task<void> sendInviteCode(TaskLife life, QJsonObject request);

    QPointer<FrameLink> m_frame;
    QJsonObject m_user;
    QString m_myCode;
    QString m_typedCode;
    bool m_checking = false;
    QStackedWidget* m_views = nullptr;
    HorizontalStrip* m_ladder = nullptr;
    QLabel* m_loading = nullptr;
    QLabel* m_description = nullptr;
    QWidget* m_cells = nullptr;
    QHBoxLayout* m_cellRow = nullptr;
    QLineEdit* m_field = nullptr;
};
