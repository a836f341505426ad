#pragma once

#include <QWidget>

// A tier's ribbon: its text on a small band, tilted a little (−3.6°) as if
// pinned over the card. Readers get the text as the accessible name.
class TiltedRibbon : public QWidget {
    Q_OBJECT
public:
    static constexpr qreal angle = -3.6;

    TiltedRibbon(QWidget* parent, const QString& text);

    const QString& text() const { return m_text; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_text;
};
