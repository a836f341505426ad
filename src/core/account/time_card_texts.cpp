/*
 * Maps the shown view to fixed texts, and puts numbers or record fields into the others, without
 * keeping any state.
 */
#include "core/account/time_card_texts.h"

#include "core/helpers/time_text.h"
#include "core/record/record_read.h"

QString TimeCardTexts::linkText(View view)
{
    return view == View::valid ? QStringLiteral("失效卡") : QStringLiteral("返回");
}

QString TimeCardTexts::emptyText(View view)
{
    return view == View::valid ? QStringLiteral("暂无时长卡数据") : QStringLiteral("暂无失效卡数据");
}

QString TimeCardTexts::countText(qint64 validCards)
{
    return QString::number(validCards) + QStringLiteral("张");
}

QString TimeCardTexts::remainingText(qint64 durationMinutes)
{
    // The argument is in minutes, and the unit comes from formatSeconds2, while leftText writes
    // its own.
    return QStringLiteral("剩余") + formatSeconds2(durationMinutes);
}

QString TimeCardTexts::name(const QJsonObject& card)
{
    return readText(card, QStringLiteral("name"));
}

QString TimeCardTexts::leftText(const QJsonObject& card)
{
    // The number is shown as plain minutes, so 95 stays 95 and is not split into hours.
    return QStringLiteral("剩余%1分钟").arg(readInt(card, QStringLiteral("left_duration"), 0));
}

QString TimeCardTexts::periodText(const QJsonObject& card)
{
    return readText(card, QStringLiteral("card_period_desc"));
}
