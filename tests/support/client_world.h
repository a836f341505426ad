#pragma once

#include "core/config/client_config.h"

#include <QJsonObject>
#include <QString>
#include <QTemporaryDir>

#include <memory>

// The process-wide state a test can leave behind, back as at the start of a
// run: the shared state's values, the event bus's handlers, the request
// layer's configuration, feedback and time-out, the log's report sink and the
// push channel. Every test area resets through here (a ClientWorld does it
// when it starts).
namespace SharedSingletons {
void reset();
} // namespace SharedSingletons

// One client's world for a test: a private folder with its preference file
// (and a credential service of its own, so no token leaks between tests),
// its client configuration and its log, on freshly reset shared singletons.
class ClientWorld {
public:
    // Resets the shared singletons and points the preference store at a
    // fresh file in the folder. A world starts clean rather than cleaning up
    // after itself: a test that replaces its world must not have the old one
    // undo what the new one set up.
    ClientWorld();
    ~ClientWorld() = default;
    ClientWorld(const ClientWorld&) = delete;
    ClientWorld& operator=(const ClientWorld&) = delete;

    // The client configuration a test client starts from (no server, a push
    // address nobody listens on, no report addresses).
    static QJsonObject baseConfig();
    // Writes "config.json" in the folder: the base configuration with
    // `fields` added or replaced. Returns its path.
    QString writeConfig(const QJsonObject& fields) const;
    // The same file, as the process-wide configuration.
    void useSharedConfig(const QJsonObject& fields) const;
    // The same file, read by a configuration of the test's own.
    std::unique_ptr<ClientConfig> privateConfig(const QJsonObject& fields) const;
    // A registry that has no client key (the configuration keeps the file's).
    static ClientConfig::RegistryRunner noRegistry();

    // Starts the log file in the folder (after anything whose lines the test
    // does not look at).
    void startLog() const;
    QString logText() const;

    QString filePath(const QString& name) const { return m_dir.filePath(name); }

private:
    QTemporaryDir m_dir;
};
