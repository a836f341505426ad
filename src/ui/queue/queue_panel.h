#pragma once

#include "core/flow/queue_panel.h"

#include <QJsonObject>
#include <QPointer>
#include <QWidget>

class AccentButton;
class DigitTiles;
class ElidedLabel;
class FrameLink;
class PlainButton;
class QLabel;
class QueueLauncher;

// The status panel of the left column while the user holds a resource: the
// queue position while queued (4), the assigned machine (6) and the use time
// while in use (2), with the buttons to cancel or end and to reconnect. Any
// other state leaves an empty area of the same size. It follows the main
// frame's user record and launches the streaming client by itself when the
// machine becomes ready.
class QueuePanel : public QWidget {
    Q_OBJECT
public:
    static constexpr QSize panelSize{244, 118};

    QueuePanel(QWidget* parent, FrameLink* model);

    // The buttons' handlers.
    void launchAgain();
    void endFlowFn();

    QueueLauncher* launcher() const { return m_launcher; }
    void applyTheme();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void build();
    QWidget* titleRow();
    QWidget* positionRow();
    QWidget* useTimeRow();
    QWidget* buttonRow();
    void onModelChanged();
    void refresh();
    QLabel* caption(const QString& text, QWidget* parent);

    QPointer<FrameLink> m_model;
    QueueLauncher* m_launcher = nullptr;
    QueuePanelRules::View m_view;
    ElidedLabel* m_title = nullptr;
    PlainButton* m_cancelQueue = nullptr;
    QWidget* m_positionRow = nullptr;
    DigitTiles* m_positionTiles = nullptr;
    QWidget* m_useTimeRow = nullptr;
    DigitTiles* m_hourTiles = nullptr;
    DigitTiles* m_minuteTiles = nullptr;
    QWidget* m_buttonRow = nullptr;
    PlainButton* m_logout = nullptr;
    AccentButton* m_reconnect = nullptr;
    QList<QLabel*> m_captions;
};
