#pragma once

#include <QJsonObject>

// Predicates over user records. Each reads its keys with its own default and
// writes a missing key's default back into the record it was given, so the
// caller's copy holds the key afterwards.

// The user may apply for a resource: state free (0) or error (3).
bool isFree(int resState);

// The balance ran out between two polls of the same user: a few coins (1 to 4)
// fell to 0, or a few time-card minutes (1 to 3) fell to 0.
bool isUseOut(QJsonObject& previous, QJsonObject& current);

// The machine has just become ready: from free, applying, error or queue to
// applySuccess or inuse, for the same user.
bool isStartFM(QJsonObject& previous, QJsonObject& current);

// Coins or time-card minutes went up for the same user (logged).
bool isCharge(QJsonObject& previous, QJsonObject& current);

// The low-balance warning: some balance left, at most 10 coins and 10 minutes.
bool isWarnTips(QJsonObject& user);
