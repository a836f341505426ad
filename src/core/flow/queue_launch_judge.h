#pragma once

#include <QJsonObject>
#include <QString>

// The queue panel's automatic launch (`toJudgeLaunchFn`). It keeps the
// previous user record; every new record is compared with it and then becomes
// it. The streaming client starts by itself once per transition into a ready
// state (queue, applying, free or error to applySuccess or inuse), never on
// the first record after the panel was made, and never for a record that has
// not been loaded.
class QueueLaunchJudge {
public:
    struct Judgement {
        bool stateChanged = false; // log and report the change
        qint64 from = 0;
        qint64 to = 0;
        bool launch = false; // start the launch at once, without a kill
        QString zone;        // the zone to launch for: the new record's, else the previous one's

        // "user res_state change " + from + "=>" + to
        QString stateChangeLogText() const;
    };

    Judgement toJudgeLaunchFn(const QJsonObject& record);

    // The previous record (initially {"res_state": -1}); a reconnect launches
    // for its `zone_id`.
    const QJsonObject& copy() const { return m_copy; }

private:
    QJsonObject m_copy{{QStringLiteral("res_state"), -1}};
};
