/*
 * Draws one scene's card at fixed positions: icon, name and tags on top, a zone row, a billing
 * row, and one or two buttons, with a badge in the corner. build creates the child widgets once;
 * setEntry then fills them from the scene's entry, and applyTheme colours them. Both paths share
 * refreshRows, styleMainButton and fetchIcon, because these depend on the entry as well as the
 * theme. Clicks go out as signals carrying the current scene type; the card changes nothing about
 * the scene itself.
 */
#include "ui/scenes/scene_card.h"

#include "core/flow/delay_style.h"
#include "core/flow/scene_card_text.h"
#include "core/record/record_keys.h"
#include "core/record/record_read.h"
#include "core/state/global_notify.h"
#include "ui/scenes/billing_chip.h"
#include "ui/style/button_style.h"
#include "ui/style/style.h"
#include "ui/style/style_colors.h"
#include "ui/style/surface_style.h"
#include "ui/style/theme_follower.h"
#include "ui/widgets/picture_fetcher.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>

namespace {

constexpr int padding = 16;
constexpr int innerWidth = SceneCard::cardWidth - 2 * padding;
constexpr int iconSize = 40;
// 16 + 40 + 10 = 66: the texts start 10 pixels right of the icon, and headWidth leaves the padding
// free on the right.
constexpr int headX = padding + iconSize + 10;
constexpr int headWidth = SceneCard::cardWidth - headX - padding;
// The y values and rowHeight belong together: the zone row ends at 82 + 34 = 116, the billing row
// runs from 122 to 156 and the buttons start at 170. A taller row needs the values below it moved
// too.
constexpr int zoneRowY = 82;
constexpr int billingRowY = 122;
constexpr int rowHeight = 34;
constexpr int buttonsY = 170;
constexpr int buttonHeight = 36;
constexpr int buttonGap = 10;
constexpr int badgeHeight = 24;
constexpr int cornerRadius = 12;

QFont pixelFont(int pixels, int weight = QFont::Normal)
{
    QFont font;
    font.setPixelSize(pixels);
    font.setWeight(QFont::Weight(weight));
    return font;
}

QLabel* label(QWidget* parent, const QString& name, int pixels, int weight = QFont::Normal)
{
    auto* l = new QLabel(parent);
    l->setObjectName(name);
    l->setFont(pixelFont(pixels, weight));
    return l;
}

// The theme names a picture in the Qt resources; without a name the result is a null pixmap, which
// draws nothing.
QPixmap themePicture(const ThemePicture& name)
{
    return name ? QPixmap(QStringLiteral(":/") + *name) : QPixmap();
}

// Probe results rebuild cards often; an unchanged style is not applied again.
void restyle(QWidget* widget, const QString& style)
{
    if (widget->styleSheet() != style)
        widget->setStyleSheet(style);
}

// A row is a flat button holding labels: a click on any of them is the row's.
QPushButton* rowButton(QWidget* parent, const QString& name, int y)
{
    auto* row = new QPushButton(parent);
    row->setObjectName(name);
    row->setCursor(Qt::PointingHandCursor);
    row->setGeometry(padding, y, innerWidth, rowHeight);
    // The build methods cast the row's layout to QHBoxLayout, so it must stay one.
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(10, 0, 8, 0);
    layout->setSpacing(6);
    return row;
}

} // namespace

// In card coordinates: x 16, y 122 + 34 + 4 = 160, which is 4 pixels under the billing row.
QPoint SceneCard::feePopupAnchor()
{
    return {padding, billingRowY + rowHeight + 4};
}

SceneCard::SceneCard(QWidget* parent, PictureFetcher* fetcher)
    : QWidget(parent)
    , m_fetcher(fetcher)
{
    setObjectName(QStringLiteral("sceneCard"));
    setFixedSize(cardWidth, cardHeight);
    // The widgets must exist before the theme is followed, because applyTheme sets styles on them
    // without checking for null.
    build();
    Style::followTheme(this, &SceneCard::applyTheme);
}

void SceneCard::build()
{
    buildHead();
    buildZoneRow();
    buildBillingRow();
    buildButtons();
}

void SceneCard::buildHead()
{
    m_icon = new QLabel(this);
    m_icon->setObjectName(QStringLiteral("sceneIcon"));
    m_icon->setGeometry(padding, 28, iconSize, iconSize);
    m_icon->setScaledContents(true);
    m_name = label(this, QStringLiteral("sceneName"), 16, QFont::Bold);
    m_name->setGeometry(headX, 26, headWidth, 24);
    m_tags = label(this, QStringLiteral("sceneTags"), 12);
    m_tags->setGeometry(headX, 50, headWidth, 20);
    m_badge = label(this, QStringLiteral("badge"), 12, QFont::DemiBold);
    m_badge->setAlignment(Qt::AlignCenter);
    // Hidden and without a place until refreshBadge knows its text, since the width depends on it.
    m_badge->hide();
}

void SceneCard::buildZoneRow()
{
    m_zoneRow = rowButton(this, QStringLiteral("zoneRow"), zoneRowY);
    auto* layout = static_cast<QHBoxLayout*>(m_zoneRow->layout());
    m_zoneLabel = label(m_zoneRow, QStringLiteral("zoneLabel"), 13);
    m_zoneLabel->setText(QStringLiteral("区服"));
    m_zoneName = label(m_zoneRow, QStringLiteral("zoneName"), 13, QFont::DemiBold);
    m_delay = label(m_zoneRow, QStringLiteral("zoneDelay"), 12);
    m_selRegion = new QLabel(m_zoneRow);
    m_selRegion->setObjectName(QStringLiteral("selRegionIcon"));
    m_selRegion->setFixedSize(16, 16);
    m_selRegion->setScaledContents(true);
    m_selRegion->setAccessibleName(QStringLiteral("选择区服"));
    layout->addWidget(m_zoneLabel);
    layout->addSpacing(4);
    // The only stretch in the row: the name takes the free width and pushes the delay and the icon
    // to the right edge.
    layout->addWidget(m_zoneName, 1);
    layout->addWidget(m_delay);
    layout->addWidget(m_selRegion);
    // m_sceneType is read at the click, so the signal carries the type of the latest entry.
    connect(m_zoneRow, &QPushButton::clicked, this, [this] { Q_EMIT openRegionClicked(m_sceneType); });
}

void SceneCard::buildBillingRow()
{
    m_billingRow = rowButton(this, QStringLiteral("billingRow"), billingRowY);
    auto* layout = static_cast<QHBoxLayout*>(m_billingRow->layout());
    m_billingLabel = label(m_billingRow, QStringLiteral("billingLabel"), 13);
    m_billingLabel->setText(QStringLiteral("计费方式"));
    m_chip = label(m_billingRow, QStringLiteral("billingMode"), 11, QFont::DemiBold);
    m_chip->setAlignment(Qt::AlignCenter);
    m_chip->setFixedHeight(18);
    m_minutes = label(m_billingRow, QStringLiteral("billingMinutes"), 13, QFont::DemiBold);
    m_minutesUnit = label(m_billingRow, QStringLiteral("billingUnit"), 12);
    m_minutesUnit->setText(QStringLiteral(" 分钟可用"));
    // A button of its own inside the row button: it takes the mouse press, so a click on it sends
    // feeToggleClicked and not billingRowClicked as well.
    m_feeToggle = new QPushButton(m_billingRow);
    m_feeToggle->setObjectName(QStringLiteral("feeToggle"));
    m_feeToggle->setCursor(Qt::PointingHandCursor);
    m_feeToggle->setFixedSize(20, 20);
    m_feeToggle->setIconSize(QSize(14, 14));
    m_feeToggle->setFlat(true);
    m_feeToggle->setStyleSheet(Style::iconButton());
    layout->addWidget(m_billingLabel);
    layout->addSpacing(4);
    layout->addWidget(m_chip);
    layout->addSpacing(2);
    layout->addWidget(m_minutes);
    layout->addWidget(m_minutesUnit);
    layout->addStretch(1);
    layout->addWidget(m_feeToggle);
    // The row is a plain QPushButton without hover signals, so the card watches its Enter and
    // Leave events in eventFilter.
    m_billingRow->installEventFilter(this);
    connect(m_billingRow, &QPushButton::clicked, this, [this] { Q_EMIT billingRowClicked(m_sceneType); });
    connect(m_feeToggle, &QPushButton::clicked, this, [this] { Q_EMIT feeToggleClicked(m_sceneType); });
}

void SceneCard::buildButtons()
{
    // Neither button gets a place here; refreshButtons sets it according to whether there is a
    // cancel text.
    m_cancel = new QPushButton(this);
    m_cancel->setObjectName(QStringLiteral("cancelButton"));
    m_cancel->setCursor(Qt::PointingHandCursor);
    m_main = new QPushButton(this);
    m_main->setObjectName(QStringLiteral("mainButton"));
    m_main->setCursor(Qt::PointingHandCursor);
    for (QPushButton* button : {m_cancel, m_main})
        button->setFont(pixelFont(14, QFont::DemiBold));
    connect(m_cancel, &QPushButton::clicked, this, [this] { Q_EMIT cancelClicked(m_sceneType); });
    connect(m_main, &QPushButton::clicked, this, [this] { Q_EMIT mainClicked(m_sceneType); });
}

bool SceneCard::eventFilter(QObject* watched, QEvent* event)
{
    // One signal serves both: true on Enter, false on Leave. The page's state uses it to keep the
    // popups open on a press over the row.
    if (watched == m_billingRow && (event->type() == QEvent::Enter || event->type() == QEvent::Leave))
        Q_EMIT feeHoverChanged(event->type() == QEvent::Enter);
    // The event is passed on, so the row still shows its own hover look.
    return QWidget::eventFilter(watched, event);
}

void SceneCard::applyTheme()
{
    const Theme& theme = GlobalNotify::instance().theme();
    const QColor text = Style::themed(theme.home.text, Qt::white);
    const QColor desc = Style::themed(theme.home.text_desc, StyleColors::mutedGrey);
    m_name->setStyleSheet(Style::textColor(text));
    m_tags->setStyleSheet(Style::textColor(desc));
    m_zoneLabel->setStyleSheet(Style::textColor(desc));
    m_billingLabel->setStyleSheet(Style::textColor(desc));
    m_zoneName->setStyleSheet(Style::textColor(text));
    m_minutes->setStyleSheet(Style::textColor(StyleColors::minutesOrange));
    m_minutesUnit->setStyleSheet(Style::textColor(desc));
    const QString row = Style::hoverRow(Style::themed(theme.home.textbg, StyleColors::night),
                                        Style::themed(theme.home.gap, StyleColors::night), 8);
    m_zoneRow->setStyleSheet(row);
    m_billingRow->setStyleSheet(row);
    // An icon still loading (or not given) shows as a quiet square.
    m_icon->setStyleSheet(Style::roundFill(Style::themed(theme.home.textbg, StyleColors::night), 10));
    m_selRegion->setPixmap(themePicture(theme.home.selregion));
    m_cancel->setStyleSheet(Style::outlineButton({.text = Style::themed(theme.home.canceltext, Qt::white),
                                                  .background = Style::themed(theme.home.cancelbg, StyleColors::night),
                                                  .border = Style::themed(theme.home.cancelbr, Qt::transparent),
                                                  .disabledText = {}},
                                                 8));
    m_badge->setStyleSheet(Style::cornerBadge(StyleColors::heldCyan, StyleColors::heldInk, cornerRadius));
    // The calls below renew what else depends on the theme: the main button's colours, the
    // toggle's picture, the icon address for the skin and the painted background.
    styleMainButton();
    refreshRows();
    fetchIcon();
    update();
}

void SceneCard::setEntry(const QJsonObject& entry, const QJsonObject& user)
{
    m_entry = entry;
    m_sceneType = readText(entry, RecordKey::scene_type);
    const qint64 state = readInt(entry, RecordKey::res_state, 0);
    // Compared before m_state is overwritten. The main button's style and the card's frame depend
    // on the state, so an update that leaves it alone skips them. refreshButtons and refreshBadge
    // read m_state, so it is set before they run.
    const bool stateChanged = state != m_state;
    m_state = state;
    refreshHead();
    refreshRows();
    refreshButtons();
    refreshBadge(user);
    if (stateChanged) {
        styleMainButton();
        update();
    }
    fetchIcon();
}

void SceneCard::refreshHead()
{
    const QString name = readText(m_entry, RecordKey::scene_name);
    const QString tags = SceneCardText::tagsText(m_entry);
    // A long name is cut with an ellipsis at headWidth; the tooltip and the accessible name keep
    // it whole.
    m_name->setText(m_name->fontMetrics().elidedText(name, Qt::ElideRight, headWidth));
    m_name->setAccessibleName(name);
    m_name->setToolTip(name);
    m_tags->setText(m_tags->fontMetrics().elidedText(tags, Qt::ElideRight, headWidth));
    m_tags->setAccessibleName(tags);
    m_tags->setToolTip(tags);
    m_icon->setAccessibleName(name + QStringLiteral(" 图标"));
}

void SceneCard::refreshRows()
{
    const QString zoneName = SceneCardText::zoneNameText(m_entry);
    // Without a delay_time the zone counts as unmeasured.
    const int delay = int(readInt(m_entry, RecordKey::delay_time, unmeasuredDelay));
    const QString delayText = SceneCardText::zoneDelayText(delay);
    m_zoneName->setText(m_zoneName->fontMetrics().elidedText(zoneName, Qt::ElideRight, 130));
    m_delay->setText(delayText);
    m_delay->setVisible(!delayText.isEmpty());
    restyle(m_delay, Style::textColor(getNetworkStyle(delay)));
    // trimmed drops the blank that an empty delay text leaves at the end.
    m_zoneRow->setAccessibleName(QStringLiteral("区服 %1 %2").arg(zoneName, delayText).trimmed());
    m_zoneRow->setAccessibleDescription(QStringLiteral("打开区服选择"));

    const QString useType = SceneCardText::billingUseType(m_entry);
    m_chip->setText(SceneCardText::billingModeText(useType));
    restyle(m_chip, BillingChip::styleSheet(useType));
    const QString minutes = SceneCardText::billingMinutes(m_entry);
    m_minutes->setText(minutes);
    m_billingRow->setAccessibleName(
        QStringLiteral("计费方式 %1 %2").arg(m_chip->text(), SceneCardText::minutesAvailableText(minutes)));
    // The arrow follows show_fee, the same flag by which the board opens the popup, so the two
    // agree.
    const bool open = m_entry.value(RecordKey::show_fee).toBool();
    const Theme& theme = GlobalNotify::instance().theme();
    m_feeToggle->setIcon(themePicture(open ? theme.home.up : theme.home.down));
    m_feeToggle->setAccessibleName(open ? QStringLiteral("收起计费方式") : QStringLiteral("展开计费方式"));
}

void SceneCard::refreshButtons()
{
    // getBtnName works on a copy, so m_entry stays as it was set.
    QJsonObject entry = m_entry;
    m_main->setText(SceneCardText::getBtnName(entry));
    const QString cancel = SceneCardText::cancelButtonText(m_state);
    m_cancel->setText(cancel);
    m_cancel->setVisible(!cancel.isEmpty());
    // Two buttons share the width: at an inner width of 200, half is (200 - 10) / 2 = 95, so
    // cancel covers 16 to 111 and main 121 to 216. Without a cancel text main takes the whole
    // width.
    const int half = (innerWidth - buttonGap) / 2;
    if (cancel.isEmpty()) {
        m_main->setGeometry(padding, buttonsY, innerWidth, buttonHeight);
    } else {
        m_cancel->setGeometry(padding, buttonsY, half, buttonHeight);
        m_main->setGeometry(padding + half + buttonGap, buttonsY, half, buttonHeight);
    }
}

// Dimming changes only colours and cursor: the button stays enabled and still sends mainClicked.
void SceneCard::styleMainButton()
{
    const bool dimmed = SceneCardText::isMainButtonDimmed(m_state);
    const Theme& theme = GlobalNotify::instance().theme();
    const QColor background = dimmed ? StyleColors::accentDimmed : StyleColors::accent;
    // The light skin's "ready" lettering is white, which cannot be read on the
    // pale dimmed fill there: it takes the fill's own blue instead.
    const bool light = GlobalNotify::instance().skin() == Skin::light;
    const QColor dimmedText = light ? StyleColors::accentDimmedText : Style::themed(theme.home.ready, Qt::white);
    const QColor text = dimmed ? dimmedText : QColor(Qt::white);
    m_main->setStyleSheet(Style::button(background, text, ButtonShape{QSize(), 8, 14, 600}));
    m_main->setCursor(dimmed ? Qt::ArrowCursor : Qt::PointingHandCursor);
}

void SceneCard::refreshBadge(const QJsonObject& user)
{
    const QString badge = SceneCardText::badgeText(m_state, user);
    m_badge->setText(badge);
    m_badge->setVisible(!badge.isEmpty());
    if (badge.isEmpty())
        return;
    // Leaves 10 pixels on each side of the centred text: a text 40 wide gives a badge 60 wide, set
    // flush with the top right corner.
    const int w = m_badge->fontMetrics().horizontalAdvance(badge) + 20;
    m_badge->setGeometry(width() - w, 0, w, badgeHeight);
}

void SceneCard::fetchIcon()
{
    // The address can change with the entry or the skin, so both setEntry and applyTheme come
    // here; an unchanged one returns early and keeps the shown picture.
    const QString url = SceneCardText::iconUrl(m_entry, GlobalNotify::instance().skin());
    if (url == m_iconUrl)
        return;
    // Set before the fetch, so the callback can compare against it: if A is asked for, then B, a
    // late answer for A differs from m_iconUrl and is dropped.
    m_iconUrl = url;
    m_icon->clear();
    if (url.isEmpty() || !m_fetcher)
        return;
    m_fetcher->fetch(url, QSize(iconSize, iconSize), this, [this, url](const QPixmap& picture) {
        if (url == m_iconUrl)
            m_icon->setPixmap(picture);
    });
}

void SceneCard::paintEvent(QPaintEvent*)
{
    const Theme& theme = GlobalNotify::instance().theme();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    // Lies 1 pixel inside the edge: the 2 pixel pen is centred on this path and would otherwise be
    // cut off at the widget's border.
    shape.addRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), cornerRadius, cornerRadius);
    painter.fillPath(shape, Style::themed(theme.home.cardbg, StyleColors::night));
    if (!SceneCardText::isHighlighted(m_state))
        return;
    // A held machine's card: the selection picture under a cyan frame.
    painter.save();
    painter.setClipPath(shape);
    // Only a held machine's card needs the large picture: it is read here
    // (from the picture cache after the first time), not by every card.
    painter.drawPixmap(rect(), themePicture(theme.home.selzone));
    // Takes the clip away again, or the outer half of the frame's line would be cut.
    painter.restore();
    painter.setPen(QPen(StyleColors::heldCyan, 2));
    painter.drawPath(shape);
}
