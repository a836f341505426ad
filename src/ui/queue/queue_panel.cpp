/*
 * Shows the user's place in the queue or the time used, with the buttons that fit the state. Each
 * change of the model first goes to the launcher, which may start a launch and keeps the record as
 * its copy; refresh() then derives the whole view from that copy. The widgets are built once and
 * afterwards only shown, hidden or refilled. The background is painted from the view and the
 * current theme, so a change of either ends in update().
 */
#include "ui/queue/queue_panel.h"

#include "core/flow/flow_dialog_texts.h"
#include "core/state/global_notify.h"
#include "ui/flow/end_flow_opener.h"
#include "ui/home/frame_link.h"
#include "ui/queue/queue_launcher.h"
#include "ui/style/style_colors.h"
#include "ui/style/theme_follower.h"
#include "ui/widgets/accent_button.h"
#include "ui/widgets/digit_tiles.h"
#include "ui/widgets/elided_label.h"
#include "ui/widgets/plain_button.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace {

constexpr int cornerRadius = 8;
constexpr int sideMargin = 14;
constexpr int topMargin = 12;
constexpr int captionPixelSize = 12;
constexpr ButtonShape smallButton{.size = {64, 24}, .radius = 4, .pixelSize = 12};
// At this size the two buttons with 8 px between them and the two side margins need 104 + 8 + 104
// + 2 * 14 = 236 px of panel width.
constexpr ButtonShape rowButton{.size = {104, 30}, .radius = 5, .pixelSize = 13};

QHBoxLayout* bareRow(QWidget* row, int spacing)
{
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    return layout;
}

// Only "leftuse" selects its own picture; every other key, an empty one too, gets `queenbg`. A
// theme without the picture gives an empty path, and paintEvent() then draws nothing.
QString backgroundPath(const QString& key)
{
    const ThemeHome& home = GlobalNotify::instance().theme().home;
    const ThemePicture& picture = key == QLatin1String("leftuse") ? home.leftuse : home.queenbg;
    return picture ? QStringLiteral(":/") + *picture : QString();
}

} // namespace

// build() has to come first, since applyTheme() and refresh() both use the widgets it makes. The
// closing onModelChanged() takes in the record the model already holds, without waiting for its
// next signal.
QueuePanel::QueuePanel(QWidget* parent, FrameLink* model)
    : QWidget(parent)
    , m_model(model)
    , m_launcher(new QueueLauncher(model, this))
{
    setObjectName(QStringLiteral("queuePanel"));
    setFixedSize(panelSize);
    build();
    Style::followTheme(this, &QueuePanel::applyTheme);
    if (m_model)
        connect(m_model, &FrameLink::changed, this, &QueuePanel::onModelChanged);
    onModelChanged();
}

void QueuePanel::build()
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(sideMargin, topMargin, sideMargin, topMargin);
    column->setSpacing(10);
    column->addWidget(titleRow());
    column->addWidget(positionRow());
    column->addWidget(useTimeRow());
    column->addStretch(1);
    column->addWidget(buttonRow());
}

// Every caption is also kept in m_captions, through which applyTheme() colours it; a label made
// without this call would miss theme changes.
QLabel* QueuePanel::caption(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    m_captions.append(label);
    return label;
}

QWidget* QueuePanel::titleRow()
{
    auto* row = new QWidget(this);
    m_title = new ElidedLabel(row);
    m_title->setObjectName(QStringLiteral("title"));
    m_cancelQueue = new PlainButton(QueuePanelRules::buttonText(QueuePanelRules::Button::CancelQueue), smallButton,
                                    row);
    m_cancelQueue->setObjectName(QStringLiteral("cancelQueue"));
    connect(m_cancelQueue, &QPushButton::clicked, this, &QueuePanel::endFlowFn);
    QHBoxLayout* layout = bareRow(row, 8);
    // The title takes all the width the button leaves and is the part that gives way when space is
    // short.
    layout->addWidget(m_title, 1);
    layout->addWidget(m_cancelQueue);
    return row;
}

// The tiles stand between two captions and read as one sentence; the stretch at the end keeps them
// together on the left. refresh() hides the row as a whole, so the captions never stand without a
// number.
QWidget* QueuePanel::positionRow()
{
    m_positionRow = new QWidget(this);
    m_positionTiles = new DigitTiles(m_positionRow);
    m_positionTiles->setObjectName(QStringLiteral("positionTiles"));
    QHBoxLayout* layout = bareRow(m_positionRow, 6);
    layout->addWidget(caption(QStringLiteral("您当前排第"), m_positionRow));
    layout->addWidget(m_positionTiles);
    layout->addWidget(caption(QStringLiteral("位"), m_positionRow));
    layout->addStretch(1);
    return m_positionRow;
}

QWidget* QueuePanel::useTimeRow()
{
    m_useTimeRow = new QWidget(this);
    m_hourTiles = new DigitTiles(m_useTimeRow);
    m_hourTiles->setObjectName(QStringLiteral("hourTiles"));
    m_minuteTiles = new DigitTiles(m_useTimeRow);
    m_minuteTiles->setObjectName(QStringLiteral("minuteTiles"));
    QHBoxLayout* layout = bareRow(m_useTimeRow, 5);
    layout->addWidget(caption(QStringLiteral("已使用"), m_useTimeRow));
    layout->addWidget(m_hourTiles);
    layout->addWidget(caption(QStringLiteral("小时"), m_useTimeRow));
    layout->addWidget(m_minuteTiles);
    layout->addWidget(caption(QStringLiteral("分钟"), m_useTimeRow));
    layout->addStretch(1);
    return m_useTimeRow;
}

QWidget* QueuePanel::buttonRow()
{
    m_buttonRow = new QWidget(this);
    m_logout = new PlainButton(QueuePanelRules::buttonText(QueuePanelRules::Button::Logout), rowButton, m_buttonRow);
    m_logout->setObjectName(QStringLiteral("queueLogout"));
    m_reconnect = new AccentButton(QueuePanelRules::buttonText(QueuePanelRules::Button::Reconnect), rowButton,
                                   m_buttonRow);
    m_reconnect->setObjectName(QStringLiteral("reconnect"));
    // Leaving the queue and logging out share endFlowFn(); the dialog's texts come from the
    // record, not from the button pressed.
    connect(m_logout, &QPushButton::clicked, this, &QueuePanel::endFlowFn);
    connect(m_reconnect, &QPushButton::clicked, this, &QueuePanel::launchAgain);
    QHBoxLayout* layout = bareRow(m_buttonRow, 8);
    layout->addWidget(m_logout);
    layout->addStretch(1);
    layout->addWidget(m_reconnect);
    return m_buttonRow;
}

void QueuePanel::onModelChanged()
{
    if (!m_model)
        return;
    // Must run before refresh(), which reads the launcher's copy: the other way round the panel
    // would show the previous record.
    m_launcher->toJudgeLaunchFn(m_model->userRecord());
    refresh();
}

// Rebuilds everything from one view, so nothing of the previous state is left over. Empty tiles
// hide their row.
void QueuePanel::refresh()
{
    m_view = QueuePanelRules::queuePanelView(m_launcher->copy());
    m_title->setFullText(m_view.title);
    m_positionTiles->setDigits(m_view.positionTiles);
    m_hourTiles->setDigits(m_view.hourTiles);
    m_minuteTiles->setDigits(m_view.minuteTiles);

    m_title->setVisible(m_view.shown);
    m_cancelQueue->setVisible(m_view.buttons.contains(QueuePanelRules::Button::CancelQueue));
    m_positionRow->setVisible(!m_view.positionTiles.isEmpty());
    // The hour tiles decide for the whole row, the minutes included.
    m_useTimeRow->setVisible(!m_view.hourTiles.isEmpty());
    const bool logout = m_view.buttons.contains(QueuePanelRules::Button::Logout);
    const bool reconnect = m_view.buttons.contains(QueuePanelRules::Button::Reconnect);
    m_logout->setVisible(logout);
    m_reconnect->setVisible(reconnect);
    // Decided from the view, not from the buttons: a row hidden by the state
    // before would hide them from any visibility check.
    m_buttonRow->setVisible(logout || reconnect);
    setAccessibleName(m_view.title);
    // The background depends on m_view, and assigning a member does not repaint the panel.
    update();
}

void QueuePanel::launchAgain()
{
    m_launcher->launchAgain();
}

// Opens the end dialog for the record the panel shows now. The checks run from the record to the
// dialog flag, and each one that fails leaves without any message.
void QueuePanel::endFlowFn()
{
    // Without an integer zone there is nothing to release: no dialog.
    const std::optional<FlowDialogTexts::EndFlowDialog> texts = FlowDialogTexts::queueEndFlow(m_launcher->copy());
    if (!texts || !m_model)
        return;
    // One end dialog at a time: a second press would release twice.
    if (GlobalNotify::instance().queueDialogShow())
        return;
    // The released state is not used here: the card fetches the record again.
    EndFlowOpener::open(this, LogoutDialogVariant::Queue, *texts, m_model);
}

// Runs again on a theme change, so it sets colours only and leaves texts and visibility to
// refresh(). Each colour passed to Style::themed() comes with a fallback. The reconnect button
// gets no colours here.
void QueuePanel::applyTheme()
{
    const ThemeHome& home = GlobalNotify::instance().theme().home;
    const QColor text = Style::themed(home.text, Qt::white);
    m_title->setStyleSheet(Style::text(14, text, 700));
    // as_const keeps the loop from detaching the Qt list, which would copy it if it were shared.
    for (QLabel* label : std::as_const(m_captions))
        label->setStyleSheet(Style::text(captionPixelSize, text));
    const QColor cancelBackground = Style::themed(home.cancelbg, StyleColors::faintWhite);
    const QColor cancelText = Style::themed(home.canceltext, Qt::white);
    m_cancelQueue->setColors(cancelBackground, cancelText);
    // The logout button takes the cancel colours too, so the two ways to end look alike.
    m_logout->setColors(cancelBackground, cancelText);
    update();
}

void QueuePanel::paintEvent(QPaintEvent* event)
{
    Q_UNUSED(event)
    if (!m_view.shown)
        return;
    // The path is worked out on each paint from the current view and theme, so no stored picture
    // can go stale.
    const QPixmap picture(backgroundPath(m_view.background));
    if (picture.isNull())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(rect()), cornerRadius, cornerRadius);
    // The clip rounds the picture's corners by 8 px; the picture is stretched to the panel's size,
    // whatever its own.
    painter.setClipPath(clip);
    painter.drawPixmap(rect(), picture);
}
