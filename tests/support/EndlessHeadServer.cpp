/*
 * Shares the start-up, shutdown and per-connection cycle of the answer server. A thread of its own
 * accepts one connection at a time, reads the request head, then keeps the send buffer topped up
 * with header text until the client closes, 20 seconds pass or the destructor sets m_stop. Only a
 * head is ever sent: ManyLines repeats whole header lines, and any other shape leaves one header
 * line open after the status line and fills it with letters.
 */
#include "tests/support/EndlessHeadServer.h"

#include <QDeadlineTimer>
#include <QTcpServer>
#include <QTcpSocket>

#include <memory>

namespace {

constexpr int kFeedMilliseconds = 20000;
// What the client leaves unread waits in the server's buffer: never more than this.
constexpr qint64 kUnsentBytes = 256 * 1024;
constexpr int kPollMilliseconds = 50;

} // namespace

EndlessHeadServer::EndlessHeadServer(Shape shape)
    : m_shape(shape)
{
    std::atomic<bool> listening{false};
    quint16 port = 0;
    // serve writes port before it sets listening, and the atomic makes that write visible here
    // once the wait sees true.
    m_thread = std::thread(&EndlessHeadServer::serve, this, &port, &listening);
    while (!listening)
        std::this_thread::yield();
    m_port = port;
}

EndlessHeadServer::~EndlessHeadServer()
{
    m_stop = true;
    m_thread.join();
}

QString EndlessHeadServer::address() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(m_port);
}

void EndlessHeadServer::serve(quint16 *port, std::atomic<bool> *listening)
{
    QTcpServer server;
    server.listen(QHostAddress::LocalHost);
    *port = server.serverPort();
    *listening = true;
    const QByteArray block = m_shape == Shape::ManyLines ? (QByteArray("X-Riempitivo: ") + QByteArray(50, 'a') + "\r\n").repeated(64)
                                                         : QByteArray(4096, 'a');
    while (!m_stop) {
        if (!server.waitForNewConnection(kPollMilliseconds))
            continue;
        std::unique_ptr<QTcpSocket> socket(server.nextPendingConnection());
        ++m_connections;
        m_feeding = true;
        QDeadlineTimer deadline(kFeedMilliseconds);
        QByteArray request;
        while (!request.contains("\r\n\r\n") && !deadline.hasExpired() && !m_stop
               && socket->state() == QAbstractSocket::ConnectedState) {
            if (socket->waitForReadyRead(kPollMilliseconds))
                request += socket->readAll();
        }
        socket->write(m_shape == Shape::ManyLines ? "HTTP/1.1 200 OK\r\n" : "HTTP/1.1 200 OK\r\nX-Riempitivo: ");
        while (!deadline.hasExpired() && !m_stop && socket->state() == QAbstractSocket::ConnectedState) {
            // Each pass refills the unsent queue to at least kUnsentBytes, so the client always
            // finds data ready however fast it reads.
            while (socket->bytesToWrite() < kUnsentBytes)
                socket->write(block);
            socket->waitForBytesWritten(kPollMilliseconds);
        }
        socket->abort();
        m_feeding = false;
    }
}
