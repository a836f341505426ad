#pragma once

#include "core/login/protocol_urls.h"
#include "core/settings/rename_draft.h"
#include "ui/tasks/task_life.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QPointer>
#include <QWidget>

class AboutBlock;
class AccentButton;
class BasisSet;
class BingWechatDialog;
class FrameLink;
class PlainButton;
class QLabel;
class QLineEdit;
class QScrollArea;

// The settings page of the main frame: rename, WeChat binding for an account
// without one, the picture quality and skin (BasisSet), the version and the
// protocols, and logout. It is made afresh on every visit, so an unsaved
// edit is lost on leaving and the record, version and addresses are read
// again.
class SetPage : public QWidget {
    Q_OBJECT
public:
    static constexpr QSize nameFieldSize{280, 44};

    SetPage(QWidget* parent, FrameLink* frame);
    ~SetPage() override;

    // "保存": checks the length, then sends the trimmed name.
    void renameFn();
    // "取消": the saved name back in the field.
    void cancelRename();
    // "绑定微信": fetches a binding code and shows it; no second fetch while one runs.
    void getWxQrcodeFn();
    // "u" opens the user agreement, anything else the privacy policy.
    void toProtocol(const QString& kind);
    // "退出登录": the main frame asks for confirmation.
    void logoutFn();

    // The page's own record: its fetch's answer, or a binding's record.
    void useOwnRecord(const QJsonObject& record);
    const QJsonObject& userRecord() const { return m_userRecord; }
    const RenameDraft& draft() const { return m_draft; }
    bool bindingBusy() const { return m_bindingBusy; }
    QLineEdit* nameField() const { return m_nameField; }
    BasisSet* basisSet() const { return m_basisSet; }
    AboutBlock* aboutBlock() const { return m_about; }
    BingWechatDialog* bindDialog() const;

private:
    void build();
    QWidget* basicInfo(QWidget* parent);
    QWidget* nameRow(QWidget* parent);
    QWidget* bindingRow(QWidget* parent);
    QLabel* rowLabel(const QString& text, QWidget* parent);
    void connectFrame();
    void initState();
    QCoro::Task<void> getUserInfoFn(TaskLife life);
    QCoro::Task<void> rename(TaskLife life, QString name);
    QCoro::Task<void> fetchBindingCode(TaskLife life);
    void showBindingDialog(const QString& qrBase64);
    void onFrameRecord();
    void onNameEdited(const QString& text);
    void refresh();
    void applyTheme();

    QPointer<FrameLink> m_frame;
    QJsonObject m_userRecord;
    RenameDraft m_draft;
    ProtocolUrls m_urls;
    bool m_renaming = false;
    bool m_bindingBusy = false;
    QPointer<BingWechatDialog> m_bindDialog;

    QScrollArea* m_scroll = nullptr;
    QLabel* m_heading = nullptr;
    QList<QLabel*> m_labels;
    QLineEdit* m_nameField = nullptr;
    QWidget* m_saveRow = nullptr;
    AccentButton* m_save = nullptr;
    PlainButton* m_cancel = nullptr;
    QWidget* m_bindingRow = nullptr;
    AccentButton* m_bind = nullptr;
    BasisSet* m_basisSet = nullptr;
    AboutBlock* m_about = nullptr;
    PlainButton* m_logout = nullptr;
};
