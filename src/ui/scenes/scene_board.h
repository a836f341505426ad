#pragma once

#include "core/flow/scene_zone_map.h"

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

class FeePopup;
class PictureFetcher;
class QLabel;
class SceneCard;

// The scene cards of the home page side by side, wrapping, in the scene
// list's order, with the open billing popups above them; the empty text when
// there are no scenes. Cards are kept and updated while the scene list stays
// the same, so a probe result only rewrites texts. A new list's cards are made
// a few per turn of the event loop, so twenty scenes never hold it up.
class SceneBoard : public QWidget {
    Q_OBJECT
public:
    static constexpr int columns = 3;
    static constexpr int gap = 16;
    static constexpr int cardsPerTurn = 1;

    SceneBoard(QWidget* parent, PictureFetcher* fetcher);

    void render(const SceneZoneMap& scenes, const QJsonObject& user, const QString& emptyText);
    QList<SceneCard*> cards() const;
    SceneCard* card(const QString& sceneType) const;
    FeePopup* feePopup(const QString& sceneType) const;

Q_SIGNALS:
    void openRegionClicked(const QString& sceneType);
    void billingRowClicked(const QString& sceneType);
    void feeToggleClicked(const QString& sceneType);
    void mainClicked(const QString& sceneType);
    void cancelClicked(const QString& sceneType);
    void feeOptionChosen(const QString& sceneType, const QString& useType);
    void feeHoverChanged(bool hover);

private:
    void rebuildCards(const QStringList& sceneList);
    void makeSomeCards();
    void showLatest();
    SceneCard* makeCard();
    void syncPopups(const SceneZoneMap& scenes);
    FeePopup* makePopup();

    PictureFetcher* m_fetcher = nullptr;
    QStringList m_sceneList;
    // What the last render asked for; cards made later are drawn from it.
    SceneZoneMap m_scenes;
    QJsonObject m_user;
    QString m_emptyText;
    int m_makeRound = 0;
    QList<SceneCard*> m_cards;
    QHash<QString, QPointer<FeePopup>> m_popups;
    QLabel* m_empty = nullptr;
};
