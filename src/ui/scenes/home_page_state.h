#pragma once

#include "core/flow/scene_zone_map.h"
#include "ui/tasks/task_life.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QObject>
#include <QString>

#include <optional>

// The home page's state that is not drawing: its own copy of the user record,
// the scene map with the zone chosen per scene, the show-shop flag, the empty
// text and the billing popups. It loads scenes and zones in order, starts one
// latency probe per zone at once and lets the probe results choose each
// scene's zone. Every change asks for one deferred card rebuild.
class HomePageState : public QObject {
    Q_OBJECT
public:
    // `frameRecord` is the record the main frame gave the page.
    explicit HomePageState(QJsonObject frameRecord, QObject* parent = nullptr);

    static QString emptyListText() { return QStringLiteral("暂无数据，请联系管理员!!!"); }

    // Loads the user record, the scenes and the zones (not awaited).
    void start();
    // The service answered the main frame again: scenes or zones that it
    // failed to give are asked for once more (not awaited), so a held
    // machine's card comes back after an outage.
    void loadAgainIfFailed();

    const QJsonObject& userRecord() const { return m_userRecord; }
    const QJsonObject& frameRecord() const { return m_frameRecord; }
    const SceneZoneMap& scenes() const { return m_scenes; }
    bool showShop() const { return m_showShop; }
    QString emptyText() const { return m_emptyText; }
    bool feeHover() const { return m_feeHover; }

    // The main frame rebuilt the page with a new record: it becomes the page's
    // own. The same record again is taken only to undo a local change.
    void setFrameRecord(const QJsonObject& record);
    // The page's own get_user_info; a user record answer becomes the page's
    // record. Gives the answer when it is a user record.
    QCoro::Task<std::optional<QJsonObject>> getUserInfoFn();
    // The release answered with this state.
    void setReleasedState(const QJsonValue& state);

    // The zone page applied for this scene entry.
    void setCurRegion(const QJsonObject& zoneRecord);
    // The card applies for its zone: probes no longer move it.
    void pinScene(const QString& sceneType) { m_scenes.pinScene(sceneType); }
    void closeFeePop(const QString& sceneType);
    void toggleFee(const QString& sceneType);
    void chooseUseType(const QString& sceneType, const QString& useType);
    void setFeeHover(bool hover) { m_feeHover = hover; }
    // The event bus's "tap": a press outside the billing rows closes every popup.
    void onTap();

    // For the gallery and tests: a loaded state without any request.
    void showLoaded(const QJsonArray& sceneList, const QJsonObject& zorelistBody, bool showShop);
    // A probe result, as the probe reports it.
    void onProbeResult(const QJsonObject& zone, int delay);

Q_SIGNALS:
    // The cards must be rebuilt from the scene map (deferred by the page).
    void renderRequested();

private:
    // Whether scenes and zones came: a failed call answers without the list.
    enum class Load { running, loaded, failed };

    QCoro::Task<void> initData(TaskLife life);
    QCoro::Task<void> getBizscenelistFn(TaskLife life, QJsonObject record);
    QCoro::Task<void> getZoneListFn(TaskLife life, QJsonObject record);
    void speedTest(const HomeProbeTarget& target);
    void loadScenes(const QJsonArray& list, const QJsonObject& record);
    void useZoneList(const QJsonObject& zorelistBody, qint64 heldZone, bool probe);

    SceneZoneMap m_scenes;
    QJsonObject m_userRecord;
    QJsonObject m_frameRecord;
    bool m_showShop = true;
    QString m_emptyText;
    bool m_feeHover = false;
    // The page's record holds a state the main frame's record did not give.
    bool m_localState = false;
    Load m_load = Load::running;
};
