#pragma once

#include <QMap>
#include <QString>

// A zone's `operator` code to the label of the carrier whose users it serves.
const QMap<int, QString>& operatorMap();
