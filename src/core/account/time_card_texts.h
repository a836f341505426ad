#pragma once

#include <QJsonObject>
#include <QString>

// The texts of the account page's time-card block: the head row, one card,
// and the empty rows of the two views.
class TimeCardTexts {
public:
    enum class View { valid, expired };

    // "失效卡" while the valid cards show, "返回" while the expired ones do.
    static QString linkText(View view);
    // "暂无时长卡数据" / "暂无失效卡数据"
    static QString emptyText(View view);
    // "2张": the count after "时长卡".
    static QString countText(qint64 validCards);
    // "剩余" + the user's minutes ("剩余95分钟").
    static QString remainingText(qint64 durationMinutes);

    static QString name(const QJsonObject& card);
    // "剩余" + left_duration + "分钟".
    static QString leftText(const QJsonObject& card);
    static QString periodText(const QJsonObject& card);
    static QString expiredText() { return QStringLiteral("已失效"); }
};
