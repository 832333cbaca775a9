#include "archive/HttpClient.h"

#include <QEventLoop>
#include <QList>
#include <QTcpSocket>
#include <QTimer>

namespace {

// A real server's status line and headers take a few hundred bytes; a head that goes on past
// this is a broken or hostile server, and the request ends there.
constexpr qsizetype kMaxHeadBytes = 16 * 1024;
// The line that gives the size of a chunk, extensions included.
constexpr qsizetype kMaxChunkLineBytes = 1024;
// Bytes taken from the socket at a time: every one of them is looked at before the next.
constexpr qint64 kReadBlock = 16 * 1024;
constexpr int kMaxRedirects = 5;

enum class Framing { Length, Chunked, UntilClose };

struct Head {
    int status = 0;
    Framing framing = Framing::UntilClose;
    qint64 length = 0;
    QByteArray location;
};

struct Answer {
    bool headers = false;
    // The exchange ran to its end: the head, and for a GET answered 200 the body, came whole
    // (or the body reached its limit).
    bool complete = false;
    int status = 0;
    QByteArray location;
    QByteArray body;
};

// Names under "invalid" never resolve (RFC 6761): asking a name server about them only wastes
// a request.
bool neverResolves(QString host)
{
    host = host.toLower();
    while (host.endsWith(QLatin1Char('.')))
        host.chop(1);
    return host == QLatin1String("invalid") || host.endsWith(QLatin1String(".invalid"));
}

std::optional<Head> parseHead(const QByteArray &text)
{
    QList<QByteArray> lines = text.split('\n');
    for (QByteArray &line : lines) {
        if (line.endsWith('\r'))
            line.chop(1);
    }
    const QByteArray &statusLine = lines.constFirst();
    if (!statusLine.startsWith("HTTP/1.") || statusLine.size() < 12 || statusLine.at(8) != ' ')
        return std::nullopt;
    bool ok = false;
    Head head;
    head.status = statusLine.mid(9, 3).toInt(&ok);
    if (!ok || head.status < 100)
        return std::nullopt;
    bool chunked = false;
    qint64 length = -1;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype colon = lines.at(i).indexOf(':');
        if (colon <= 0)
            continue;
        const QByteArray name = lines.at(i).left(colon).trimmed().toLower();
        const QByteArray value = lines.at(i).mid(colon + 1).trimmed();
        if (name == "content-length") {
            length = value.toLongLong(&ok);
            if (!ok || length < 0)
                return std::nullopt;
        } else if (name == "transfer-encoding") {
            chunked = value.toLower().contains("chunked");
        } else if (name == "location") {
            head.location = value;
        }
    }
    if (chunked) {
        head.framing = Framing::Chunked;
    } else if (length >= 0) {
        head.framing = Framing::Length;
        head.length = length;
    }
    return head;
}

// Where the head ends and the body begins, after the first empty line; -1 while none came.
qsizetype bodyStart(const QByteArray &received)
{
    const qsizetype crlf = received.indexOf("\r\n\r\n");
    const qsizetype lf = received.indexOf("\n\n");
    if (crlf >= 0 && (lf < 0 || crlf < lf))
        return crlf + 4;
    return lf >= 0 ? lf + 2 : -1;
}

// One request on a connection of its own, run to its end, to a failure, to the body's limit
// or until the server stays silent for the time-out. The socket lives on this stack, so the
// connection is closed and everything it read is freed on return, whatever happened.
Answer exchange(const QUrl &url, const QByteArray &verb, int timeoutSeconds, qint64 maxBytes)
{
    Answer answer;
    if (url.scheme() != QLatin1String("http") || url.host().isEmpty() || neverResolves(url.host()))
        return answer;
    QByteArray target = url.path(QUrl::FullyEncoded).toLatin1();
    if (target.isEmpty())
        target = "/";
    if (url.hasQuery())
        target += '?' + url.query(QUrl::FullyEncoded).toLatin1();
    const QByteArray request = verb + ' ' + target + " HTTP/1.1\r\nHost: "
        + url.adjusted(QUrl::RemoveUserInfo).authority(QUrl::FullyEncoded).toLatin1()
        + "\r\nUser-Agent: Mozilla/5.0\r\nAccept: */*\r\nConnection: close\r\n\r\n";

    QTcpSocket socket;
    socket.setReadBufferSize(4 * kReadBlock);
    QEventLoop loop;
    QTimer silence;
    silence.setSingleShot(true);
    silence.setInterval(timeoutSeconds * 1000);

    bool done = false;
    bool inBody = false;
    Head head;
    QByteArray received; // the head until it is whole, then what a chunked body left undecoded
    qint64 remaining = 0; // of the body (by length) or of the current chunk
    enum class Chunk { SizeLine, Data, DataEnd } chunk = Chunk::SizeLine;
    auto end = [&](bool complete) {
        answer.complete = complete;
        done = true;
        loop.quit();
    };
    auto takeBody = [&](const QByteArray &bytes) {
        answer.body += bytes.left(maxBytes - answer.body.size());
        return answer.body.size() >= maxBytes;
    };
    auto decodeChunks = [&] {
        while (!done) {
            if (chunk == Chunk::SizeLine) {
                const qsizetype lineEnd = received.indexOf('\n');
                if (lineEnd < 0) {
                    if (received.size() > kMaxChunkLineBytes)
                        end(false);
                    return;
                }
                bool ok = false;
                remaining = received.left(lineEnd).split(';').constFirst().trimmed().toLongLong(&ok, 16);
                received.remove(0, lineEnd + 1);
                if (!ok || remaining < 0)
                    end(false);
                else if (remaining == 0)
                    end(true); // trailers, if any, are not wanted
                else
                    chunk = Chunk::Data;
            } else if (chunk == Chunk::Data) {
                const qsizetype take = qMin<qint64>(received.size(), remaining);
                const bool full = takeBody(received.left(take));
                received.remove(0, take);
                remaining -= take;
                if (full)
                    end(true);
                else if (remaining > 0)
                    return;
                chunk = Chunk::DataEnd;
            } else {
                const qsizetype lineEnd = received.indexOf('\n');
                if (lineEnd < 0) {
                    if (received.size() > 2)
                        end(false);
                    return;
                }
                received.remove(0, lineEnd + 1);
                chunk = Chunk::SizeLine;
            }
        }
    };
    auto consumeBody = [&](const QByteArray &bytes) {
        if (head.framing == Framing::Chunked) {
            received += bytes;
            decodeChunks();
            return;
        }
        const QByteArray wanted = head.framing == Framing::Length ? bytes.left(remaining) : bytes;
        remaining -= wanted.size();
        if (takeBody(wanted) || (head.framing == Framing::Length && remaining == 0))
            end(true);
    };
    auto consume = [&](const QByteArray &bytes) {
        if (inBody) {
            consumeBody(bytes);
            return;
        }
        received += bytes;
        const qsizetype start = bodyStart(received);
        if (start < 0 || start > kMaxHeadBytes) {
            if (start >= 0 || received.size() > kMaxHeadBytes)
                end(false);
            return;
        }
        const std::optional<Head> parsed = parseHead(received.left(start).trimmed());
        if (!parsed) {
            end(false);
            return;
        }
        head = *parsed;
        answer.headers = true;
        answer.status = head.status;
        answer.location = head.location;
        // Only the body of a successful GET is wanted: the rest of the answer is not read.
        if (verb != "GET" || head.status != 200 || (head.framing == Framing::Length && head.length == 0)) {
            end(true);
            return;
        }
        inBody = true;
        remaining = head.length;
        const QByteArray rest = received.mid(start);
        received.clear();
        if (!rest.isEmpty())
            consumeBody(rest);
    };
    auto readAvailable = [&] {
        while (!done && socket.bytesAvailable() > 0)
            consume(socket.read(kReadBlock));
    };
    auto connectionEnded = [&] {
        if (done)
            return;
        readAvailable();
        // A body without a length ends where the server closes; anything else was cut short.
        if (!done)
            end(inBody && head.framing == Framing::UntilClose);
    };

    QObject::connect(&silence, &QTimer::timeout, &loop, [&] { end(false); });
    QObject::connect(&socket, &QTcpSocket::connected, &loop, [&] { socket.write(request); });
    QObject::connect(&socket, &QTcpSocket::readyRead, &loop, [&] {
        silence.start();
        readAvailable();
    });
    QObject::connect(&socket, &QTcpSocket::errorOccurred, &loop, connectionEnded);
    QObject::connect(&socket, &QTcpSocket::disconnected, &loop, connectionEnded);
    silence.start();
    socket.connectToHost(url.host(), static_cast<quint16>(url.port(80)));
    if (!done)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    socket.abort();
    return answer;
}

bool isRedirect(int status)
{
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

bool sameServer(const QUrl &a, const QUrl &b)
{
    return a.scheme() == b.scheme() && a.host().compare(b.host(), Qt::CaseInsensitive) == 0 && a.port(80) == b.port(80);
}

} // namespace

bool HttpClient::getHeaders(const QUrl &url, int timeoutSeconds)
{
    return exchange(url, "HEAD", timeoutSeconds, 0).headers;
}

std::optional<QByteArray> HttpClient::get(const QUrl &url, int timeoutSeconds, qint64 maxBytes)
{
    QUrl current = url;
    for (int redirects = 0;; ++redirects) {
        Answer answer = exchange(current, "GET", timeoutSeconds, maxBytes);
        if (!answer.complete)
            return std::nullopt;
        if (answer.status == 200)
            return answer.body;
        // The version file may have moved within the site; it is never fetched from elsewhere.
        if (!isRedirect(answer.status) || answer.location.isEmpty() || redirects >= kMaxRedirects)
            return std::nullopt;
        const QUrl next = current.resolved(QUrl::fromEncoded(answer.location));
        if (!sameServer(current, next))
            return std::nullopt;
        current = next;
    }
}
