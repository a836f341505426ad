/*
 * Turns the queue panel's record copy into what is drawn: queuePanelView() picks a layout by state
 * and gets its digits from queueTiles() or useTimeTiles(). Both cut their text to length first and
 * then split it into one string per character. Nothing is kept between calls.
 */
#include "core/flow/queue_panel.h"

#include "core/flow/res_state.h"
#include "core/flow/use_time.h"
#include "core/record/record_read.h"

namespace {

QStringList tiles(const QString& digits)
{
    QStringList list;
    for (const QChar digit : digits)
        list.append(QString(digit));
    return list;
}

} // namespace

namespace QueuePanelRules {

QString buttonText(Button button)
{
    switch (button) {
    case Button::CancelQueue:
        return QStringLiteral("取消排队");
    case Button::Logout:
        return QStringLiteral("注销");
    case Button::Reconnect:
        return QStringLiteral("重新连接");
    }
    return QString();
}

View queuePanelView(const QJsonObject& copy)
{
    const qint64 state = readInt(copy, QStringLiteral("res_state"), resStateNotLoaded);
    const QString zoneName = readText(copy, QStringLiteral("zone_name"));
    // A state that no branch matches leaves this default, whose `shown` is false.
    View view;
    if (state == resStateMap.queue) {
        // The values are matched to View's fields by position, so a reordered or inserted field
        // there must be followed in all three branches. `queue_no` is shown as held, without the 1
        // that waitPositionText() adds.
        view = {true,
                QStringLiteral("queenbg"),
                zoneName + QStringLiteral(" 排队中..."),
                queueTiles(readInt(copy, QStringLiteral("queue_no"), 0)),
                {},
                {},
                {Button::CancelQueue}};
    } else if (state == resStateMap.applySuccess) {
        view = {true, QStringLiteral("queenbg"),          zoneName + QStringLiteral(" 申请成功"), {}, {},
                {},   {Button::Logout, Button::Reconnect}};
    } else if (state == resStateMap.inuse) {
        // For 3725 seconds the tiles are 0, 1, 0, 2: the first two become the hours and the next
        // two the minutes.
        const QStringList time = useTimeTiles(copy);
        view = {true,
                QStringLiteral("leftuse"),
                zoneName + QStringLiteral(" 使用中..."),
                {},
                time.mid(0, 2),
                time.mid(2, 2),
                {Button::Logout, Button::Reconnect}};
    }
    return view;
}

QStringList queueTiles(qint64 queueNo)
{
    // Without the lower bound a negative position would put its minus sign on a tile.
    const QString digits = QString::number(qMax<qint64>(queueNo, 0));
    return tiles(digits.right(maxPositionTiles));
}

QString getFormatTime(const QJsonObject& copy)
{
    const UseTime time = UseTime::fromRecord(copy);
    return time.hoursText() + time.minutesText();
}

QStringList useTimeTiles(const QJsonObject& copy)
{
    return tiles(getFormatTime(copy).left(4));
}

} // namespace QueuePanelRules
