#pragma once

#include <QList>
#include <QStringList>
#include <QWidget>

class QHBoxLayout;
class QLabel;

// A row of small boxes with one digit each, in the tiles' fixed green with a
// black digit, as the queue position and the use time are shown.
class DigitTiles : public QWidget {
    Q_OBJECT
public:
    static constexpr QSize tileSize{18, 24};
    static constexpr int tileGap = 3;

    explicit DigitTiles(QWidget* parent);

    // One tile per entry; the accessible name reads the digits as one number.
    void setDigits(const QStringList& digits);
    QStringList digits() const { return m_digits; }

private:
    QLabel* makeTile();

    QHBoxLayout* m_row = nullptr;
    QList<QLabel*> m_tiles;
    QStringList m_digits;
};
