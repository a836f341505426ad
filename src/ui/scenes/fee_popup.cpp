/*
 * Lists the billing modes of one scene as a column of buttons on a rounded panel. setOptions()
 * throws away the old buttons, has makeOption() build one for each charge entry and fits the
 * height to their number. A click goes out as optionChosen with the scene type and the mode, and
 * hoverChanged tells whether the pointer is over the popup.
 */
#include "ui/scenes/fee_popup.h"

#include "core/flow/scene_card_text.h"
#include "core/record/record_read.h"
#include "core/state/global_notify.h"
#include "ui/scenes/billing_chip.h"
#include "ui/style/button_style.h"
#include "ui/style/style.h"
#include "ui/style/style_colors.h"
#include "ui/style/surface_style.h"

#include <QHBoxLayout>
#include <QJsonObject>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int margin = 6;
constexpr int radius = 10;

QLabel* optionLabel(QWidget* parent, const QString& text, const QString& style, int pixels)
{
    auto* label = new QLabel(text, parent);
    QFont font;
    font.setPixelSize(pixels);
    label->setFont(font);
    label->setStyleSheet(style);
    return label;
}

} // namespace

FeePopup::FeePopup(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("feePopup"));
    setAccessibleName(QStringLiteral("计费方式选项"));
    setFixedWidth(popupWidth);
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(margin, margin, margin, margin);
    m_layout->setSpacing(4);
}

void FeePopup::setOptions(const QString& sceneType, const QJsonArray& chargeList, const QString& useType)
{
    m_sceneType = sceneType;
    // Deleting a layout item does not delete its widget, so both are deleted here; takeAt()
    // returns null once the layout is empty.
    while (QLayoutItem* item = m_layout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    for (const QJsonValue& value : chargeList) {
        const QJsonObject option = value.toObject();
        m_layout->addWidget(makeOption(option, readText(option, QStringLiteral("useType")) == useType));
    }
    // Each option takes optionHeight plus a spacing of 4, less the spacing after the last, plus
    // both margins: two options give 2 * optionHeight + 16. The 4 repeats setSpacing(4) and must
    // change with it.
    setFixedHeight(int(chargeList.size()) * (optionHeight + 4) - 4 + 2 * margin);
}

QPushButton* FeePopup::makeOption(const QJsonObject& option, bool selected)
{
    // The button's colours are fixed when it is made and last until the next setOptions(), whereas
    // paintEvent() reads the theme at each repaint.
    const Theme& theme = GlobalNotify::instance().theme();
    const QString type = readText(option, QStringLiteral("useType"));
    const QString desc = readText(option, QStringLiteral("desc"));
    auto* button = new QPushButton(this);
    button->setObjectName(QStringLiteral("feeOption"));
    button->setProperty("useType", type);
    button->setProperty("selected", selected);
    button->setCursor(Qt::PointingHandCursor);
    button->setFixedHeight(optionHeight);
    const QColor fill = Style::themed(selected ? theme.home.selfee : theme.home.nosel, StyleColors::night);
    button->setStyleSheet(Style::fillButton(fill, 6));
    const QString modeText = SceneCardText::billingModeText(type);
    const QString minutesText = SceneCardText::minutesAvailableText(desc);
    // The button has no text of its own, its labels carry it, so the name has to be set.
    button->setAccessibleName(modeText + QLatin1Char(' ') + minutesText);
    auto* row = new QHBoxLayout(button);
    row->setContentsMargins(10, 0, 10, 0);
    row->setSpacing(8);
    QLabel* chipLabel = optionLabel(button, modeText, BillingChip::styleSheet(type), 11);
    chipLabel->setFixedHeight(18);
    row->addWidget(chipLabel);
    row->addWidget(optionLabel(button, minutesText, Style::textColor(Style::themed(theme.home.text, Qt::white)), 13));
    row->addStretch(1);
    // type is copied into the handler while m_sceneType is read at the click; they match because
    // setOptions() replaces both together.
    connect(button, &QPushButton::clicked, this, [this, type] { Q_EMIT optionChosen(m_sceneType, type); });
    return button;
}

void FeePopup::enterEvent(QEnterEvent* event)
{
    QWidget::enterEvent(event);
    Q_EMIT hoverChanged(true);
}

void FeePopup::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    // Moving onto an option button sends no leave event to its parent, so the popup stays hovered
    // over its options.
    Q_EMIT hoverChanged(false);
}

void FeePopup::paintEvent(QPaintEvent*)
{
    const Theme& theme = GlobalNotify::instance().theme();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    // Half a pixel in on each side puts the 1 px outline wholly inside the widget.
    shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    painter.fillPath(shape, Style::themed(theme.home.popbg, StyleColors::night));
    painter.setPen(QPen(Style::themed(theme.home.popShadow, Qt::gray), 1));
    painter.drawPath(shape);
}
