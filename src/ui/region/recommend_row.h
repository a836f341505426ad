#pragma once

#include <QJsonObject>
#include <QWidget>

class QLabel;
class RegionModel;
class ZoneCard;

// "推荐区服": "推荐区服计算中..." until a result counts, then the
// lowest-delay zone ("最低延迟") and the shortest-queue zone ("智能排队")
// side by side.
class RecommendRow : public QWidget {
    Q_OBJECT
public:
    static constexpr int cardWidth = 291;

    explicit RecommendRow(QWidget* parent);

    void refresh(const RegionModel& model);
    void applyTheme();
    ZoneCard* lowestDelayCard() const { return m_lowest; }
    ZoneCard* shortestQueueCard() const { return m_shortest; }

Q_SIGNALS:
    void cardClicked(const QJsonObject& record);

private:
    QLabel* m_computing = nullptr;
    ZoneCard* m_lowest = nullptr;
    ZoneCard* m_shortest = nullptr;
};
