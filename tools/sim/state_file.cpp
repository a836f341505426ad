/*
 * Reads and writes one JSON object at a given path. With an empty path both calls succeed without
 * touching the disk.
 */
#include "state_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QSaveFile>

StateFile::StateFile(QString path)
    : m_path(std::move(path))
{
}

bool StateFile::load(QJsonObject* out, QString* error) const
{
    *out = {};
    // A file that does not exist yet is a normal first run: the result is true with an empty
    // object, and SimServer::loadData() then seeds.
    if (!enabled() || !QFileInfo::exists(m_path))
        return true;
    QFile f(m_path);
    if (!f.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("cannot read state file: ") + f.errorString();
        return false;
    }
    QJsonParseError pe{};
    const auto doc = QJsonDocument::fromJson(f.readAll(), &pe);
    if (pe.error != QJsonParseError::NoError || !doc.isObject()) {
        *error = QStringLiteral("state file is not a JSON object: ") + pe.errorString();
        return false;
    }
    *out = doc.object();
    return true;
}

bool StateFile::save(const QJsonObject& state, QString* error) const
{
    if (!enabled())
        return true;
    QDir().mkpath(QFileInfo(m_path).absolutePath());
    QSaveFile f(m_path);
    if (!f.open(QIODevice::WriteOnly)) {
        *error = f.errorString();
        return false;
    }
    // Set before the content is written, so the data does not sit in a file with wider rights.
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    f.write(QJsonDocument(state).toJson(QJsonDocument::Indented));
    // QSaveFile remembers a failed write and makes commit() fail, so write() needs no check of its
    // own. The previous file then stays in place.
    if (!f.commit()) {
        *error = f.errorString();
        return false;
    }
    return true;
}
