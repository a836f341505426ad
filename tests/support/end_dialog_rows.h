#pragma once

#include <QList>
#include <QString>

// The end dialog per resource state, as the flow rules give it and as the
// home card's cancel button shows it: one set of rows for both.
struct EndDialogRow {
    const char* name;
    int state;
    QString title;
    QString text;
};

inline QList<EndDialogRow> endDialogRows()
{
    const QString reminder = QStringLiteral("提醒");
    return {
        {"assigned", 6, reminder, QStringLiteral("确定取消申请资源?")},
        {"queued", 4, reminder, QStringLiteral("确定取消区服排队?")},
        {"in use", 2, QStringLiteral("确定结束本次服务"),
         QStringLiteral("结束服务下机后，将断开连接并自动结算本次消费，本次数据将丢失，下次连接需重新排队。")},
        {"applying", 1, reminder, QStringLiteral("确定取消申请资源?")},
        {"free", 0, reminder, QStringLiteral("确定取消操作吗")},
    };
}
