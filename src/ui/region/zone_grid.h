#pragma once

#include <QJsonObject>
#include <QScrollArea>

class QGridLayout;
class QLabel;
class RegionModel;
class ZoneCard;

// The zone cards of the selected carrier, three per row, or "暂无区服" when
// it has none. Cards are made again only when the carrier's zones change;
// delays and the selection update them in place.
class ZoneGrid : public QScrollArea {
    Q_OBJECT
public:
    static constexpr int columns = 3;
    static constexpr int cardWidth = 190;
    static constexpr int spacing = 10;

    explicit ZoneGrid(QWidget* parent);

    void refresh(const RegionModel& model);
    void applyTheme();
    const QList<ZoneCard*>& cards() const { return m_cards; }

Q_SIGNALS:
    void cardClicked(const QJsonObject& record);

private:
    void rebuild(const QList<QJsonObject>& records);
    void colorCard(ZoneCard* card) const;

    QWidget* m_content = nullptr;
    QGridLayout* m_layout = nullptr;
    QLabel* m_empty = nullptr;
    QList<ZoneCard*> m_cards;
    QStringList m_aliases;
    bool m_built = false;
};
