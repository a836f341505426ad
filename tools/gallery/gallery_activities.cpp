// The check-in (open, checked in today, every day done, no activity), its
// result dialog, the invitations (the ladder reached by nobody, by three and
// by ten people, while loading, and the code entry) and the new-user gift in
// minutes and in coins, each over the main frame.
#include "gallery_registry.h"

#include "core/activity/sign_in_list.h"
#include "core/activity/sign_in_prize.h"
#include "ui/checkin/sign_in_page.h"
#include "ui/frame/home.h"
#include "ui/home/home_model.h"
#include "ui/invite/invite_page.h"
#include "ui/new_user/new_user_page.h"

#include <QJsonArray>
#include <QJsonObject>

using namespace Qt::StringLiterals;

namespace {

// The scenes below share this one record, so a change here alters the frame behind each of them.
QJsonObject sampleUser()
{
    return QJsonObject{{u"uid"_s, 10001},      {u"name"_s, u"云端旅人"_s}, {u"coin"_s, 128},
                       {u"duration"_s, 95},    {u"res_state"_s, 0},        {u"zone_id"_s, 0},
                       {u"is_real_name"_s, 1}, {u"wx_openid"_s, u"wx"_s}};
}

// The frame gets its size here before a popup is made, because over() copies the frame's
// rectangle.
Home* frameUnder(QWidget* window)
{
    auto* home = new Home(window, HomeCallbacks{}, sampleUser());
    home->setGeometry(window->rect());
    home->show();
    return home;
}

// Lays a popup over the whole frame and on top of its siblings. The rectangle is in the frame's
// own coordinates, so the popup must be a child of that frame. Being a template, it returns the
// popup in its own type, which lets a scene go on to call openDialog() or setView().
template <typename Popup> Popup* over(Home* home, Popup* popup)
{
    popup->setGeometry(home->rect());
    popup->show();
    popup->raise();
    return popup;
}

// Seven days: coins on odd days, minutes on even ones, the last one 120
// minutes; the first `dated` checked in.
QJsonObject week(int count, int activityDay, int dated)
{
    QJsonArray list;
    for (int n = 1; n <= 7; ++n) {
        // Day 7 is odd but is forced to minutes, which also gives it sale_type 101 below.
        const bool minutes = n % 2 == 0 || n == 7;
        // Coins are ten times the day number: 10, 30 and 50 for days 1, 3 and 5. Days 2, 4 and 6
        // give 30 minutes.
        const int value = n == 7 ? 120 : (minutes ? 30 : 10 * n);
        // A day counts as dated up to and including `dated`; later days get an empty date. The
        // fixed 0 in the date text works because n stays a single digit.
        list.append(QJsonObject{
            {u"prize_sec_id"_s, n},
            {u"prize_id"_s, n},
            {u"date"_s, n <= dated ? u"2024-05-0%1"_s.arg(n) : QString()},
            {u"sale_info"_s, QJsonArray{QJsonObject{{u"sale_type"_s, minutes ? 101 : 1}, {u"sale_value"_s, value}}}}});
    }
    // The two counts are independent of the dated days and nothing here compares them, so callers
    // must pass figures that agree.
    return QJsonObject{{u"checkin_list"_s, list}, {u"checkin_count"_s, count}, {u"actvity_day_count"_s, activityDay}};
}

// The sample takes the path of an answer, through SignInList::fromAnswer(), so the parsing is part
// of what the scene shows. The page is returned for scenes that open the dialog on it.
SignInPage* signIn(QWidget* window, const QJsonObject& answer)
{
    Home* home = frameUnder(window);
    return over(home, new SignInPage(home, home->model(), SignInList::fromAnswer(answer)));
}

// Three of the four parameters are strings, with the sale type between them: a swapped desc and
// name would still compile. The sale entry holds a type but no amount; the amount appears in the
// name text.
QJsonObject tier(const QString& cond, int saleType, const QString& desc, const QString& name)
{
    return QJsonObject{{u"prize_cond"_s, cond},
                       {u"prize_desc"_s, desc},
                       {u"prize_name"_s, name},
                       {u"sale_list"_s, QJsonArray{QJsonObject{{u"sale_type"_s, saleType}}}}};
}

// The code and description stay the same in each scene; the number of invitees and the presence of
// the ladder vary.
QJsonObject inviteAnswer(int invitees, bool withLadder = true)
{
    // Steps at 1, 3, 5, 10 and 20 people. The first and last are coins with sale type 1, the three
    // between are minutes with 101. The scenes with 3 and 10 invitees land exactly on a step.
    const QJsonArray tiers{tier(u"1"_s, 1, u"邀1人"_s, u"20金币"_s), tier(u"3"_s, 101, u"邀3人"_s, u"60分钟"_s),
                           tier(u"5"_s, 101, u"邀5人"_s, u"120分钟"_s), tier(u"10"_s, 101, u"邀10人"_s, u"300分钟"_s),
                           tier(u"20"_s, 1, u"邀20人"_s, u"500金币"_s)};
    return QJsonObject{{u"invite_code"_s, u"LXZ888"_s},
                       {u"invite_desc"_s, u"每邀请1位好友注册，好友得30分钟体验时长，您得30分钟体验时长"_s},
                       {u"prize_list"_s, withLadder ? tiers : QJsonArray{}},
                       {u"invitee_count"_s, invitees}};
}

// Hands the answer object to the page as it is, without a parsing step like the one in signIn().
InvitePage* invite(QWidget* window, const QJsonObject& answer)
{
    Home* home = frameUnder(window);
    return over(home, new InvitePage(home, home->model(), answer));
}

// The type and value are strings here, and the keys are written in camel case, unlike the
// sale_type and sale_value numbers of the check-in list.
void newUser(QWidget* window, const QString& type, const QString& value, const QString& period)
{
    Home* home = frameUnder(window);
    over(home,
         new NewUserPage(home, home->model(),
                         QJsonObject{{u"saleType"_s, type}, {u"saleValue"_s, value}, {u"salePeriodText"_s, period}}));
}

} // namespace

// Two check-ins on activity day 3: days 1 and 2 have dates and day 3 does not.
GALLERY_SCENE(activities_checkin_open, [](QWidget* window) { signIn(window, week(2, 3, 2)); });
// Same activity day, but the count and the dates now reach day 3, so today is done.
GALLERY_SCENE(activities_checkin_today, [](QWidget* window) { signIn(window, week(3, 3, 3)); });
GALLERY_SCENE(activities_checkin_all_done, [](QWidget* window) { signIn(window, week(7, 7, 7)); });
// An empty object, so the list is parsed from an answer without any of its keys.
GALLERY_SCENE(activities_checkin_none, [](QWidget* window) { signIn(window, QJsonObject()); });
// The prize is made here and not taken from the week behind it, where day 3 gives coins.
GALLERY_SCENE(activities_signin_dialog_minutes, [](QWidget* window) {
    signIn(window, week(3, 3, 3))->openDialog(SignInPrize{u"101"_s, u"30"_s, u"168"_s});
});
GALLERY_SCENE(activities_signin_dialog_coins, [](QWidget* window) {
    signIn(window, week(3, 3, 3))->openDialog(SignInPrize{u"1"_s, u"30"_s, u"24"_s});
});
GALLERY_SCENE(activities_invite_nobody, [](QWidget* window) { invite(window, inviteAnswer(0)); });
GALLERY_SCENE(activities_invite_three, [](QWidget* window) { invite(window, inviteAnswer(3)); });
GALLERY_SCENE(activities_invite_ten, [](QWidget* window) { invite(window, inviteAnswer(10)); });
// Zero invitees as in the nobody scene, but with an empty prize_list; that alone sets the two
// apart.
GALLERY_SCENE(activities_invite_loading, [](QWidget* window) { invite(window, inviteAnswer(0, false)); });
// The view is changed after the page has been built and shown.
GALLERY_SCENE(activities_invite_enter_code, [](QWidget* window) { invite(window, inviteAnswer(3))->setView(u"2"_s); });
GALLERY_SCENE(activities_new_user_minutes, [](QWidget* window) { newUser(window, u"101"_s, u"60"_s, u"24小时"_s); });
GALLERY_SCENE(activities_new_user_coins, [](QWidget* window) { newUser(window, u"1"_s, u"88"_s, u"7天"_s); });
