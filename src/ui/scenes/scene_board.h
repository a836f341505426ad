#pragma once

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
class SceneZoneMap;

// The scene cards of the home page side by side, wrapping, in the scene
// list's order, with the open billing popups above them; the empty text when
// there are no scenes. Cards are kept and updated while the scene list stays
// the same, so a probe result only rewrites texts.
class SceneBoard : public QWidget {
    Q_OBJECT
public:
    static constexpr int columns = 3;
    static constexpr int gap = 16;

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
    SceneCard* makeCard();
    void syncPopups(const SceneZoneMap& scenes);
    FeePopup* makePopup();

    PictureFetcher* m_fetcher = nullptr;
    QStringList m_sceneList;
    QList<SceneCard*> m_cards;
    QHash<QString, QPointer<FeePopup>> m_popups;
    QLabel* m_empty = nullptr;
};
