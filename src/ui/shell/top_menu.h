#pragma once

#include "core/codes/logout_type.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QPointer>
#include <QWidget>

#include <functional>

class ActivityEntries;
class QLabel;
class QPushButton;
class PopWindowDialog;

// What closing the window needs from the root screen.
struct TopMenuCallbacks {
    std::function<void(LogoutType type)> handleLogout;
    std::function<void(const QString& reason)> killFlow;
    std::function<void()> destroyBridge;
    // The window really closes now (after clearWindowData).
    std::function<void()> closeWindow;
};

// The client's own title bar: a 30 px strip that drags the window, with the
// minimise and close controls at its right end and, while a user is logged
// in, the entries to the check-in and the invitations beside them.
class TopMenu : public QWidget {
    Q_OBJECT
public:
    static constexpr int stripHeight = 30;

    explicit TopMenu(QWidget* parent = nullptr);
    ~TopMenu() override;

    void setCallbacks(TopMenuCallbacks callbacks);
    // The root controller's record, replaced on every rebuild.
    void setUserRecord(const QJsonObject& record);
    // The check-in and invitation entries left of the window controls.
    void setActivities(bool checkin, bool invite);
    ActivityEntries* activityEntries() const { return m_activities; }

    // Closing the window: asks first while a resource is held and ends it.
    void closeWindowFn();
    PopWindowDialog* openDialog() const;

    void applyTheme();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void placeControls();
    static QCoro::Task<void> confirmCloseOf(QPointer<TopMenu> menu, int resState, qint64 zoneId);
    QCoro::Task<void> confirmClose(int resState, qint64 zoneId);
    void reportClose(const QString& text);
    void clearWindowData();

    QPushButton* m_minimise = nullptr;
    QPushButton* m_close = nullptr;
    ActivityEntries* m_activities = nullptr;
    TopMenuCallbacks m_callbacks;
    QJsonObject m_userRecord;
    QPointer<PopWindowDialog> m_dialog;
    QPoint m_dragOffset;
    bool m_dragging = false;
};
