/*
 * Shows the machine, flow id and bit rate once and redraws the heartbeat counts on each progress
 * signal.
 */
#include "session_window.h"

#include "bridge_client.h"
#include "command_line.h"

#include <QVBoxLayout>

SessionWindow::SessionWindow(const CommandLine& line, const BridgeClient& client, QWidget* parent)
    : QWidget(parent)
    , m_client(client)
    , m_session(new QLabel(this))
    , m_heartbeats(new QLabel(this))
{
    setWindowTitle(QStringLiteral("Fennimar"));
    m_session->setObjectName(QStringLiteral("session"));
    m_session->setText(QStringLiteral("machine %1\nflow id %2\nbit rate %3")
                           .arg(line.value(QStringLiteral("ip")), line.value(QStringLiteral("flowid")),
                                line.value(QStringLiteral("bitrate"))));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_session);
    layout->addWidget(m_heartbeats);
    resize(320, 120);
    // The window keeps a reference to the client and reads its counters in refresh, so the client
    // must outlive it.
    connect(&client, &BridgeClient::progress, this, &SessionWindow::refresh);
    // Shows the zero counts at once, since progress fires only after a heartbeat.
    refresh();
}

void SessionWindow::refresh()
{
    m_heartbeats->setText(
        QStringLiteral("heartbeats %1, echoed %2").arg(m_client.heartbeatsSent()).arg(m_client.echoesReceived()));
}
