#pragma once

#include <QPixmap>
#include <QWidget>

// A fixed-size panel on one of our pictures, scaled to fill it; its content
// goes into it as child widgets.
class PicturePanel : public QWidget {
    Q_OBJECT
public:
    // `picture` by its documented name ("images/active/sign_bg.png").
    PicturePanel(QWidget* parent, QSize size, const QString& picture);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap m_picture;
};
