/*
 * Draws the client's title bar, moves the window and takes it through closing. With no resource
 * state in the record, closeWindowFn reports and tears down at once. Otherwise it opens a
 * confirmation, whose acceptance goes through confirmCloseOf to confirmClose, and that ends the
 * stream and the machine before the same teardown. The effects outside this widget go through the
 * callbacks, and the decision rests on the record last given to setUserRecord.
 */
#include "ui/shell/top_menu.h"

#include "core/codes/logout_type.h"
#include "core/flow/end_service_texts.h"
#include "core/flow/flow_rules.h"
#include "core/log/log.h"
#include "core/record/record_keys.h"
#include "core/record/record_read.h"
#include "core/state/global_notify.h"
#include "ui/flow/held_machine_end.h"
#include "ui/shell/activity_entries.h"
#include "ui/style/button_style.h"
#include "ui/style/style.h"
#include "ui/style/theme_follower.h"
#include "ui/widgets/pop_window_dialog.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QWindow>

namespace {

constexpr int minimiseBoxWidth = 11;
constexpr int minimiseBoxHeight = 10;
constexpr int closeIconSize = 16;
constexpr int controlGap = 20;
constexpr int rightMargin = 16;

// The pixmap has twice the pixels at ratio 2, so the painter works in logical units and the result
// stays sharp on dense screens. The 11 by 10 box is 22 by 20 real pixels, and the bar 2 units high
// covers 4 of them.
QIcon minimiseIcon(const QColor& colour)
{
    QPixmap pixmap(minimiseBoxWidth * 2, minimiseBoxHeight * 2);
    pixmap.setDevicePixelRatio(2);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.fillRect(QRectF(0, 1, minimiseBoxWidth, 2), colour);
    return QIcon(pixmap);
}

QIcon closeIcon(const QColor& colour)
{
    QPixmap pixmap(closeIconSize * 2, closeIconSize * 2);
    pixmap.setDevicePixelRatio(2);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(colour, 1.6, Qt::SolidLine, Qt::RoundCap));
    // The strokes run from 3 to 13 in a box of 16, which centres the cross and leaves room for the
    // round caps.
    painter.drawLine(QPointF(3, 3), QPointF(13, 13));
    painter.drawLine(QPointF(13, 3), QPointF(3, 13));
    return QIcon(pixmap);
}

QPushButton* flatButton(QWidget* parent, const QString& name, QSize size)
{
    auto* button = new QPushButton(parent);
    button->setObjectName(name);
    button->setFlat(true);
    // A click here leaves the keyboard focus where it was, for example in an input field of the
    // screen below.
    button->setFocusPolicy(Qt::NoFocus);
    button->setCursor(Qt::PointingHandCursor);
    button->setFixedSize(size);
    button->setIconSize(size);
    button->setStyleSheet(Style::iconButton());
    return button;
}

} // namespace

TopMenu::TopMenu(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("topMenu"));
    setFixedHeight(stripHeight);
    m_minimise = flatButton(this, QStringLiteral("minimise"), QSize(minimiseBoxWidth, minimiseBoxHeight));
    m_close = flatButton(this, QStringLiteral("close"), QSize(closeIconSize, closeIconSize));
    m_minimise->setAccessibleName(QStringLiteral("最小化"));
    m_close->setAccessibleName(QStringLiteral("关闭"));
    m_activities = new ActivityEntries(this);
    connect(m_minimise, &QPushButton::clicked, this, [this] { window()->showMinimized(); });
    connect(m_close, &QPushButton::clicked, this, &TopMenu::closeWindowFn);
    Style::followTheme(this, &TopMenu::applyTheme);
}

// The icons are painted pixmaps with the colour baked in, so a change of theme needs new ones.
void TopMenu::applyTheme()
{
    const GlobalNotify& shared = GlobalNotify::instance();
    const bool dark = shared.skin() == Skin::dark;
    m_minimise->setIcon(minimiseIcon(dark ? Qt::white : Qt::black));
    m_close->setIcon(closeIcon(Style::themed(shared.theme().iconColor, Qt::white)));
}

void TopMenu::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeControls();
}

// Places the controls from right to left, each from the one before. At a width of 1000 the close
// icon starts at 1000 - 16 - 16 = 968 and the minimise box at 968 - 20 - 11 = 937; the activity
// entries end at 917. Each is centred in the 30 px strip, so the close icon sits at y = 7 and the
// minimise box at y = 10.
void TopMenu::placeControls()
{
    const int closeX = width() - rightMargin - closeIconSize;
    m_close->move(closeX, (stripHeight - closeIconSize) / 2);
    const int minimiseX = closeX - controlGap - minimiseBoxWidth;
    m_minimise->move(minimiseX, (stripHeight - minimiseBoxHeight) / 2);
    m_activities->move(minimiseX - controlGap - m_activities->width(), (stripHeight - m_activities->height()) / 2);
}

void TopMenu::setActivities(bool checkin, bool invite)
{
    m_activities->setShown(checkin, invite);
    // The entries are placed by their own width, so they are placed again after what they show has
    // changed.
    placeControls();
}

void TopMenu::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    // Prefer the system's own move: it snaps and works on every platform that has it.
    if (QWindow* handle = window()->windowHandle(); handle && handle->startSystemMove())
        return;
    // Reached only when the system move is not available; after a system move m_dragging stays
    // false and mouseMoveEvent does nothing. The offset keeps the grabbed point under the cursor:
    // a press at (500, 210) on a frame at (400, 200) gives (100, 10), and a move to (520, 230)
    // puts the window at (420, 220).
    m_dragging = true;
    m_dragOffset = event->globalPosition().toPoint() - window()->frameGeometry().topLeft();
}

void TopMenu::mouseMoveEvent(QMouseEvent* event)
{
    if (m_dragging)
        window()->move(event->globalPosition().toPoint() - m_dragOffset);
}

void TopMenu::mouseReleaseEvent(QMouseEvent* event)
{
    m_dragging = false;
    QWidget::mouseReleaseEvent(event);
}

void TopMenu::setCallbacks(TopMenuCallbacks callbacks)
{
    m_callbacks = std::move(callbacks);
}

void TopMenu::setUserRecord(const QJsonObject& record)
{
    // A copy, so nothing done to it here reaches the caller's record.
    m_userRecord = record;
}

void TopMenu::closeWindowFn()
{
    // The title bar stays usable over dialogs: one confirmation at a time.
    if (m_dialog)
        return;
    const int state = int(readIntWriteBack(m_userRecord, RecordKey::res_state, -1));
    const qint64 zoneId = readIntWriteBack(m_userRecord, RecordKey::zone_id, -1);
    // -1 is the default for a record without a state. There is nothing to ask about then, so the
    // window closes without a dialog.
    if (state == -1) {
        reportClose(QStringLiteral("user close app cur topMenuPage"));
        clearWindowData();
        return;
    }
    const EndServiceTexts texts = EndServiceTexts::forWindowClose(state);
    const QPointer<TopMenu> self(this);
    // The state and zone are captured now, so the answer acts on what the dialog text described
    // even if the record is replaced while it is open. m_dialog turns null when the dialog is
    // destroyed, which lets a later close ask again.
    m_dialog = PopWindowDialog::open(
        window(), texts.title, texts.body, [self, state, zoneId] { return confirmCloseOf(self, state, zoneId); },
        GlobalNotify::instance().themeMode());
}

// Static, with the pointer as a parameter: the coroutine's frame owns it, while a capture would
// live in the dialog's callback. If the menu is gone, the task finishes without doing anything.
QCoro::Task<void> TopMenu::confirmCloseOf(QPointer<TopMenu> menu, int resState, qint64 zoneId)
{
    if (menu)
        co_await menu->confirmClose(resState, zoneId);
}

QCoro::Task<void> TopMenu::confirmClose(int resState, qint64 zoneId)
{
    QPointer<TopMenu> self(this);
    const QString text = QStringLiteral("user close app cur res_state=") + QString::number(resState)
        + QStringLiteral(" topMenuPage");
    // The stream is killed before its machine is released. A zone id of 0 or the default -1 names
    // no machine to release, so only the kill and the report happen.
    if (!isFree(resState)) {
        if (m_callbacks.killFlow)
            m_callbacks.killFlow(QStringLiteral("kill Fennimar.exe: setPage"));
        reportClose(text);
        if (zoneId > 0) {
            // A failed release asks before the window goes: the machine may
            // still be billing.
            // Named before the await: g++ 12 mishandles temporaries inside co_await.
            const QPointer<QWidget> host(window());
            co_await HeldMachineEnd::endOrAsk(host, zoneId, FlowDialogTexts::EndFailedPurpose::Close);
            if (!self)
                co_return;
        }
    } else {
        reportClose(text);
    }
    clearWindowData();
}

// Called before clearWindowData on each closing path, so the report is written before the logout
// callback runs.
void TopMenu::reportClose(const QString& text)
{
    Log::info(text, {.isFlowReport = true, .flowCode = codeEvent(QStringLiteral("CLOSEAPP"))});
}

// The order matters: closeWindow comes last because the window may go with it, and nothing after
// it touches this object. A callback that was not set is skipped.
void TopMenu::clearWindowData()
{
    if (m_callbacks.destroyBridge)
        m_callbacks.destroyBridge();
    if (m_callbacks.handleLogout)
        m_callbacks.handleLogout(LogoutType::windowClose);
    if (m_callbacks.closeWindow)
        m_callbacks.closeWindow();
}

TopMenu::~TopMenu() = default;

// Null when no confirmation has been opened or the last one has been destroyed.
PopWindowDialog* TopMenu::openDialog() const
{
    return m_dialog;
}
