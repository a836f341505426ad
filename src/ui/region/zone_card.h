#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QJsonObject>
#include <QPixmap>

// One zone of the zone page, drawn by hand: a dot in the delay's class colour
// and the zone name, the queue description, the delay text, and, on a
// recommendation, its badge. The selected zone has a blue border and a check
// mark. Its accessible name carries every text it shows.
class ZoneCard : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr int cardHeight = 72;

    ZoneCard(QWidget* parent, int cardWidth);

    // A recommendation's badge in the top right corner; none when empty.
    void setBadge(const QString& text, const QColor& color);
    void setZone(const QJsonObject& record, int delay, bool selected);
    // The skin's colours, from the owner's applyTheme().
    void setColors(const QColor& background, const QColor& nameColor, const QColor& descColor);

    const QJsonObject& record() const { return m_record; }
    QString alias() const;
    bool isSelected() const { return m_selected; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void paintBadge(QPainter& painter) const;
    void describe();

    QJsonObject m_record;
    int m_delay = 0;
    bool m_selected = false;
    QString m_badge;
    QColor m_badgeColor;
    QColor m_background;
    QColor m_nameColor;
    QColor m_descColor;
    QPixmap m_check;
};
