#pragma once

#include <QColor>
#include <QWidget>

// A plain rounded card: one fill colour (transparent draws nothing) and a
// corner radius. Content goes into it as child widgets.
class DialogCard : public QWidget {
    Q_OBJECT
public:
    DialogCard(QWidget* parent, int cornerRadius);

    void setColor(const QColor& color);
    QColor color() const { return m_color; }
    int cornerRadius() const { return m_radius; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_color = Qt::transparent;
    int m_radius = 0;
};
