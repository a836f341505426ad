#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QTcpSocket>

// A streaming client reduced to its wire: NUL-terminated texts over TCP to
// the bridge's port, so a test can send exactly what it needs.
class RawStreamClient : public QObject {
    Q_OBJECT
public:
    bool connectTo(quint16 port);
    void send(const QByteArray& text);
    void close();
    // Runs the event loop until `count` texts came back, or `timeoutMs` passed.
    bool waitForTexts(int count, int timeoutMs);

    QList<QByteArray> received;

private:
    void readTexts();

    QTcpSocket m_socket;
    QByteArray m_buffer;
};
