#pragma once

#include <QByteArray>
#include <QHash>
#include <QHostAddress>
#include <QStringList>
#include <QTcpServer>

class QTcpSocket;

// A web server on a loopback address for the tests of the version check. Every request gets
// the same answer, or the one set for its path; the server can also keep silent, or close without answering. It counts
// the connections it accepted. It also serves as an HTTP proxy that answers plain requests
// itself (an answer set for a full address, such as "http://host:80/file", is given for a
// request in that absolute form) and refuses to open a tunnel with CONNECT.
class LoopbackHttpServer
{
public:
    enum class Behaviour {
        Answer, // the answer set last, then the server closes the connection
        Silent, // reads the request and never answers
        Close,  // reads the request and closes the connection without a word
    };

    explicit LoopbackHttpServer(const QHostAddress &host = QHostAddress(QHostAddress::LocalHost));
    LoopbackHttpServer(const LoopbackHttpServer &) = delete;
    LoopbackHttpServer &operator=(const LoopbackHttpServer &) = delete;

    bool isListening() const { return m_server.isListening(); }
    // "http://host:port", without a final "/".
    QString address() const;

    // An answer with this status, these extra header lines (each ending in "\r\n") and body;
    // the body is left out for a HEAD request.
    void setAnswer(int status, const QByteArray &body, const QByteArray &extraHeaders = QByteArray());
    // The whole answer as given, status line and headers included, for GET and HEAD alike.
    void setRawAnswer(const QByteArray &bytes);
    // An answer for requests of this path only (such as "/nuovo.txt"), before the one for all.
    void setAnswerAt(const QByteArray &path, int status, const QByteArray &body,
                     const QByteArray &extraHeaders = QByteArray());
    void setBehaviour(Behaviour behaviour) { m_behaviour = behaviour; }

    // The first line of each request, in the order they came.
    QStringList requests() const { return m_requests; }
    int connections() const { return m_connections; }

private:
    void receive(QTcpSocket *socket);

    QTcpServer m_server;
    QHash<QTcpSocket *, QByteArray> m_pending;
    Behaviour m_behaviour = Behaviour::Answer;
    int m_status = 200;
    QByteArray m_extraHeaders;
    QByteArray m_body;
    QByteArray m_raw;
    QHash<QByteArray, QByteArray> m_rawAt;
    QStringList m_requests;
    int m_connections = 0;
};
