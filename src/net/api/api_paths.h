#pragma once

#include <QList>
#include <QPair>
#include <QString>

// The endpoint table: endpoint name to path, in the server's documented order.
const QList<QPair<QString, QString>>& apiPaths();
// The path of one endpoint; empty for an unknown name.
QString apiPath(const QString& name);
