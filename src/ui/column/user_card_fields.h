#pragma once

#include <QJsonObject>
#include <QString>

// What the user card shows, read from its copy of the user record. Reading
// writes the card's documented defaults back into that copy: `headerurl` "",
// `coin` 0, an absent `duration` 0, and the shown name as `name` (with "-" as
// `phone` when the record has neither).
struct UserCardFields {
    QString name;
    QString uid;
    QString headerUrl;
    QString coinText;
    QString timeText;
    // The low-balance warning, which also makes the card taller.
    bool warn = false;

    static UserCardFields read(QJsonObject& record);
};
