#pragma once

#include <QJsonObject>
#include <QTimer>
#include <QWidget>

class BannerCarousel;
class FrameLink;
class HomePageState;
class PictureFetcher;
class QScrollArea;
class SceneBoard;
class SceneFlowActions;

// The first page of the main frame: the banner carousel and one card per
// scene with the zone the page chose for it, its billing mode and the buttons
// of the user's state in it.
class HomePage : public QWidget {
    Q_OBJECT
public:
    HomePage(QWidget* parent, FrameLink* model);
    // A page on a state that is filled already (gallery and tests): no loading.
    HomePage(QWidget* parent, FrameLink* model, HomePageState* state);

    HomePageState* state() const { return m_state; }
    SceneFlowActions* actions() const { return m_actions; }
    BannerCarousel* carousel() const { return m_carousel; }
    SceneBoard* board() const { return m_board; }

    // The zone page applied for this scene entry (the main frame's "curRegion").
    void setCurRegion(const QJsonValue& zoneRecord);
    // Asks the main frame for the zone page with this scene entry.
    void openRegion(const QString& sceneType);

private:
    void build();
    void connectModel();
    void connectBoard();
    void subscribeTap();
    void onModelChanged();
    void scheduleRender();
    void renderSceneList();
    void applyTheme();

    FrameLink* m_model = nullptr;
    HomePageState* m_state = nullptr;
    PictureFetcher* m_fetcher = nullptr;
    SceneFlowActions* m_actions = nullptr;
    QScrollArea* m_scroll = nullptr;
    BannerCarousel* m_carousel = nullptr;
    SceneBoard* m_board = nullptr;
    // Changes within one turn of the event loop lead to one card rebuild.
    QTimer m_render;
};
