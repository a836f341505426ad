// The store page (coin tab, time-card tab, an empty catalogue), the reminder
// for a user without real-name verification, and the payment popup while its
// code is made, shown, expired and after a failed first request.

#include "gallery_registry.h"

#include "core/state/global_notify.h"
#include "core/state/preference_keys.h"
#include "core/state/preference_store.h"
#include "ui/frame/home.h"
#include "ui/home/home_model.h"
#include "ui/pay/charge_page.h"
#include "ui/pay/charge_page_state.h"
#include "ui/store/goods_page.h"
#include "ui/store/goods_page_state.h"
#include "ui/store/under_age_dialog.h"

#include <QJsonArray>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace {

// Builds the store and payment pictures over a Home frame. storeIn fills a GoodsPageState and lays
// the page beside the left column; payState prepares a ChargePageState for one time card, and
// payOver covers the whole frame with the popup. The payment scenes differ in what the state
// receives between those two calls: nothing, a code, a code that then expires, or an empty answer.
// The sample user has is_real_name 0, which suits the under-age reminder.
QJsonObject sampleUser()
{
    return QJsonObject{{u"uid"_s, 10001},      {u"name"_s, QStringLiteral("云端旅人")},
                       {u"coin"_s, 128},       {u"duration"_s, 95},
                       {u"res_state"_s, 0},    {u"zone_id"_s, 0},
                       {u"is_real_name"_s, 0}, {u"wx_openid"_s, u"wx-gallery"_s}};
}

QJsonObject item(int id, int type, const QString& name, const QString& desc, int price, int origin, const QString& mark)
{
    return QJsonObject{{u"id"_s, id},       {u"type"_s, type},           {u"name"_s, name}, {u"desc"_s, desc},
                       {u"price"_s, price}, {u"origin_price"_s, origin}, {u"mark"_s, mark}};
}

QJsonObject catalogue()
{
    // Types 1 and 3 are coin packs and type 2 is a time card. Item 1 has equal price and
    // origin_price, so it shows a pack without a reduction, and some marks are empty. Item 13 has
    // an overlong name and description to try the card's limits.
    const QJsonArray items{
        item(1, 1, QStringLiteral("60金币"), QString(), 600, 600, QString()),
        item(2, 1, QStringLiteral("300金币"), QString(), 2800, 3000, QStringLiteral("热卖")),
        item(3, 3, QStringLiteral("680金币"), QString(), 5990, 6800, QStringLiteral("限时特惠")),
        item(4, 1, QStringLiteral("1280金币"), QString(), 9900, 12800, QStringLiteral("超值")),
        item(5, 3, QStringLiteral("3280金币"), QString(), 24900, 32800, QStringLiteral("新人专享价")),
        item(11, 2, QStringLiteral("3小时卡"), QStringLiteral("有效期7天,全时段可用"), 990, 1990,
             QStringLiteral("热卖")),
        item(12, 2, QStringLiteral("10小时卡"), QStringLiteral("有效期30天,全时段、全规格通用"), 2990, 3990, QString()),
        item(13, 2, QStringLiteral("30小时超长畅玩月卡(周末与节假日同样可用)"),
             QStringLiteral("有效期30天,全时段、全规格通用,按分钟扣除时长,用完即止"), 6990, 9990,
             QStringLiteral("限时特惠")),
        item(14, 2, QStringLiteral("100小时卡"), QStringLiteral("有效期90天"), 19900, 29900, QString()),
    };
    return QJsonObject{{u"sku_list"_s, items}, {u"tips"_s, QString()}};
}

Home* frameIn(QWidget* window)
{
    auto* home = new Home(window, HomeCallbacks{}, sampleUser());
    home->setGeometry(window->rect());
    home->show();
    return home;
}

GoodsPage* storeIn(QWidget* window, const QJsonObject& body, const QString& tab)
{
    Home* home = frameIn(window);
    // The state gets its catalogue and tab before the page is made, so the page starts out on the
    // finished content.
    auto* state = new GoodsPageState(sampleUser());
    state->showCatalogue(body);
    state->setTab(tab);
    auto* page = new GoodsPage(home, home->model(), state);
    // Starting at columnSlotWidth keeps the frame's left column visible beside the store.
    page->setGeometry(Home::columnSlotWidth, 0, window->width() - Home::columnSlotWidth, window->height());
    page->show();
    page->raise();
    return page;
}

// The agreement's address, in a preference file of the gallery's own (the
// user's stays untouched).
void storeAgreementUrl()
{
    // Static, so all payment scenes share one folder, which is removed when the program ends.
    static QTemporaryDir folder;
    PreferenceStore& prefs = PreferenceStore::instance();
    // This runs for each payment scene in each theme mode. The location is changed only when the
    // store points elsewhere, as on the first call or after the settings scenes chose their own
    // file.
    if (prefs.filePath() != folder.filePath(u"prefs.ini"_s))
        prefs.useLocation(folder.filePath(u"prefs.ini"_s), u"halvane-gallery"_s);
    prefs.setValue(PrefKey::bprotocol, u"https://example.com/recharge-agreement"_s);
}

ChargePageState* payState()
{
    // Comes first, so that whatever the state reads from the preferences comes from the gallery's
    // file.
    storeAgreementUrl();
    auto* state = new ChargePageState(item(11, 2, QStringLiteral("3小时卡"), QString(), 990, 1990, QString()));
    state->intProtocol();
    return state;
}

void payOver(QWidget* window, ChargePageState* state)
{
    Home* home = frameIn(window);
    auto* page = new ChargePage(home, home->model(), state);
    // Unlike the store page, the popup takes the frame's full area, left column included.
    page->setGeometry(home->rect());
    page->show();
    page->raise();
}

QJsonObject codeAnswer()
{
    return QJsonObject{{u"wx_code_url"_s, u"weixin://wxpay/bizpayurl?pr=GalleryCode1"_s}};
}

} // namespace

GALLERY_SCENE(store_coin_tab, [](QWidget* window) -> void { storeIn(window, catalogue(), GoodsPageState::coinTab); });

GALLERY_SCENE(store_time_tab, [](QWidget* window) -> void { storeIn(window, catalogue(), GoodsPageState::timeTab); });

// The body has no sku_list key at all, not an empty list.
GALLERY_SCENE(store_empty, [](QWidget* window) -> void { storeIn(window, QJsonObject(), GoodsPageState::coinTab); });

GALLERY_SCENE(store_under_age_dialog, [](QWidget* window) -> void {
    GoodsPage* page = storeIn(window, catalogue(), GoodsPageState::coinTab);
    // The dialog belongs to the page and is opened after it is shown. Confirming does nothing
    // here.
    UnderAgeDialog::open(
        page, QStringLiteral("您还未实名认证,若您是未成年人,根据国家相关规定,将限制本平台的使用,是否确认充值?"),
        GlobalNotify::instance().themeMode(), [] {});
});

// No answer is handed to the state, so the popup stays at the stage where its code is being made.
GALLERY_SCENE(pay_requesting, [](QWidget* window) -> void { payOver(window, payState()); });

GALLERY_SCENE(pay_valid, [](QWidget* window) -> void {
    ChargePageState* state = payState();
    state->answerArrived(codeAnswer());
    payOver(window, state);
});

GALLERY_SCENE(pay_expired, [](QWidget* window) -> void {
    ChargePageState* state = payState();
    state->answerArrived(codeAnswer());
    // Follows the answer, so that there is a code to expire.
    state->expire();
    payOver(window, state);
});

GALLERY_SCENE(pay_failed_first_request, [](QWidget* window) -> void {
    ChargePageState* state = payState();
    // An answer without wx_code_url, and with no earlier code to fall back on, stands for the
    // failed request.
    state->answerArrived(QJsonObject());
    payOver(window, state);
});
