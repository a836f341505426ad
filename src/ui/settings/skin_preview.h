#pragma once

#include <QAbstractButton>
#include <QPixmap>

// One skin's preview picture, chosen by a tap, Space or Enter. The chosen
// one (checked) has an accent frame and the tick badge in its bottom-left
// corner; the other a white frame and no badge.
class SkinPreview : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr QSize previewSize{152, 90};
    static constexpr int cornerRadius = 10;

    // `picture`: the documented asset name ("images/theme_light.png").
    SkinPreview(QWidget* parent, const QString& picture, const QString& accessibleName);

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void paintBadge(QPainter& painter) const;

    QPixmap m_picture;
    QPixmap m_tick;
};
