#pragma once

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QString>
#include <QTcpServer>

class QTcpSocket;

// A loopback HTTP/1.1 server that gives every request the same answer, the
// one set last, over kept-alive connections: the real request layer then
// reads a fuzz input exactly as it reads the service's answers.
class CannedHttpServer : public QObject {
    Q_OBJECT
public:
    explicit CannedHttpServer(QObject* parent = nullptr);

    // http://127.0.0.1:<port>
    QString url() const;
    void setAnswer(int status, const QByteArray& body);

private:
    void onConnection();
    void onReadable(QTcpSocket* socket);
    // Answers every whole request at the front of `buffer` and drops it.
    void answerWholeRequests(QTcpSocket* socket, QByteArray& buffer);
    QByteArray response() const;

    QTcpServer m_server;
    QHash<QTcpSocket*, QByteArray> m_received;
    int m_status = 200;
    QByteArray m_body;
};
