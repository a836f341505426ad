#pragma once

#include <QLabel>
#include <QWidget>

class BridgeClient;
class CommandLine;

// The small window that says which session this client was given.
class SessionWindow : public QWidget {
    Q_OBJECT
public:
    SessionWindow(const CommandLine& line, const BridgeClient& client, QWidget* parent = nullptr);

private:
    void refresh();

    const BridgeClient& m_client;
    QLabel* m_session;
    QLabel* m_heartbeats;
};
