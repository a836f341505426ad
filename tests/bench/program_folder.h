#pragma once

#include <QJsonObject>
#include <QString>
#include <QTemporaryDir>

// A private copy of the program folder whose shipped configuration points
// at one simulator: the client binary is copied (it takes its folder from
// its own path), the rest is linked.
class ProgramFolder {
public:
    // `dist` is the built program folder; `fields` replace the configuration's.
    ProgramFolder(const QString& dist, const QJsonObject& fields);

    bool isValid() const { return m_valid; }
    QString path() const { return m_dir.path(); }
    QString client() const { return m_dir.filePath(QStringLiteral("halvane")); }

private:
    bool build(const QString& dist, const QJsonObject& fields);

    QTemporaryDir m_dir;
    bool m_valid = false;
};
