#pragma once

#include "ui/home/method_name.h"
#include "ui/tasks/task_life.h"
#include "ui/widgets/dialog_frame.h"

#include <QCoroTask>
#include <QPointer>

class AccentButton;
class CloseCross;
class FrameLink;
class QLabel;
class QLineEdit;

// The real-name form, a popup of the main frame: the legal name and the ID
// number, checked before they are sent. Success and the close cross are
// reported to the main frame through `toMethod` ("identity", "closeIdentity");
// the frame drops the form, so typed values do not survive closing. A refusal
// keeps the form as it was for another try; while a request runs, "提交认证"
// sends nothing more.
class Identity : public DialogFrame {
    Q_OBJECT
public:
    static constexpr QSize cardSize{400, 400};

    Identity(QWidget* parent, FrameLink* model);

    // The handlers of "提交认证" and the close cross.
    void submit();
    void closeIdentity();

    QLineEdit* nameField() const { return m_name; }
    QLineEdit* idCardField() const { return m_idCard; }
    void applyTheme();

private:
    void build();
    QWidget* titleRow();
    QWidget* tipsRow();
    QLineEdit* field(const QString& hint, const QString& name);
    QCoro::Task<void> send(TaskLife life, QString name, QString idCard);
    void report(MethodName name);

    QPointer<FrameLink> m_model;
    QLabel* m_title = nullptr;
    CloseCross* m_close = nullptr;
    QLabel* m_notice = nullptr;
    QLineEdit* m_name = nullptr;
    QLineEdit* m_idCard = nullptr;
    AccentButton* m_submit = nullptr;
    QLabel* m_tipsIcon = nullptr;
    QLabel* m_tips = nullptr;
    bool m_sending = false;
};
