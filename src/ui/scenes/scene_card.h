#pragma once

#include <QJsonObject>
#include <QPixmap>
#include <QString>
#include <QWidget>

class PictureFetcher;
class QLabel;
class QPushButton;

// One scene card of the home page, drawn from its scene entry: head with icon,
// name and tags; the zone row with the chosen zone and its delay; the billing
// row with mode and minutes; the cancel and main buttons of the state; the
// highlight and badge of a held machine. It decides nothing: clicks go out as
// signals with the scene type.
class SceneCard : public QWidget {
    Q_OBJECT
public:
    static constexpr int cardWidth = 281;
    static constexpr int cardHeight = 220;
    // Where the billing popup hangs, in card coordinates.
    static QPoint feePopupAnchor();

    SceneCard(QWidget* parent, PictureFetcher* fetcher);

    // The entry's texts and state; `user` is the page's user record (use time).
    void setEntry(const QJsonObject& entry, const QJsonObject& user);
    QString sceneType() const { return m_sceneType; }
    const QJsonObject& entry() const { return m_entry; }

Q_SIGNALS:
    void openRegionClicked(const QString& sceneType);
    void billingRowClicked(const QString& sceneType);
    void feeToggleClicked(const QString& sceneType);
    void mainClicked(const QString& sceneType);
    void cancelClicked(const QString& sceneType);
    void feeHoverChanged(bool hover);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void build();
    void buildHead();
    void buildZoneRow();
    void buildBillingRow();
    void buildButtons();
    void applyTheme();
    void refreshHead();
    void refreshRows();
    void refreshButtons();
    void refreshBadge(const QJsonObject& user);
    void styleMainButton();
    void fetchIcon();

    PictureFetcher* m_fetcher = nullptr;
    QJsonObject m_entry;
    QString m_sceneType;
    qint64 m_state = 0;
    QString m_iconUrl;

    QLabel* m_icon = nullptr;
    QLabel* m_name = nullptr;
    QLabel* m_tags = nullptr;
    QLabel* m_badge = nullptr;
    QPushButton* m_zoneRow = nullptr;
    QLabel* m_zoneLabel = nullptr;
    QLabel* m_zoneName = nullptr;
    QLabel* m_delay = nullptr;
    QLabel* m_selRegion = nullptr;
    QPushButton* m_billingRow = nullptr;
    QLabel* m_billingLabel = nullptr;
    QLabel* m_chip = nullptr;
    QLabel* m_minutes = nullptr;
    QLabel* m_minutesUnit = nullptr;
    QPushButton* m_feeToggle = nullptr;
    QPushButton* m_cancel = nullptr;
    QPushButton* m_main = nullptr;
};
