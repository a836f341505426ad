/*
 * Shows the check-in days and runs the claim of today's prize. Data takes one path to the screen:
 * an answer becomes a SignInList, showList stores it, and refresh redraws the count, the cards and
 * the button from m_list. Both requests are coroutines started through runFor, and each checks its
 * TaskLife after the await before touching the page. A claim reloads the list through that same
 * path and opens the result dialog only if the answer holds a prize.
 */
#include "ui/checkin/sign_in_page.h"

#include "core/log/log.h"
#include "net/api/api_activity.h"
#include "ui/checkin/sign_in_day_card.h"
#include "ui/checkin/sign_in_dialog.h"
#include "ui/home/frame_link.h"
#include "ui/style/style.h"
#include "ui/style/style_colors.h"
#include "ui/tasks/run_for.h"
#include "ui/widgets/horizontal_strip.h"
#include "ui/widgets/picture_button.h"
#include "ui/widgets/picture_panel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

constexpr int sideMargin = 40;
constexpr int daySpacing = 4;
const QSize buttonSize{280, 48};
// Below the picture's own heading.
constexpr int topMargin = 128;

PicturePopup::Look look()
{
    return {.panelSize = SignInPage::panelSize,
            .background = QStringLiteral("images/active/sign_bg.png"),
            .veil = StyleColors::signInVeil};
}

} // namespace

// Delegates with a default list first, so every widget exists before the answer arrives and
// loadList has something to fill.
SignInPage::SignInPage(QWidget* parent, FrameLink* frame)
    : SignInPage(parent, frame, SignInList())
{
    getSignInList();
}

SignInPage::SignInPage(QWidget* parent, FrameLink* frame, const SignInList& list)
    : PicturePopup(parent, look())
    , m_frame(frame)
    , m_list(list)
{
    setObjectName(QStringLiteral("signInPage"));
    build();
    refresh();
}

void SignInPage::build()
{
    connect(closeButton(), &QPushButton::clicked, this, &SignInPage::closePage);
    // The strip is 860 - 2 * 40 = 780 wide, which is seven cards of 108 with six gaps of 4.
    m_days = new HorizontalStrip(panel(), {panelSize.width() - 2 * sideMargin, SignInDayCard::cardSize.height()},
                                 daySpacing);
    m_days->setObjectName(QStringLiteral("days"));
    m_empty = new QLabel(QStringLiteral("暂无签到活动"), panel());
    m_empty->setObjectName(QStringLiteral("empty"));
    m_empty->setAlignment(Qt::AlignCenter);
    // As high as the strip it takes turns with, so the rest of the column does not shift when one
    // replaces the other.
    m_empty->setFixedHeight(SignInDayCard::cardSize.height());
    m_empty->setStyleSheet(Style::text(16, StyleColors::activityInkSoft));
    m_button = new PictureButton(panel(), buttonSize, QString());
    m_button->setObjectName(QStringLiteral("signIn"));
    connect(m_button, &QPushButton::clicked, this, &SignInPage::signInFn);

    auto* column = new QVBoxLayout(panel());
    column->setContentsMargins(sideMargin, topMargin, sideMargin, 28);
    column->setSpacing(0);
    column->addWidget(countLine());
    column->addSpacing(16);
    column->addWidget(m_days);
    column->addWidget(m_empty);
    column->addStretch(1);
    column->addWidget(m_button, 0, Qt::AlignHCenter);
}

QWidget* SignInPage::countLine()
{
    auto* line = new QWidget(panel());
    auto* before = new QLabel(QStringLiteral("您已签到"), line);
    m_count = new QLabel(line);
    m_count->setObjectName(QStringLiteral("count"));
    m_description = new QLabel(line);
    m_description->setObjectName(QStringLiteral("description"));
    const QString ink = Style::text(16, StyleColors::activityInk, 600);
    before->setStyleSheet(ink);
    m_description->setStyleSheet(ink);
    m_count->setStyleSheet(Style::text(22, StyleColors::activityRed, 800));
    auto* row = new QHBoxLayout(line);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    // Aligned on the baseline because the number is set larger (22) than the words around it (16).
    row->addWidget(before, 0, Qt::AlignBaseline);
    row->addWidget(m_count, 0, Qt::AlignBaseline);
    row->addWidget(m_description, 0, Qt::AlignBaseline);
    row->addStretch(1);
    return line;
}

void SignInPage::showList(const SignInList& list)
{
    m_list = list;
    refresh();
}

// Redraws everything from m_list and can run any number of times. At the end it scrolls the strip
// to activityDay times the width of a card and its gap: day 3 gives x = 3 * (108 + 4) = 336. A day
// that does not read as a number counts as 0 and causes no scrolling.
void SignInPage::refresh()
{
    m_count->setText(m_list.count());
    m_description->setText(QStringLiteral("天") + m_list.description());
    // The old cards must go first, or each refresh would append another full set.
    m_days->clear();
    const QList<SignInDay>& days = m_list.days();
    for (int i = 0; i < days.size(); ++i)
        m_days->row()->addWidget(
            new SignInDayCard(m_days->content(), days.at(i), m_list.isCurrent(i), m_list.isStamped(i)));
    const bool hasDays = !days.isEmpty();
    m_days->setVisible(hasDays);
    m_empty->setVisible(!hasDays);
    m_button->setVisible(hasDays);
    m_button->setPicture(m_list.buttonPicture());
    m_button->setAccessibleName(m_list.isSignEd() ? QStringLiteral("今日已签到") : QStringLiteral("立即签到"));
    // The current day in view when the row is longer than the panel.
    if (hasDays && m_list.activityDay().toInt() > 0)
        m_days->ensureVisible(m_list.activityDay().toInt() * (SignInDayCard::cardSize.width() + daySpacing), 0);
}

void SignInPage::getSignInList()
{
    runFor(this, QStringLiteral("getSignInList err "), &SignInPage::loadList);
}

// The page may be gone once the answer is in, so no member is touched before the life check.
QCoro::Task<void> SignInPage::loadList(TaskLife life)
{
    const QJsonObject body = co_await api::getcheckinlist();
    if (!life.alive())
        co_return;
    showList(SignInList::fromAnswer(body));
}

void SignInPage::signInFn()
{
    // One claim at a time: a second click while it runs would claim again.
    if (m_list.isSignEd() || m_claiming)
        return;
    m_claiming = true;
    // Read before the request starts, so a list that arrives meanwhile cannot change which prize
    // is claimed.
    const QJsonValue prizeId = m_list.todayEntry().value(QStringLiteral("prize_id"));
    runFor(this, QStringLiteral("signInFn err "), [this, prizeId](TaskLife life) { return claim(life, prizeId); });
}

// Takes prizeId by value: the coroutine outlives the call that starts it, and a reference could
// dangle after the await.
QCoro::Task<void> SignInPage::claim(TaskLife life, QJsonValue prizeId)
{
    const QJsonObject request{{QStringLiteral("prize_id"), prizeId}};
    const QJsonObject answer = co_await api::checkinprize(request);
    if (!life.alive())
        co_return;
    // Cleared before the answer is examined, so an answer without a prize leaves the button
    // usable.
    m_claiming = false;
    // The days and the user record are refreshed whether or not a prize was granted.
    getSignInList();
    if (m_frame)
        m_frame->toMethod(MethodName::getUserInfo, QJsonObject());
    // No prize granted: the request layer has told the user why.
    const std::optional<SignInPrize> prize = SignInPrize::fromAnswer(answer);
    if (!prize)
        co_return;
    Log::info(prize->logLine());
    openDialog(*prize);
}

// Keeps one result dialog at a time: an earlier one still open is closed with 0, which does not
// run its callback.
void SignInPage::openDialog(const SignInPrize& prize)
{
    if (m_dialog)
        m_dialog->close(0);
    // The dialog's button closes the popup as well.
    m_dialog = new SignInDialog(this, prize, [this] { closePage(); });
    m_dialog->show();
    m_dialog->raise();
}

// Null before the first dialog and again once the dialog is deleted, since m_dialog is a QPointer.
SignInDialog* SignInPage::dialog() const
{
    return m_dialog;
}

// Leaves the closing to the frame; on a page without a frame, or whose frame is gone, this does
// nothing.
void SignInPage::closePage()
{
    if (m_frame)
        m_frame->closePopupFn();
}
