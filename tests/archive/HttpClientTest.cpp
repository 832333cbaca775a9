/*
 * Tests HttpClient::get and HttpClient::getHeaders against local servers that send fixed raw
 * answers, answers without end, or nothing. get returns the body as an optional that is empty on
 * failure; it takes limits on silence and on total time, and a largest body size. getHeaders
 * reports whether a well-formed status head came back, whatever its status. The cases cover body
 * framing, malformed status lines, redirect chains, size limits, and the closing of connections
 * that the server would keep open.
 */
#include "archive/HttpClient.h"

#include "tests/support/EndlessAnswerServer.h"
#include "tests/support/LoopbackHttpServer.h"
#include "tests/support/Waiting.h"

#include <QTcpServer>

#include <gtest/gtest.h>

namespace {

// The same silence limit and a longer overall one, as the program has.
HttpClient::Limits silenceOf(int seconds)
{
    // For example, silenceOf(5) gives 5 seconds of silence at most and 15 seconds in all.
    return {std::chrono::seconds(seconds), std::chrono::seconds(3 * seconds)};
}

// A status line and one header, without the blank line that ends the head, so each case adds its
// own framing headers and the ending.
const QByteArray kHead = "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\n";

QUrl fileOn(const LoopbackHttpServer &server)
{
    return QUrl(server.address() + QStringLiteral("/VersioneCarteggiaria.txt"));
}

// The ways a server may frame the body it sends, each read to the same text; and answers that
// end too early, which are failures rather than a shorter text.
TEST(HttpClientTest, BodyInEachFraming)
{
    // Each case holds a label for failure traces, the raw bytes the server sends, and the expected
    // body, or nullopt where get must fail.
    const struct {
        const char *what;
        QByteArray answer;
        std::optional<QByteArray> body;
    } cases[] = {
        {"by length", kHead + "Content-Length: 5\r\n\r\n1.2\r\n", "1.2\r\n"},
        {"by length, more sent than said", kHead + "Content-Length: 3\r\n\r\n1.2 e altro", "1.2"},
        {"until the server closes", kHead + "\r\n1.2\r\nNovità", "1.2\r\nNovità"},
        {"in chunks", kHead + "Transfer-Encoding: chunked\r\n\r\n2\r\n1.\r\n3;x=y\r\n2 n\r\n0\r\n\r\n", "1.2 n"},
        {"in chunks, with trailers", kHead + "Transfer-Encoding: chunked\r\n\r\n3\r\n1.2\r\n0\r\nX-Fine: si\r\n\r\n", "1.2"},
        {"bare line feeds", "HTTP/1.0 200 OK\nContent-Length: 3\n\n1.2", "1.2"},
        {"empty by length", kHead + "Content-Length: 0\r\n\r\n", ""},
        {"cut short of its length", kHead + "Content-Length: 10\r\n\r\n1.2", std::nullopt},
        {"cut inside a chunk", kHead + "Transfer-Encoding: chunked\r\n\r\n9\r\n1.2", std::nullopt},
        {"a chunk size that is no number", kHead + "Transfer-Encoding: chunked\r\n\r\nzz\r\n1.2\r\n0\r\n\r\n", std::nullopt},
        {"no status line", "1.2\r\n\r\n", std::nullopt},
        {"a length that is no number", kHead + "Content-Length: tre\r\n\r\n1.2", std::nullopt},
        {"after 100 Continue", "HTTP/1.1 100 Continue\r\n\r\n" + kHead + "Content-Length: 3\r\n\r\n1.2", "1.2"},
        {"after 103 Early Hints", "HTTP/1.1 103 Early Hints\r\nLink: </stile.css>; rel=preload\r\n\r\n" + kHead
                                      + "Content-Length: 3\r\n\r\n1.2", "1.2"},
        {"a folded header line", kHead + "Content-Length: 3\r\nX-Nota: prima riga\r\n Content-Length: 99\r\n\r\n1.2", "1.2"},
        {"a head ending in LF then CRLF", kHead + "Content-Length: 3\n\r\n1.2", "1.2"},
        {"a transfer coding that is not chunked", kHead + "Transfer-Encoding: notchunked\r\n\r\n3\r\n1.2\r\n0\r\n\r\n", std::nullopt},
        {"the same length twice", kHead + "Content-Length: 3\r\nContent-Length: 3\r\n\r\n1.2", "1.2"},
        {"two different lengths", kHead + "Content-Length: 3\r\nContent-Length: 2\r\n\r\n1.2", std::nullopt},
        {"a chunk longer than its size", kHead + "Transfer-Encoding: chunked\r\n\r\n2\r\n1.2\r\n0\r\n\r\n", std::nullopt},
        {"status 2000", "HTTP/1.1 2000 OK\r\nContent-Length: 3\r\n\r\n1.2", std::nullopt},
        {"version HTTP/1.x", "HTTP/1.x 200 OK\r\nContent-Length: 3\r\n\r\n1.2", std::nullopt},
        {"a status line in lower case", "http/1.1 200 OK\r\nContent-Length: 3\r\n\r\n1.2", std::nullopt},
        {"version HTTP/a.b", "HTTP/a.b 200 OK\r\nContent-Length: 3\r\n\r\n1.2", std::nullopt},
        {"a code run into its reason", "HTTP/1.1 200OK\r\nContent-Length: 3\r\n\r\n1.2", std::nullopt},
        {"two spaces before the code", "HTTP/1.1  200 OK\r\nContent-Length: 3\r\n\r\n1.2", std::nullopt},
        {"a space before the status line", " HTTP/1.1 200 OK\r\nContent-Length: 3\r\n\r\n1.2", std::nullopt},
        {"version HTTP/1.2", "HTTP/1.2 200 OK\r\nContent-Length: 3\r\n\r\n1.2", std::nullopt},
        {"no reason after the code", "HTTP/1.1 200\r\nContent-Length: 3\r\n\r\n1.2", "1.2"},
        {"an interim answer in lower case", "http/1.1 100 Continue\r\n\r\n" + kHead + "Content-Length: 3\r\n\r\n1.2", std::nullopt},
    };
    // One server serves every case in turn, and setRawAnswer replaces what it sends next.
    LoopbackHttpServer server;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        server.setRawAnswer(c.answer);
        // The 1024-byte limit is far above every body here, so only the framing decides the
        // result.
        EXPECT_EQ(HttpClient::get(fileOn(server), silenceOf(5), 1024), c.body);
    }
}

// A body longer than the caller's limit is not the one asked for: it is refused, in each
// framing, and a body without end is left as soon as it runs past the limit.
TEST(HttpClientTest, BodyPastItsLimitIsRefusedInEachFraming)
{
    // The body is exactly 100 bytes, so a limit of 100 must accept it and a limit of 99 must
    // refuse it.
    const QByteArray text = QByteArray(100, 'x');
    // The same body framed three ways: by length, by the server closing, and as two chunks whose
    // hexadecimal size 32 means 50 bytes each.
    const QByteArray answers[] = {
        kHead + "Content-Length: 100\r\n\r\n" + text,
        kHead + "\r\n" + text,
        kHead + "Transfer-Encoding: chunked\r\n\r\n32\r\n" + text.left(50) + "\r\n32\r\n" + text.left(50) + "\r\n0\r\n\r\n",
    };
    LoopbackHttpServer server;
    for (const QByteArray &answer : answers) {
        SCOPED_TRACE(answer.left(60).toStdString());
        server.setRawAnswer(answer);
        EXPECT_EQ(HttpClient::get(fileOn(server), silenceOf(5), 100), text);
        EXPECT_EQ(HttpClient::get(fileOn(server), silenceOf(5), 99), std::nullopt);
        // A limit well below the body, such as 64, must also fail rather than return the first 64
        // bytes.
        EXPECT_EQ(HttpClient::get(fileOn(server), silenceOf(5), 64), std::nullopt);
    }
    // This server streams a body without end. get must give up once the body passes the 64 KiB
    // limit, long before the 90-second overall limit of silenceOf(30).
    EndlessAnswerServer endless(EndlessAnswerServer::Shape::Body);
    EXPECT_EQ(HttpClient::get(QUrl(endless.address() + QStringLiteral("/VersioneCarteggiaria.txt")), silenceOf(30), 64 * 1024),
              std::nullopt);
    // The server must stop feeding within 3 seconds, that is, the connection must be gone soon
    // after get returns.
    EXPECT_TRUE(waitFor([&endless] { return !endless.feeding(); }, 3000));
}

// Redirects within the server are followed five times at most: a sixth is a failure.
TEST(HttpClientTest, RedirectsWithinTheServerAtMostFive)
{
    LoopbackHttpServer server;
    // Paths /1 to /6 each redirect with 302 to the next path, and /7 answers with the body.
    for (int step = 1; step <= 6; ++step)
        server.setAnswerAt("/" + QByteArray::number(step), 302, QByteArray(), "Location: /" + QByteArray::number(step + 1) + "\r\n");
    server.setAnswerAt("/7", 200, "1.2");
    // Starting from /2, the chain runs from /2 to /7: five redirects, the most allowed.
    EXPECT_EQ(HttpClient::get(QUrl(server.address() + QStringLiteral("/2")), silenceOf(5), 1024), "1.2");
    // Starting from /1, the chain needs six redirects, which is one too many.
    EXPECT_EQ(HttpClient::get(QUrl(server.address() + QStringLiteral("/1")), silenceOf(5), 1024), std::nullopt);
    // Six requests for /2 to /7, then six for /1 to /6: the client gives up before requesting /7.
    EXPECT_EQ(server.requests().size(), 6 + 6);
}

// The probe asks whether anybody answers: any status will do, a head that never ends won't.
TEST(HttpClientTest, HeadersOfAnyStatus)
{
    LoopbackHttpServer server;
    // Statuses from success through to server error all count as an answer.
    for (const int status : {200, 301, 404, 500}) {
        server.setAnswer(status, "corpo");
        EXPECT_TRUE(HttpClient::getHeaders(QUrl(server.address() + QStringLiteral("/")), silenceOf(1))) << status;
    }
    // The probe sends HEAD with HTTP/1.1 on the path it was given.
    EXPECT_EQ(server.requests().value(0), QStringLiteral("HEAD / HTTP/1.1"));
    // An answer that is no HTTP is not a head.
    server.setRawAnswer("http/1.1 200 OK\r\nContent-Length: 5\r\n\r\n");
    EXPECT_FALSE(HttpClient::getHeaders(QUrl(server.address() + QStringLiteral("/")), silenceOf(1)));
    // Names under the reserved .invalid domain never resolve, so here the lookup itself fails.
    EXPECT_FALSE(HttpClient::getHeaders(QUrl(QStringLiteral("http://carteggiaria.invalid/")), silenceOf(1)));
}

TEST(HttpClientTest, NoAnswer)
{
    LoopbackHttpServer server;
    // The Silent server takes the requests but sends nothing back, so each call ends at its
    // 1-second silence limit.
    server.setBehaviour(LoopbackHttpServer::Behaviour::Silent);
    EXPECT_EQ(HttpClient::get(fileOn(server), silenceOf(1), 1024), std::nullopt);
    EXPECT_FALSE(HttpClient::getHeaders(QUrl(server.address() + QStringLiteral("/")), silenceOf(1)));
    // Both requests arrived, so these failures come from the silence rather than from a failed
    // connection.
    EXPECT_EQ(server.requests().size(), 2);
    // With the Close behaviour, both calls must fail as well.
    server.setBehaviour(LoopbackHttpServer::Behaviour::Close);
    EXPECT_EQ(HttpClient::get(fileOn(server), silenceOf(1), 1024), std::nullopt);
    EXPECT_FALSE(HttpClient::getHeaders(QUrl(server.address() + QStringLiteral("/")), silenceOf(1)));
}

// However the request ends, its connection is closed by the time the call returns.
TEST(HttpClientTest, AnEndlessHeadIsLeftAtItsLimit)
{
    // Two shapes of head without end, each given a 30-second silence limit, so the calls cannot
    // rely on the server falling silent to stop.
    for (const auto shape : {EndlessAnswerServer::Shape::ManyLines, EndlessAnswerServer::Shape::OneLine}) {
        EndlessAnswerServer server(shape);
        const QUrl url(server.address() + QStringLiteral("/VersioneCarteggiaria.txt"));
        EXPECT_EQ(HttpClient::get(url, silenceOf(30), 1024), std::nullopt);
        EXPECT_FALSE(HttpClient::getHeaders(url, silenceOf(30)));
        EXPECT_TRUE(waitFor([&server] { return !server.feeding(); }, 3000));
        // Two connections for the two calls: get and getHeaders each connected once, and neither
        // tried again.
        EXPECT_EQ(server.connections(), 2);
    }
}

} // namespace
