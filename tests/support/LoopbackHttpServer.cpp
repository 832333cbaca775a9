/*
 * Serves HTTP on the caller's event loop. The constructor listens and, for each accepted socket,
 * sends its data to receive and deletes the socket once it disconnects. receive gathers bytes per
 * socket until the request head is complete, records the request's first line, then answers, stays
 * silent or closes according to the behaviour set last. The setters only change what later
 * requests get.
 */
#include "tests/support/LoopbackHttpServer.h"

#include <QTcpSocket>

namespace {

QByteArray reply(int status, const QByteArray &extraHeaders, const QByteArray &body, bool withBody)
{
    // Content-Length is always the body's size, so a HEAD answer without a body still reports the
    // length a GET would get.
    return "HTTP/1.1 " + QByteArray::number(status) + " Risposta\r\nContent-Type: text/plain\r\nContent-Length: "
        + QByteArray::number(body.size()) + "\r\n" + extraHeaders + "Connection: close\r\n\r\n"
        + (withBody ? body : QByteArray());
}

} // namespace

LoopbackHttpServer::LoopbackHttpServer(const QHostAddress &host)
{
    m_server.listen(host);
    // Loops because one signal can stand for several waiting connections. With the socket as
    // context, its lambdas go when the socket is deleted.
    QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this] {
        while (QTcpSocket *socket = m_server.nextPendingConnection()) {
            ++m_connections;
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { receive(socket); });
            QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        }
    });
}

QString LoopbackHttpServer::address() const
{
    return QStringLiteral("http://%1:%2").arg(m_server.serverAddress().toString()).arg(m_server.serverPort());
}

void LoopbackHttpServer::setAnswer(int status, const QByteArray &body, const QByteArray &extraHeaders)
{
    // A non-empty raw answer takes precedence in receive, so it is cleared here.
    m_raw.clear();
    m_status = status;
    m_body = body;
    m_extraHeaders = extraHeaders;
    m_behaviour = Behaviour::Answer;
}

void LoopbackHttpServer::setRawAnswer(const QByteArray &bytes)
{
    m_raw = bytes;
    m_behaviour = Behaviour::Answer;
}

void LoopbackHttpServer::setAnswerAt(const QByteArray &path, int status, const QByteArray &body,
                                     const QByteArray &extraHeaders)
{
    // Built once, now, with the body always included, so HEAD requests for this path get the body
    // too.
    m_rawAt.insert(path, reply(status, extraHeaders, body, true));
}

void LoopbackHttpServer::receive(QTcpSocket *socket)
{
    // One request for each connection: whatever follows the first is not read as a request.
    if (socket->property("answered").toBool()) {
        // Later bytes are read and discarded so they do not pile up in the socket.
        socket->readAll();
        return;
    }
    m_pending[socket] += socket->readAll();
    if (!m_pending[socket].contains("\r\n\r\n"))
        return;
    const QByteArray head = m_pending.take(socket);
    socket->setProperty("answered", true);
    // Only the request line is kept, such as "GET /nuovo.txt HTTP/1.1".
    m_requests.append(QString::fromLatin1(head.left(head.indexOf("\r\n"))));
    // Used as a proxy, it serves requests in absolute form and refuses a tunnel, as a proxy
    // that allows CONNECT to port 443 only does for port 80.
    if (head.startsWith("CONNECT ")) {
        // Refused before the behaviour is checked, so a tunnel request gets a 403 even under
        // Silent or Close.
        socket->write(reply(403, QByteArray(), QByteArray(), true));
        socket->disconnectFromHost();
        return;
    }
    switch (m_behaviour) {
    case Behaviour::Silent:
        // The connection is left open and never answered.
        return;
    case Behaviour::Close:
        socket->disconnectFromHost();
        return;
    case Behaviour::Answer:
        break;
    }
    // The second word of the request line: "/nuovo.txt" for an ordinary request, or the full
    // address for one in absolute form. This is why answers set for full addresses match proxy
    // requests.
    const QByteArray path = head.split(' ').value(1);
    if (m_rawAt.contains(path))
        socket->write(m_rawAt.value(path));
    else if (!m_raw.isEmpty())
        socket->write(m_raw);
    else
        socket->write(reply(m_status, m_extraHeaders, m_body, !head.startsWith("HEAD")));
    // disconnectFromHost closes the connection only after the queued answer has been written.
    socket->disconnectFromHost();
}
