/*
 * Runs a blocking accept loop on a thread of its own. The constructor starts serve and waits until
 * serve reports the port. For each accepted connection, serve reads the request head and then
 * writes the endless answer, either in bulk or one byte at a time, until the client closes, the
 * 20-second deadline passes, or m_stop is set. m_stop, m_connections and m_feeding are atomics
 * shared with the test's thread. The destructor must set m_stop before join, since serve only
 * leaves its loops once it sees it.
 */
#include "tests/support/EndlessAnswerServer.h"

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

EndlessAnswerServer::EndlessAnswerServer(Shape shape, std::chrono::milliseconds pace)
    : m_shape(shape)
    , m_pace(pace)
{
    std::atomic<bool> listening{false};
    quint16 port = 0;
    // serve writes port before it stores true in listening, and the atomic store and load order
    // the two, so the value read after the wait is the one serve wrote. Both locals outlive the
    // wait, which is the last time serve touches them.
    m_thread = std::thread(&EndlessAnswerServer::serve, this, &port, &listening);
    while (!listening)
        std::this_thread::yield();
    m_port = port;
}

EndlessAnswerServer::~EndlessAnswerServer()
{
    m_stop = true;
    m_thread.join();
}

QString EndlessAnswerServer::address() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(m_port);
}

void EndlessAnswerServer::serve(quint16 *port, std::atomic<bool> *listening)
{
    QTcpServer server;
    server.listen(QHostAddress::LocalHost);
    *port = server.serverPort();
    *listening = true;
    QByteArray opening = "HTTP/1.1 200 OK\r\n";
    // ManyLines keeps this block: 64 complete header lines of 66 bytes each (14 + 50 + 2), 4224
    // bytes in all. OneLine leaves its header line open and feeds only letters. Body ends the head
    // and starts the body with "1" followed by zeros; with no length given, that body only ends
    // when the connection does.
    QByteArray block = (QByteArray("X-Riempitivo: ") + QByteArray(50, 'a') + "\r\n").repeated(64);
    if (m_shape == Shape::OneLine) {
        opening += "X-Riempitivo: ";
        block = QByteArray(4096, 'a');
    } else if (m_shape == Shape::Body) {
        opening += "Content-Type: text/plain\r\n\r\n1";
        block = QByteArray(4096, '0');
    }
    while (!m_stop) {
        if (!server.waitForNewConnection(kPollMilliseconds))
            continue;
        std::unique_ptr<QTcpSocket> socket(server.nextPendingConnection());
        ++m_connections;
        m_feeding = true;
        QDeadlineTimer deadline(kFeedMilliseconds);
        QByteArray request;
        // Reads until the blank line that ends the request head, so the answer never starts before
        // the request is whole; a request body is not waited for.
        while (!request.contains("\r\n\r\n") && !deadline.hasExpired() && !m_stop
               && socket->state() == QAbstractSocket::ConnectedState) {
            if (socket->waitForReadyRead(kPollMilliseconds))
                request += socket->readAll();
        }
        const bool paced = m_pace.count() > 0;
        if (!paced)
            socket->write(opening);
        for (qsizetype sent = 0; !deadline.hasExpired() && !m_stop && socket->state() == QAbstractSocket::ConnectedState;
             ++sent) {
            if (!paced) {
                while (socket->bytesToWrite() < kUnsentBytes)
                    socket->write(block);
            } else {
                // Byte number sent comes from the opening first, then from the block taken in a
                // cycle. With the 17-byte opening of ManyLines, sent 17 is block byte 0, and sent
                // 17 + 4224 is block byte 0 again.
                socket->write(sent < opening.size() ? opening.mid(sent, 1) : block.mid((sent - opening.size()) % block.size(), 1));
            }
            socket->waitForBytesWritten(kPollMilliseconds);
            // Waiting for data that never comes makes the pause, and sees the client close.
            if (paced)
                socket->waitForReadyRead(static_cast<int>(m_pace.count()));
        }
        // abort drops whatever is still queued at once instead of flushing it, so the next
        // connection is not kept waiting behind it.
        socket->abort();
        m_feeding = false;
    }
}
