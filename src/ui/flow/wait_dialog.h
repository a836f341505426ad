#pragma once

#include "ui/widgets/dialog_frame.h"

#include <QJsonObject>

#include <functional>

class AccentButton;
class ElidedLabel;
class PlainButton;
class QLabel;

// Asks before joining a zone's queue: the zone with its carrier and measured
// delay, the connection notice, and the place the user would take ("您当前
// 排队第" the zone's `queue_no` + 1 "位"). "取消" closes; "立即进入" calls
// `onConfirm` (which applies for the resource) and closes.
class WaitDialog : public DialogFrame {
    Q_OBJECT
public:
    static constexpr QSize cardSize{400, 236};

    // Shows the dialog over the window of `host`; it closes itself.
    static WaitDialog* open(QWidget* host, const QJsonObject& zone, const QString& notice,
                            std::function<void()> onConfirm);

    WaitDialog(QWidget* window, const QJsonObject& zone, const QString& notice, std::function<void()> onConfirm);

    // The buttons' handlers.
    void confirm();
    void cancel();
    void applyTheme();

private:
    void build(const QString& notice);
    QWidget* zoneRow();
    QWidget* positionRow();
    QWidget* buttonRow();

    QJsonObject m_zone;
    std::function<void()> m_onConfirm;
    QLabel* m_title = nullptr;
    QLabel* m_zoneCaption = nullptr;
    QLabel* m_dot = nullptr;
    ElidedLabel* m_zoneName = nullptr;
    QLabel* m_delay = nullptr;
    ElidedLabel* m_notice = nullptr;
    QLabel* m_positionBefore = nullptr;
    QLabel* m_position = nullptr;
    QLabel* m_positionAfter = nullptr;
    PlainButton* m_cancel = nullptr;
    AccentButton* m_confirm = nullptr;
};
