#pragma once

#include <QJsonObject>
#include <QString>

// The --state file: written whole and atomically (temporary file, then
// rename), readable by its owner only: it holds accounts and login digests.
class StateFile {
public:
    explicit StateFile(QString path = QString());

    bool enabled() const { return !m_path.isEmpty(); }
    QString path() const { return m_path; }
    // Returns false and sets *error when the file exists but cannot be read.
    bool load(QJsonObject* out, QString* error) const;
    bool save(const QJsonObject& state, QString* error) const;

private:
    QString m_path;
};
