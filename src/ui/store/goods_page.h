#pragma once

#include "ui/store/goods_card_look.h"
#include "ui/tasks/task_life.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QPixmap>
#include <QWidget>

class FrameLink;
class GoodsGrid;
class GoodsPageState;
class GoodsTabs;
class QLabel;
class QScrollArea;

// The store page of the main frame: coin packages and time cards on two tabs,
// the tip of the coin tab, and the purchase that checks the WeChat binding
// and the real-name state before the payment popup opens. It reloads its
// catalogue when a newer record shows a charge.
class GoodsPage : public QWidget {
    Q_OBJECT
public:
    static constexpr int emptyBandHeight = 176;

    // Loads the catalogue and the user record.
    GoodsPage(QWidget* parent, FrameLink* frame);
    // Shows a state that is filled already (gallery and tests): nothing is loaded.
    GoodsPage(QWidget* parent, FrameLink* frame, GoodsPageState* state);

    GoodsPageState* state() const { return m_state; }
    GoodsTabs* tabs() const { return m_tabs; }
    GoodsGrid* coinGrid() const { return m_coinGrid; }
    GoodsGrid* timeGrid() const { return m_timeGrid; }
    QLabel* emptyLabel() const { return m_empty; }
    QLabel* tipText() const { return m_tipText; }

    // A card's purchase: a fresh record, the binding check, then toRecharge.
    void buy(const QJsonObject& item);
    // The reminder for a user without real-name verification, else the payment popup.
    void toRecharge(const QJsonObject& item);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void build();
    QWidget* buildTip();
    void renderCards();
    void refresh();
    void applyTheme();
    QCoro::Task<void> purchase(TaskLife life, QJsonObject item);

    FrameLink* m_frame = nullptr;
    GoodsPageState* m_state = nullptr;
    GoodsTabs* m_tabs = nullptr;
    QWidget* m_tip = nullptr;
    QLabel* m_tipText = nullptr;
    QScrollArea* m_scroll = nullptr;
    GoodsGrid* m_coinGrid = nullptr;
    GoodsGrid* m_timeGrid = nullptr;
    QLabel* m_empty = nullptr;
    GoodsCardLook m_look;
    QPixmap m_background;
    // One purchase at a time: a second click while one runs does nothing.
    bool m_buying = false;
};
