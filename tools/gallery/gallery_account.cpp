// The account page and the invite records: cards and full tables, the
// expired cards, an empty account, the spending tab, and the invite records
// with rows and empty. Each page is shown from a state made here, so nothing
// is fetched.
#include "gallery_registry.h"

#include "ui/account/my_account_page.h"
#include "ui/account/my_account_page_state.h"
#include "ui/frame/home.h"
#include "ui/home/home_model.h"
#include "ui/invite_records/invitelist_page.h"
#include "ui/invite_records/invitelist_page_state.h"

#include <QJsonArray>
#include <QJsonObject>

using namespace Qt::StringLiterals;

namespace {

// The scenes vary coin and minutes through the arguments; the uid, the name and res_state 0 stay
// fixed. Both amounts are qint64, so a seven-digit balance such as 1234567 goes into the JSON as
// an integer.
QJsonObject sampleUser(qint64 coin, qint64 minutes)
{
    return QJsonObject{{u"uid"_s, 10005},
                       {u"name"_s, QStringLiteral("云端旅人")},
                       {u"coin"_s, coin},
                       {u"duration"_s, minutes},
                       {u"res_state"_s, 0}};
}

// One card entry as the state's card lists take it. A null period becomes an empty JSON string, so
// the key is present even for a card without an end date.
QJsonObject card(const QString& name, int left, const QString& period)
{
    return QJsonObject{{u"name"_s, name}, {u"left_duration"_s, left}, {u"card_period_desc"_s, period}};
}

// Four cards whose end dates run 30 June, 12 June, 5 June and 1 July: the list is handed over
// unsorted on purpose of nothing else here, so do not rely on its order meaning soonest first.
QJsonArray validCards()
{
    return QJsonArray{card(QStringLiteral("周末畅玩时长卡"), 540, QStringLiteral("2024-06-30 23:59到期")),
                      card(QStringLiteral("周卡"), 300, QStringLiteral("2024-06-12 10:00到期")),
                      card(QStringLiteral("新人体验卡"), 60, QStringLiteral("2024-06-05 18:00到期")),
                      card(QStringLiteral("月卡"), 95, QStringLiteral("2024-07-01 00:00到期"))};
}

// Expired entries have the same shape as valid ones, but with 0 left and an empty period text.
QJsonArray expiredCards()
{
    return QJsonArray{card(QStringLiteral("签到奖励时长卡"), 0, QString()), card(QStringLiteral("周卡"), 0, QString())};
}

// Builds ten order rows by formula, so the output is the same on each run and the mix of states
// and dates can be worked out from the row index.
QJsonArray orders()
{
    const QStringList names{QStringLiteral("100金币"), QStringLiteral("周卡"), QStringLiteral("月卡"),
                            QStringLiteral("500金币")};
    QJsonArray list;
    for (int i = 0; i < 10; ++i) {
        // Rows 0 to 9 get the states 1, 2, 2, 2, 3, 2, 2, 9, 2, 3. The order day counts down from
        // 20 to 11, and i is the last digit of the minute, giving 10:20 to 10:29; an eleventh row
        // would break that time text. Rows 0, 3, 6 and 9 carry the 1970 date in sale_duration
        // instead of a July one.
        list.append(QJsonObject{
            {u"sale_name"_s, names.at(i % names.size())},
            {u"id"_s, QStringLiteral("KV20240601%1").arg(1000 + i)},
            {u"state"_s, i == 0 ? 1 : (i % 5 == 4 ? 3 : (i == 7 ? 9 : 2))},
            {u"pay_type"_s, QStringLiteral("微信支付")},
            {u"price"_s, 990 + i * 1000},
            {u"order_time"_s, QStringLiteral("2024-06-%1 10:2%2:00").arg(20 - i, 2, 10, QLatin1Char('0')).arg(i)},
            {u"sale_duration"_s,
             i % 3 == 0 ? QStringLiteral("1970-01-01 08:00:00")
                        : QStringLiteral("2024-07-%1 10:00:00").arg(20 - i, 2, 10, QLatin1Char('0'))},
        });
    }
    return list;
}

// Builds ten spending rows, newest first, with days running from 20 down to 11.
QJsonArray costs()
{
    QJsonArray list;
    // The third name is empty. With three names, i % zones.size() picks it for rows 2, 5 and 8,
    // the same rows that i % 3 == 2 selects for the card rule and cost_type 2 below. Adding a zone
    // would break that match.
    const QStringList zones{QStringLiteral("华东一区"), QStringLiteral("华南二区"), QString()};
    for (int i = 0; i < 10; ++i) {
        // Row 0 has the 1970 date as its release time; the other rows are released 90 minutes
        // after they were applied for, 20:00 to 21:30. The value grows by 15 a row, from 30 to
        // 165.
        list.append(QJsonObject{
            {u"id"_s, QStringLiteral("US2024061%1").arg(5000 + i)},
            {u"zone_name"_s, zones.at(i % zones.size())},
            {u"apply_time"_s, QStringLiteral("2024-06-%1 20:00:00").arg(20 - i, 2, 10, QLatin1Char('0'))},
            {u"release_time"_s,
             i == 0 ? QStringLiteral("1970-01-01 08:00:00")
                    : QStringLiteral("2024-06-%1 21:30:00").arg(20 - i, 2, 10, QLatin1Char('0'))},
            {u"pay_rule"_s, i % 3 == 2 ? QStringLiteral("时长卡计费") : QStringLiteral("2金币/分钟")},
            {u"cost_type"_s, i % 3 == 2 ? 2 : 1},
            {u"value"_s, 30 + i * 15},
        });
    }
    return list;
}

// The main frame under the popup, with the given user.
Home* frameUnder(QWidget* window, const QJsonObject& user)
{
    auto* home = new Home(window, HomeCallbacks{}, user);
    // Nothing answers the frame's own fetch here: hand the sample down again.
    QObject::connect(home->model(), &HomeModel::changed, home, [home, user] { home->setUserRecord(user); });
    // The size is copied from the window once, and callers size their page from home->rect(), so
    // this has to happen before the frame is returned.
    home->setGeometry(window->rect());
    home->show();
    return home;
}

// Takes the frame's user from the state itself, so the column behind and the page in front show
// the same balance. The page lies inside the frame and is raised last, above the frame's other
// children.
void accountOver(QWidget* window, MyAccountPageState* state)
{
    Home* home = frameUnder(window, state->userRecord());
    auto* page = new MyAccountPage(home, home->model(), state);
    page->setGeometry(home->rect());
    page->show();
    page->raise();
}

// Fills both card lists, so a scene can switch between them, and gives records to the chosen tab
// alone. Any tab other than ordersTab gets the spending rows, so pass one of the two tab
// constants.
MyAccountPageState* fullState(const QString& tab)
{
    auto* state = new MyAccountPageState(sampleUser(1234567, 995), nullptr);
    state->setCards(validCards(), expiredCards());
    state->selectTab(tab);
    // The totals 25 and 48 are larger than the ten rows handed over, so the state holds one page
    // of a longer list.
    if (tab == MyAccountPageState::ordersTab)
        state->setRecords(tab, orders(), 25);
    else
        state->setRecords(tab, costs(), 48);
    return state;
}

// Total is passed apart from the rows and is not derived from them, so the caller chooses whether
// more records exist than are shown.
void invitesOver(QWidget* window, const QJsonArray& records, qint64 total)
{
    Home* home = frameUnder(window, sampleUser(86, 865));
    auto* state = new InvitelistPageState(nullptr);
    state->setRecords(records, total);
    auto* page = new InvitelistPage(home, home->model(), state);
    page->setGeometry(home->rect());
    page->show();
    page->raise();
}

// Ten invitees, newest first, with the four names repeating: row 4 has the same name as row 0.
QJsonArray invitees()
{
    QJsonArray list;
    const QStringList names{QStringLiteral("小明"), QStringLiteral("云游玩家"), QStringLiteral("lucky_star_2024"),
                            QStringLiteral("阿杰")};
    for (int i = 0; i < 10; ++i) {
        // Even rows give the prize as a JSON number and odd rows as text, so both types reach the
        // page. Both branches are wrapped in QJsonValue because the conditional needs one common
        // type.
        list.append(QJsonObject{
            {u"invitee_register_time"_s,
             QStringLiteral("2024-06-%1 12:3%2:00").arg(20 - i, 2, 10, QLatin1Char('0')).arg(i)},
            {u"invitee_name"_s, names.at(i % names.size())},
            {u"invitee_prize"_s, i % 2 == 0 ? QJsonValue(30) : QJsonValue(QStringLiteral("60分钟时长卡"))},
        });
    }
    return list;
}

} // namespace

GALLERY_SCENE(account_cards_and_orders,
              [](QWidget* window) -> void { accountOver(window, fullState(MyAccountPageState::ordersTab)); });

// The view is switched on the state before accountOver() builds the page, so the page is created
// with the switch already made.
GALLERY_SCENE(account_expired_cards, [](QWidget* window) -> void {
    MyAccountPageState* state = fullState(MyAccountPageState::ordersTab);
    state->switchCardView();
    accountOver(window, state);
});

GALLERY_SCENE(account_spending_tab,
              [](QWidget* window) -> void { accountOver(window, fullState(MyAccountPageState::costsTab)); });

// A fresh state goes straight to the page: neither setCards() nor setRecords() is called, and both
// balances are 0.
GALLERY_SCENE(account_empty,
              [](QWidget* window) -> void { accountOver(window, new MyAccountPageState(sampleUser(0, 0), nullptr)); });

// Ten rows against a total of 11, one more than the rows given.
GALLERY_SCENE(invite_records_rows, [](QWidget* window) -> void { invitesOver(window, invitees(), 11); });

GALLERY_SCENE(invite_records_empty, [](QWidget* window) -> void { invitesOver(window, QJsonArray(), 0); });
