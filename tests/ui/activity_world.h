#pragma once

#include "text_contrast.h"

#include "ui/home/home_model.h"
#include "ui/home/home_navigation.h"
#include "ui/widgets/global_toast.h"
#include "ui/widgets/keyboard_hold.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QTest>
#include <QWidget>

#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

// What the tests of the check-in, the invitations and the new-user gift
// share: sample answers and one popup over a window with the frame's model.
namespace activity_world {

// A day of the check-in: its prize, its number and whether it has a date.
inline QJsonObject day(int number, int saleType, int value, bool dated)
{
    QJsonObject entry{{u"prize_sec_id"_s, number},
                      {u"prize_id"_s, 900 + number},
                      {u"sale_info"_s, QJsonArray{QJsonObject{{u"sale_type"_s, saleType}, {u"sale_value"_s, value}}}}};
    entry.insert(u"date"_s, dated ? u"2024-05-0%1"_s.arg(number) : QString());
    return entry;
}

// A `getcheckinlist` answer of seven days, alternating coins (10 × n) and
// minutes (100 + n), the first `dated` of them checked in.
inline QJsonObject week(int count, int activityDay, int dated)
{
    QJsonArray list;
    for (int n = 1; n <= 7; ++n)
        list.append(day(n, n % 2 ? 1 : 101, n % 2 ? 10 * n : 100 + n, n <= dated));
    return QJsonObject{{u"checkin_list"_s, list}, {u"checkin_count"_s, count}, {u"actvity_day_count"_s, activityDay}};
}

// An invitation tier; a negative type leaves the sale list empty.
inline QJsonObject tier(const QString& cond, int saleType)
{
    QJsonObject first;
    if (saleType >= 0)
        first.insert(u"sale_type"_s, saleType);
    return QJsonObject{{u"prize_cond"_s, cond},
                       {u"prize_desc"_s, u"邀%1人"_s.arg(cond)},
                       {u"prize_name"_s, u"奖励%1"_s.arg(cond)},
                       {u"sale_list"_s, first.isEmpty() ? QJsonArray{} : QJsonArray{first}}};
}

inline QJsonArray tiers(const QStringList& conds, const QList<int>& types)
{
    QJsonArray list;
    for (qsizetype i = 0; i < conds.size(); ++i)
        list.append(tier(conds.at(i), types.value(i, 101)));
    return list;
}

// A `getinvitecode` answer: the code, `count` tiers (1, 3, 5, 10, 20, 50
// people; the first a coin tier) and the invited people.
inline QJsonObject inviteAnswer(int tierCount, int invitees, const QString& code = u"LXZ888"_s)
{
    const QStringList conds = QStringList{u"1"_s, u"3"_s, u"5"_s, u"10"_s, u"20"_s, u"50"_s}.mid(0, tierCount);
    return QJsonObject{{u"invite_code"_s, code},
                       {u"invite_desc"_s, u"每邀请1位好友注册，双方各得30分钟体验时长"_s},
                       {u"prize_list"_s, tiers(conds, {1, 101, 101, 101, 1, 1})},
                       {u"invitee_count"_s, invitees}};
}

// A window of the main window's size with the frame's model; what the frame
// passes on to the root is recorded. The popup under test is made over it
// with `open`, holding the keyboard as the frame's popup layers make it.
struct PopupWorld {
    explicit PopupWorld(Popup popup, QJsonObject user = {{u"uid"_s, 10002}, {u"coin"_s, 3}})
    {
        window.setFixedSize(1200, 700);
        window.show();
        window.activateWindow();
        GlobalToast::setHost(&window);
        HomeCallbacks callbacks;
        callbacks.toMethod = [this](MethodName name, const QJsonValue&) { rootMethods << MethodNames::text(name); };
        model = std::make_unique<HomeModel>(callbacks, std::move(user));
        model->navigation()->showPopup(popup);
    }
    ~PopupWorld() { GlobalToast::setHost(nullptr); }

    template <typename Screen> Screen* open(Screen* screen)
    {
        screen->setGeometry(window.rect());
        KeyboardHold::ensure(screen);
        screen->show();
        screen->raise();
        return screen;
    }

    bool shown(Popup popup) const { return model->navigation()->isShown(popup); }
    QStringList toasts() const
    {
        QStringList out;
        for (QLabel* toast : window.findChildren<QLabel*>(u"globalToast"_s))
            out << toast->text();
        return out;
    }

    QWidget window;
    std::unique_ptr<HomeModel> model;
    QStringList rootMethods;
};

// The weakest text of `popup`: for every visible label with text, the
// strongest contrast its pixels reach against the ground just left of it.
struct WeakestText {
    double contrast = 100;
    QString text;
};
// `skip` leaves out labels drawn under a cover on purpose.
inline WeakestText weakestText(QWidget* popup, const std::function<bool(QLabel*)>& skip = {})
{
    // Cards added since the last turn are laid out first.
    QCoreApplication::sendPostedEvents();
    const QImage shot = popup->grab().toImage();
    WeakestText weakest;
    for (QLabel* label : popup->findChildren<QLabel*>()) {
        if (label->text().isEmpty() || !label->isVisibleTo(popup) || (skip && skip(label)))
            continue;
        const QRect box = QRect(label->mapTo(popup, QPoint(0, 0)), label->size()).adjusted(-6, 0, 0, 0);
        const double contrast = strongestTextContrast(shot.copy(box));
        if (contrast < weakest.contrast)
            weakest = {contrast, label->text()};
    }
    return weakest;
}

} // namespace activity_world
