/*
 * Lays two buttons in a row and fixes the widget's size to those that are shown. A click turns
 * into the requested signal with the entry's own MethodName, unless the keyboard is held in the
 * window. Both setShown and applyTheme end in fitWidth, so the size is worked out again after
 * either.
 */
#include "ui/shell/activity_entries.h"

#include "core/state/global_notify.h"
#include "ui/style/button_style.h"
#include "ui/style/style.h"
#include "ui/style/theme_follower.h"
#include "ui/widgets/keyboard_hold.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QPushButton>

namespace {

constexpr int entryHeight = 22;
// Half the entry height, which makes the ends full half circles.
constexpr int entryRadius = 11;
constexpr int entryFontPx = 12;
constexpr int entryPadding = 12;
constexpr int entryGap = 8;

} // namespace

ActivityEntries::ActivityEntries(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("activityEntries"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(entryGap);
    m_checkin = addEntry(QStringLiteral("每日签到"), QStringLiteral("checkinEntry"), MethodName::signIn);
    m_invite = addEntry(QStringLiteral("邀请有礼"), QStringLiteral("inviteEntry"), MethodName::showInvent);
    row->addWidget(m_checkin);
    row->addWidget(m_invite);
    // This and the theme hook come after both entries exist, since setShown and applyTheme use the
    // two pointers unchecked.
    setShown(false, false);
    Style::followTheme(this, &ActivityEntries::applyTheme);
}

QPushButton* ActivityEntries::addEntry(const QString& text, const QString& objectName, MethodName name)
{
    auto* button = new QPushButton(text, this);
    button->setObjectName(objectName);
    button->setCursor(Qt::PointingHandCursor);
    button->setFixedHeight(entryHeight);
    connect(button, &QPushButton::clicked, this, [this, name] {
        if (KeyboardHold::isHeldIn(window()))
            return;
        Q_EMIT requested(name);
    });
    return button;
}

void ActivityEntries::setShown(bool checkin, bool invite)
{
    m_checkin->setVisible(checkin);
    m_invite->setVisible(invite);
    setVisible(checkin || invite);
    fitWidth();
}

void ActivityEntries::fitWidth()
{
    // Measured at the same pixel size that applyTheme gives the style sheet, so the padding around
    // the text comes out as intended.
    QFont font = this->font();
    font.setPixelSize(entryFontPx);
    const QFontMetrics metrics(font);
    int width = 0;
    // Hidden entries are measured when they are shown: before the login
    // none is, and the first frame need not load their font.
    for (QPushButton* entry : {m_checkin, m_invite}) {
        // Asks whether the entry would show if this widget did. isVisible() would be false while
        // the window is still hidden, and the width would come out as 0.
        if (!entry->isVisibleTo(this))
            continue;
        entry->setFixedWidth(metrics.horizontalAdvance(entry->text()) + 2 * entryPadding);
        // The gap goes in only before a second entry: two texts 48 pixels wide make entries of 72
        // and a total of 72 + 8 + 72 = 152, while one alone gives 72.
        width += (width ? entryGap : 0) + entry->width();
    }
    setFixedSize(width, entryHeight);
}

void ActivityEntries::applyTheme()
{
    const Theme& theme = GlobalNotify::instance().theme();
    const QColor text = Style::themed(theme.fontNormal, Qt::white);
    const QColor fill = Style::themed(theme.homeBg, Qt::black);
    const QString look = Style::outlineButton({text, fill, text}, entryRadius, entryFontPx);
    for (QPushButton* entry : {m_checkin, m_invite})
        entry->setStyleSheet(look);
    fitWidth();
}
