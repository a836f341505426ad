#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

// The invite records' columns and the texts of one record: when the invitee
// registered, who it is, and what the user got for them.
class InviteRecordRows {
public:
    struct Column {
        QString lable;
        int width = 0;
    };
    static const QList<Column>& columns();

    // One text per column; a prize sent as a number shows as its decimal text.
    static QStringList cells(const QJsonObject& record);

    static QString emptyText() { return QStringLiteral("暂无数据"); }
};
