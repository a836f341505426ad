#pragma once

#include <QJsonObject>
#include <QString>
#include <QTemporaryDir>

// A program folder of the test's own: the client binary linked or copied
// from the built one (it takes its folder from where it lies), the library and the
// stand-ins linked, and a static/config.json that is the shipped one with
// some fields replaced, for example the service addresses of a simulator.
// Its log files are its own too.
class PrivateProgramFolder {
public:
    explicit PrivateProgramFolder(const QJsonObject& configFields);

    // False when the built program folder lacked a part or a copy failed.
    bool isReady() const { return m_ready; }
    QString path() const { return m_dir.path(); }
    QString logDir() const;
    // The text of every log file the client wrote here.
    QString logText() const;

private:
    bool build(const QJsonObject& configFields);
    static bool placeClient(const QString& built, const QString& placed);
    bool writeConfig(const QJsonObject& configFields) const;

    QTemporaryDir m_dir;
    bool m_ready = false;
};
