#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

// What the queue panel of the user card shows for its record copy: something
// only while queued (4), assigned (6) or in use (2).
namespace QueuePanelRules {

// Positions show at most this many digit tiles.
inline constexpr int maxPositionTiles = 4;

enum class Button {
    CancelQueue, // "取消排队": the end dialog
    Logout,      // "注销": the end dialog
    Reconnect,   // "重新连接": `launchAgain`
};
QString buttonText(Button button);

struct View {
    bool shown = false;        // false: an empty area of the same size
    QString background;        // theme picture key: "queenbg" (4, 6) or "leftuse" (2)
    QString title;             // `zone_name` + the state's words
    QStringList positionTiles; // state 4: "您当前排第" [tiles] "位"
    QStringList hourTiles;     // state 2: "已使用" [2 tiles] "小时" [2 tiles] "分钟"
    QStringList minuteTiles;
    QList<Button> buttons;
};
View queuePanelView(const QJsonObject& copy);

// One tile per digit of the position, most significant first; a position of
// five digits or more shows only its last four (12345 shows 2 3 4 5). A
// negative position shows 0.
QStringList queueTiles(qint64 queueNo);

// Use time as hours then minutes, two digits each ("0102" for 3725 seconds);
// 100 hours or more give a longer text.
QString getFormatTime(const QJsonObject& copy);

// The first four digits of `getFormatTime`, as tiles.
QStringList useTimeTiles(const QJsonObject& copy);

} // namespace QueuePanelRules
