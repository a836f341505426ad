/*
 * Draws one time card as a picture with white text lines on top. The `valid` flag picks the object
 * name, the picture and the lines in the constructor, and nothing changes them later, so a card
 * whose data or state changes has to be built anew.
 */
#include "ui/account/held_time_card.h"

#include "core/account/time_card_texts.h"
#include "ui/account/plain_cell.h"
#include "ui/style/asset_picture.h"
#include "ui/style/style.h"

#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace {

// The cards' pictures are deep blue or deep grey in both skins, so their
// lettering is white in both.
const QColor lettering = Qt::white;

QLabel* line(QWidget* parent, const QString& text, const char* name, int pixelSize)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    label->setTextFormat(Qt::PlainText);
    label->setStyleSheet(Style::text(pixelSize, lettering));
    return label;
}

} // namespace

HeldTimeCard::HeldTimeCard(QWidget* parent, const QJsonObject& card, bool valid)
    : QWidget(parent)
{
    setObjectName(valid ? QStringLiteral("validCard") : QStringLiteral("expiredCard"));
    setFixedSize(cardSize);
    // Loaded once at the card's fixed size, so painting has only to draw it.
    m_background = Style::assetPicture(valid ? QStringLiteral("images/account/card_valid.png")
                                             : QStringLiteral("images/account/card_expired.png"),
                                       cardSize);
    auto* column = new QVBoxLayout(this);
    // The margins leave 140 by 68 pixels of the 168 by 88 for the lines.
    column->setContentsMargins(14, 10, 14, 10);
    column->setSpacing(4);
    m_name = new PlainCell(this, TimeCardTexts::name(card));
    m_name->setObjectName(QStringLiteral("cardName"));
    m_name->setStyleSheet(Style::text(15, lettering, 700));
    column->addWidget(m_name);
    if (valid) {
        column->addWidget(line(this, TimeCardTexts::leftText(card), "cardLeft", 13));
        // The stretch pushes the validity to the bottom edge, while the name and the minutes left
        // stay at the top.
        column->addStretch(1);
        column->addWidget(line(this, TimeCardTexts::periodText(card), "cardPeriod", 11));
    } else {
        column->addStretch(1);
        column->addWidget(line(this, TimeCardTexts::expiredText(), "cardExpired", 13));
    }
}

void HeldTimeCard::paintEvent(QPaintEvent* /*event*/)
{
    // Qt paints a widget before its children, so the labels appear over the picture.
    QPainter painter(this);
    painter.drawPixmap(rect(), m_background);
}
