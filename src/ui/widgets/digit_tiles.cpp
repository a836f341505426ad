/*
 * Shows a list of strings as a row of tiles, adding tiles when the list grows and hiding the spare
 * ones when it shrinks.
 */
#include "ui/widgets/digit_tiles.h"

#include "ui/style/surface_style.h"

#include <QHBoxLayout>
#include <QLabel>

DigitTiles::DigitTiles(QWidget* parent)
    : QWidget(parent)
    , m_row(new QHBoxLayout(this))
{
    m_row->setContentsMargins(0, 0, 0, 0);
    m_row->setSpacing(tileGap);
}

QLabel* DigitTiles::makeTile()
{
    auto* tile = new QLabel(this);
    tile->setObjectName(QStringLiteral("tile"));
    tile->setFixedSize(tileSize);
    tile->setAlignment(Qt::AlignCenter);
    tile->setStyleSheet(Style::digitTile());
    return tile;
}

void DigitTiles::setDigits(const QStringList& digits)
{
    m_digits = digits;
    while (m_tiles.size() < digits.size()) {
        QLabel* tile = makeTile();
        m_row->addWidget(tile);
        m_tiles.append(tile);
    }
    // After four digits, a list of three leaves the fourth tile hidden and empty, ready for reuse;
    // the layout gives hidden widgets no room.
    for (qsizetype i = 0; i < m_tiles.size(); ++i) {
        const bool used = i < digits.size();
        m_tiles[i]->setVisible(used);
        m_tiles[i]->setText(used ? digits[i] : QString());
    }
    setAccessibleName(digits.join(QString()));
}
