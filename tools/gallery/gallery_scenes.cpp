// The home page: banners (none, one, several), scene cards in every state,
// the billing popup, a held zone and a zone whose price is 0.
#include "gallery_registry.h"

#include "core/state/global_notify.h"
#include "ui/home/home_model.h"
#include "ui/scenes/banner_carousel.h"
#include "ui/scenes/home_page.h"
#include "ui/scenes/home_page_state.h"
#include "ui/scenes/scene_board.h"
#include "ui/scenes/scene_card.h"
#include "ui/style/style.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLinearGradient>
#include <QPainter>

using namespace Qt::StringLiterals;

namespace {

// Shows the home page and its scene cards on made-up data. homePage does the shared work: it
// paints the left column, loads a HomePageState with sample scenes and zones, reports one delay
// per zone, then builds the page and fills its carousel. The scenes using it differ in user,
// banner count and a later call on the page's state. The empty scene loads blank lists by the same
// steps, and the card scene puts SceneCards straight on the window. This width is used for both
// the column and the page's left edge, so the two meet without a gap.
constexpr int columnWidth = 276;

// The defaults describe a user who holds no zone. Passing 2 and 201 makes one who is using zone
// 201; the two values belong together.
QJsonObject sampleUser(int state = 0, int zone = 0)
{
    return QJsonObject{{u"uid"_s, 10001},     {u"name"_s, u"云端旅人"_s}, {u"coin"_s, 100},
                       {u"duration"_s, 95},   {u"res_state"_s, state},    {u"zone_id"_s, zone},
                       {u"use_time"_s, 3725}, {u"is_real_name"_s, 1},     {u"wx_openid"_s, u"wx"_s}};
}

QJsonObject scene(int type, const QString& name, const QStringList& tags)
{
    return QJsonObject{{u"scene_type"_s, type},
                       {u"scene_name"_s, name},
                       {u"tag_list"_s, QJsonArray::fromStringList(tags)},
                       {u"config"_s, QString()}};
}

// The types 1 to 4 are the scene_type values that sampleZones uses, which ties each scene to one
// zone. The last scene has an overlong name and four tags to try the card's limits.
QJsonArray sampleScenes()
{
    return QJsonArray{
        scene(1, u"云游戏大厅"_s, {u"3A大作"_s, u"即点即玩"_s, u"高帧率"_s}),
        scene(2, u"设计工作站"_s, {u"专业显卡"_s, u"建模渲染"_s}),
        scene(3, u"办公云桌面"_s, {u"文档协作"_s, u"远程办公"_s, u"低延迟"_s}),
        scene(4, u"超长名称的编程开发环境场景示例"_s, {u"多语言"_s, u"远程调试"_s, u"容器"_s, u"持续集成"_s})};
}

QJsonObject zone(int id, int sceneType, const QString& name, int queue, int value, int unit)
{
    return QJsonObject{{u"zone_id"_s, id},           {u"scene_type"_s, sceneType},  {u"name"_s, name},
                       {u"operator"_s, 1},           {u"dial_points"_s, QString()}, {u"queue_no"_s, queue},
                       {u"pay_rule_value"_s, value}, {u"pay_rule_unit"_s, unit}};
}

QJsonObject sampleZones()
{
    // Price is value per unit: 120 per 60 and 2 per 1 are the same rate of 2 in different units,
    // 30 per 60 is a rate of 0.5, and zone 401 is free. Only zone 201 has a queue.
    const QJsonArray zones{zone(101, 1, u"华东一区"_s, 0, 120, 60), zone(201, 2, u"华南二区"_s, 3, 2, 1),
                           zone(301, 3, u"华北一区"_s, 0, 30, 60), zone(401, 4, u"西南测试区"_s, 0, 0, 1)};
    return QJsonObject{{u"zone_group"_s, QJsonArray{QJsonObject{{u"type"_s, 0}, {u"zone_list"_s, zones}}}}};
}

void addColumn(QWidget* window)
{
    auto* column = new QWidget(window);
    column->setAttribute(Qt::WA_StyledBackground);
    // The colour is read once, while the scene is built. That works because renderScene sets the
    // theme mode before it calls build.
    const Theme& theme = GlobalNotify::instance().theme();
    column->setStyleSheet(QStringLiteral("background: %1;").arg(Style::colorName(theme.leftNab.bg, Qt::black)));
    column->setGeometry(0, 0, columnWidth, window->height());
    column->show();
}

QPixmap drawnBanner(const QColor& from, const QColor& to, const QString& text)
{
    // A new pixmap has undefined content; the gradient below covers all of it, so no separate
    // clearing is needed.
    QPixmap picture(924, 200);
    QPainter p(&picture);
    QLinearGradient fill(0, 0, 924, 200);
    fill.setColorAt(0, from);
    fill.setColorAt(1, to);
    p.fillRect(picture.rect(), fill);
    QFont font;
    font.setPixelSize(30);
    font.setBold(true);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(QRect(48, 0, 700, 200), Qt::AlignVCenter | Qt::AlignLeft, text);
    return picture;
}

QJsonArray bannerItems(int count)
{
    QJsonArray items;
    // The .invalid domain is reserved and never resolves, so no picture can come from these
    // addresses; homePage sets drawn ones instead. A count of 0 gives an empty array.
    for (int i = 0; i < count; ++i)
        items.append(QJsonObject{{u"url"_s, QStringLiteral("https://banners.invalid/%1.png").arg(i)}});
    return items;
}

// A home page on a loaded state, with delays as the probes would give them.
HomePage* homePage(QWidget* window, const QJsonObject& user, int banners)
{
    addColumn(window);
    auto* model = new HomeModel(HomeCallbacks{}, user, window);
    auto* state = new HomePageState(user);
    // The zones are loaded before any delay is reported, as a probe result refers to one of them.
    state->showLoaded(sampleScenes(), sampleZones(), true);
    const QJsonObject zones = sampleZones();
    const QJsonArray list = zones[u"zone_group"_s].toArray().first().toObject()[u"zone_list"_s].toArray();
    // Matched to the zones by position: 101 gets 12, 201 gets 48, 301 gets 75 and 401 gets 0. The
    // loop runs over the zone list, so a zone added to sampleZones needs a delay added here.
    const int delays[] = {12, 48, 75, 0};
    for (int i = 0; i < list.size(); ++i)
        state->onProbeResult(list[i].toObject(), delays[i]);
    auto* page = new HomePage(window, model, state);
    page->setGeometry(columnWidth, 0, window->width() - columnWidth, window->height());
    // The banners must exist before setPicture can address them by index.
    page->carousel()->setBanners(bannerItems(banners));
    const QColor colours[][2] = {{QColor(0xFF5F6D), QColor(0xFFC371)},
                                 {QColor(0x36D1DC), QColor(0x5B86E5)},
                                 {QColor(0x8E2DE2), QColor(0x4A00E0)}};
    const QString titles[] = {u"新春特惠 充值满赠"_s, u"设计工作站全新上线"_s, u"邀请好友 领取时长"_s};
    // The limit of 3 is the length of the colour and title tables; a banner beyond it would get no
    // drawn picture.
    for (int i = 0; i < banners && i < 3; ++i)
        page->carousel()->setPicture(i, drawnBanner(colours[i][0], colours[i][1], titles[i]));
    page->show();
    return page;
}

QJsonObject cardEntry(int state, const QString& name, int zoneId, int delay)
{
    // The type is derived from the state, so state 2 gives 12 and cards of equal state share a
    // type.
    QJsonObject entry = scene(state + 10, name, {u"3A大作"_s, u"即点即玩"_s});
    entry.insert(u"zone_id"_s, zoneId);
    entry.insert(u"name"_s, zoneId == 0 ? QString() : u"华东一区"_s);
    entry.insert(u"delay_time"_s, delay);
    entry.insert(u"res_state"_s, state);
    // Even states are billed by "0" (coins) and odd ones by "1", so the row of cards shows both
    // modes: state 4 gives "0", state 3 gives "1".
    entry.insert(u"use_type"_s, state % 2 == 0 ? u"0"_s : u"1"_s);
    // Keyed by use_type. The 95 equals sampleUser's duration, and 50 is what its 100 coins last at
    // 2 a minute.
    entry.insert(u"charge_list_map"_s, QJsonObject{{u"0"_s, u"50"_s}, {u"1"_s, u"95"_s}});
    return entry;
}

} // namespace

GALLERY_SCENE(home_scenes_no_banner, [](QWidget* window) -> void {
    HomePage* page = homePage(window, sampleUser(), 0);
    // Scene 4's zone costs nothing: paid in coins, its minutes show as "-".
    page->state()->chooseUseType(u"4"_s, u"0"_s);
});

GALLERY_SCENE(home_scenes_one_banner_held_zone, [](QWidget* window) -> void {
    // The user holds zone 201 in use: only that card shows the state.
    homePage(window, sampleUser(2, 201), 1);
});

GALLERY_SCENE(home_scenes_banners_fee_popup, [](QWidget* window) -> void {
    HomePage* page = homePage(window, sampleUser(), 3);
    // The key is the scene_type as text, so this addresses the first card.
    page->state()->toggleFee(u"1"_s);
});

GALLERY_SCENE(home_scenes_empty, [](QWidget* window) -> void {
    addColumn(window);
    auto* model = new HomeModel(HomeCallbacks{}, sampleUser(), window);
    auto* state = new HomePageState(sampleUser());
    // Empty lists still go through showLoaded, so the page is built on a finished load and not on
    // a pending one.
    state->showLoaded(QJsonArray(), QJsonObject(), true);
    auto* page = new HomePage(window, model, state);
    page->setGeometry(columnWidth, 0, window->width() - columnWidth, window->height());
    page->show();
});

GALLERY_SCENE(home_scene_cards_every_state, [](QWidget* window) -> void {
    const struct {
        int state;
        QString name;
        int zone;
        int delay;
    } cards[] = {{0, u"空闲 立即进入"_s, 101, 12}, {1, u"资源准备中"_s, 101, 35}, {4, u"排队中"_s, 101, 64},
                 {6, u"资源申请成功"_s, 101, 0},   {2, u"使用中"_s, 101, 8},      {3, u"上次申请失败"_s, 101, 99999},
                 {0, u"没有区服"_s, 0, 99999},     {0, u"测速中"_s, 101, 99998}};
    int i = 0;
    for (const auto& c : cards) {
        auto* card = new SceneCard(window, nullptr);
        card->setEntry(cardEntry(c.state, c.name, c.zone, c.delay), sampleUser());
        // Four cards to a row: card 5 lands in column 1 of row 1, one card width plus 12 to the
        // right and one card height plus 24 down from the first.
        card->move(20 + (i % 4) * (SceneCard::cardWidth + 12), 60 + (i / 4) * (SceneCard::cardHeight + 24));
        card->show();
        ++i;
    }
});
