#pragma once

#include <QWidget>

class BillingChoice;
class BlurVeil;
class CarrierTabs;
class DelayLegend;
class DialogCard;
class FrameLink;
class QLabel;
class QPushButton;
class RecommendRow;
class RegionModel;
class RegionSure;
class ZoneGrid;

// The zone page, a popup of the main frame over the whole window: the scene's
// zones by carrier with their measured delays, the two recommendations, the
// billing mode and the confirmation that applies for the chosen zone.
class Region : public QWidget {
    Q_OBJECT
public:
    static constexpr QSize panelSize{640, 548};

    // Opened for the main frame's zone data (the home page's scene entry);
    // loads the user record and the scene's zones and measures them.
    Region(QWidget* parent, FrameLink* model);
    // Shows a page state that is already there (nothing is loaded); `state`
    // becomes the page's.
    Region(QWidget* parent, FrameLink* model, RegionModel* state);

    RegionModel* state() const { return m_state; }
    RegionSure* sure() const { return m_sure; }
    ZoneGrid* zoneGrid() const { return m_grid; }
    RecommendRow* recommendRow() const { return m_recommend; }
    QPushButton* remeasureButton() const { return m_remeasure; }
    QPushButton* confirmButton() const { return m_confirm; }

    void refresh();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void build();
    QWidget* buildHeader();
    QWidget* buildButtons();
    void connectParts();
    void placePanel();
    void applyTheme();
    void closePopup();

    FrameLink* m_home = nullptr;
    RegionModel* m_state = nullptr;
    RegionSure* m_sure = nullptr;
    BlurVeil* m_veil = nullptr;
    DialogCard* m_panel = nullptr;
    QPushButton* m_close = nullptr;
    QLabel* m_title = nullptr;
    DelayLegend* m_legend = nullptr;
    QLabel* m_recommendTitle = nullptr;
    RecommendRow* m_recommend = nullptr;
    QLabel* m_zonesTitle = nullptr;
    CarrierTabs* m_tabs = nullptr;
    ZoneGrid* m_grid = nullptr;
    BillingChoice* m_billing = nullptr;
    QPushButton* m_remeasure = nullptr;
    QPushButton* m_confirm = nullptr;
};
