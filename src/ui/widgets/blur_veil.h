#pragma once

#include <QImage>
#include <QWidget>

// The bottom child of an overlay layer (a widget that fills its own parent):
// shows a blurred (radius 6) picture of what lies beneath the layer, darkened
// with black at 50 %, and swallows every press so nothing below can be used.
// The picture is taken when shown, once more right after (to catch a screen
// swapped in during the same turn), and on demand. The owner sets its size.
class BlurVeil : public QWidget {
    Q_OBJECT
public:
    static constexpr qreal blurRadius = 6.0;

    explicit BlurVeil(QWidget* layer);

    // Takes a new picture: the background of the layer's parent and the
    // layer's siblings stacked below it.
    void refreshBackdrop();
    const QImage& backdrop() const { return m_backdrop; }

    // Box blur, three passes per direction: close to a Gaussian of that sigma.
    static QImage blurred(const QImage& source, qreal sigma);

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    // The part beneath the layer, at a fraction of its size.
    QImage grabBeneath() const;
    // A small blurred picture stretched to the veil's size.
    QImage stretched(const QImage& small) const;

    QImage m_beneath;
    QImage m_backdrop;
};
