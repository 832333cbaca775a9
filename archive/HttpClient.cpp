#include "archive/HttpClient.h"

#include <QEventLoop>
#include <QNetworkProxyFactory>
#include <QNetworkProxyQuery>
#include <QThread>

#include <curl/curl.h>

#include <algorithm>
#include <memory>

namespace {

using Clock = std::chrono::steady_clock;

// A real server's status lines and headers take a few hundred bytes; a head that goes on past
// this is a broken or hostile server, and the request ends there.
constexpr qsizetype kMaxHeadBytes = 16 * 1024;
constexpr int kMaxRedirects = 5;

// libcurl's global set-up must not run while another thread may be using the library: it
// runs here, before main(), while the program has one thread, and is undone after main().
struct CurlLibrary {
    CurlLibrary() { curl_global_init(CURL_GLOBAL_DEFAULT); }
    ~CurlLibrary() { curl_global_cleanup(); }
    CurlLibrary(const CurlLibrary &) = delete;
    CurlLibrary &operator=(const CurlLibrary &) = delete;
};
const CurlLibrary kCurlLibrary;

struct EasyCleanup {
    void operator()(CURL *easy) const { curl_easy_cleanup(easy); }
};
// The handle owns the connection: cleaning it up closes the connection.
using EasyHandle = std::unique_ptr<CURL, EasyCleanup>;

// What one request has received, filled by libcurl's callbacks on the request's thread.
// libcurl reads the framing itself; what is checked here is what it lets pass.
struct Exchange {
    std::chrono::seconds silence{};
    qint64 maxBytes = 0;
    // When the last header line or body bytes came: libcurl hands the head over a line at a
    // time, so a line still on its way counts as silence.
    Clock::time_point lastData;
    qsizetype headBytes = 0;
    // Where the next header line falls: the status line of a head (an interim one, such as
    // "100 Continue", comes before the final one), a field of it, or a trailer after the body.
    enum class Expecting { StatusLine, Field, Trailer } expecting = Expecting::StatusLine;
    int status = 0;
    std::optional<qint64> length;
    bool headWhole = false;
    // The final head came whole, but its status wants no body read (a redirect).
    bool bodyRefused = false;
    QByteArray body;
};

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

QByteArray withoutLineEnd(QByteArray line)
{
    if (line.endsWith('\n'))
        line.chop(1);
    if (line.endsWith('\r'))
        line.chop(1);
    return line;
}

// A length may be given more than once, or as a list, but always as the same number: two
// different ones leave the body's end unknown, and the answer is refused.
bool takeLength(Exchange &exchange, const QByteArray &value)
{
    for (const QByteArray &item : value.split(',')) {
        const QByteArray digits = item.trimmed();
        if (digits.isEmpty() || digits.size() > 18 || !std::all_of(digits.cbegin(), digits.cend(), isDigit))
            return false;
        const qint64 length = digits.toLongLong();
        if (exchange.length && *exchange.length != length)
            return false;
        exchange.length = length;
    }
    return true;
}

// The code of a status line such as "HTTP/1.1 200 OK" or "HTTP/1.0 404": the version, one
// space, three digits, then a space or the end. libcurl 7.88 also lets through lines that only
// look like one ("http/1.1 200 OK", "HTTP/a.b 200 OK", "HTTP/1.1 200OK"); they are no HTTP, and
// give nothing.
std::optional<int> statusCode(const QByteArray &line)
{
    if (!line.startsWith("HTTP/1.1 ") && !line.startsWith("HTTP/1.0 "))
        return std::nullopt;
    const QByteArray code = line.mid(9, 3);
    if (code.size() != 3 || !std::all_of(code.cbegin(), code.cend(), isDigit) || (line.size() > 12 && line.at(12) != ' '))
        return std::nullopt;
    return code.toInt();
}

// False refuses the answer.
bool readHeadLine(Exchange &exchange, const QByteArray &text)
{
    const QByteArray line = withoutLineEnd(text);
    switch (exchange.expecting) {
    case Exchange::Expecting::StatusLine: {
        const std::optional<int> status = statusCode(line);
        if (!status)
            return false;
        exchange.expecting = Exchange::Expecting::Field;
        exchange.length.reset();
        exchange.status = *status;
        return true;
    }
    case Exchange::Expecting::Field:
        break;
    case Exchange::Expecting::Trailer:
        return true;
    }
    if (line.isEmpty()) {
        const bool interim = exchange.status < 200;
        exchange.headWhole = !interim;
        exchange.expecting = interim ? Exchange::Expecting::StatusLine : Exchange::Expecting::Trailer;
        return true;
    }
    // A folded line (one that begins with a space or a tab) only goes on with the field
    // before it: " Content-Length: 9" on one gives no length.
    const qsizetype colon = line.indexOf(':');
    if (colon > 0 && line.left(colon).compare("content-length", Qt::CaseInsensitive) == 0)
        return takeLength(exchange, line.mid(colon + 1));
    return true;
}

size_t onHeadLine(char *data, size_t size, size_t count, void *context)
{
    auto *exchange = static_cast<Exchange *>(context);
    const size_t bytes = size * count;
    exchange->lastData = Clock::now();
    exchange->headBytes += static_cast<qsizetype>(bytes);
    if (exchange->headBytes > kMaxHeadBytes)
        return 0;
    return readHeadLine(*exchange, QByteArray::fromRawData(data, static_cast<qsizetype>(bytes))) ? bytes : 0;
}

// Answering fewer bytes than given ends the request: at once when the status wants no body,
// and as a failure when the body runs past its limit, since a longer body is not the one asked for.
size_t onBody(char *data, size_t size, size_t count, void *context)
{
    auto *exchange = static_cast<Exchange *>(context);
    const size_t bytes = size * count;
    exchange->lastData = Clock::now();
    if (exchange->status != 200) {
        exchange->bodyRefused = true;
        return 0;
    }
    if (static_cast<qint64>(bytes) > exchange->maxBytes - exchange->body.size())
        return 0;
    exchange->body.append(data, static_cast<qsizetype>(bytes));
    return bytes;
}

// libcurl calls this while it waits as well as when data comes; non-zero ends the request.
int onProgress(void *context, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    const auto *exchange = static_cast<const Exchange *>(context);
    return Clock::now() - exchange->lastData >= exchange->silence ? 1 : 0;
}

// Names under "invalid" never resolve (RFC 6761): asking a name server about them only wastes
// a request.
bool neverResolves(QString host)
{
    host = host.toLower();
    while (host.endsWith(QLatin1Char('.')))
        host.chop(1);
    return host == QLatin1String("invalid") || host.endsWith(QLatin1String(".invalid"));
}

// The proxy that the desktop's settings (or http_proxy, as Qt reads it) name for the address.
// An HTTP proxy is sent plain requests in absolute form: no tunnel is asked for, since many
// proxies allow one to port 443 only. Without a proxy libcurl is told none, so that it does
// not read the environment on its own; with one, it still goes direct to a host no_proxy
// names. True when a proxy is used.
bool useSystemProxy(CURL *easy, const QUrl &url)
{
    const QNetworkProxy proxy = QNetworkProxyFactory::systemProxyForQuery(QNetworkProxyQuery(url)).value(0);
    QUrl address;
    switch (proxy.type()) {
    case QNetworkProxy::HttpProxy:
    case QNetworkProxy::HttpCachingProxy:
        address.setScheme(QStringLiteral("http"));
        break;
    case QNetworkProxy::Socks5Proxy:
        address.setScheme(QStringLiteral("socks5h"));
        break;
    default:
        curl_easy_setopt(easy, CURLOPT_PROXY, "");
        return false;
    }
    address.setHost(proxy.hostName());
    address.setPort(proxy.port());
    curl_easy_setopt(easy, CURLOPT_PROXY, address.toEncoded().constData());
    if (!proxy.user().isEmpty()) {
        curl_easy_setopt(easy, CURLOPT_PROXYUSERNAME, proxy.user().toUtf8().constData());
        curl_easy_setopt(easy, CURLOPT_PROXYPASSWORD, proxy.password().toUtf8().constData());
    }
    return true;
}

bool isRedirect(int status)
{
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

bool sameServer(const QUrl &a, const QUrl &b)
{
    return a.scheme() == b.scheme() && a.host().compare(b.host(), Qt::CaseInsensitive) == 0 && a.port(80) == b.port(80);
}

long milliseconds(Clock::duration duration)
{
    return static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(duration).count());
}

// A HEAD or a GET, with the same-server redirects a GET may take, on a handle of its own: the
// handle and its connection go when this returns, whatever happened. For a HEAD an empty
// text tells that a head came.
std::optional<QByteArray> request(const QUrl &url, bool headOnly, HttpClient::Limits limits, qint64 maxBytes)
{
    const Clock::time_point deadline = Clock::now() + limits.overall;
    if (url.scheme() != QLatin1String("http") || url.host().isEmpty())
        return std::nullopt;
    const EasyHandle easy(curl_easy_init());
    if (!easy)
        return std::nullopt;
    if (!useSystemProxy(easy.get(), url) && neverResolves(url.host()))
        return std::nullopt;
    curl_easy_setopt(easy.get(), CURLOPT_PROTOCOLS_STR, "http");
    curl_easy_setopt(easy.get(), CURLOPT_REDIR_PROTOCOLS_STR, "http");
    curl_easy_setopt(easy.get(), CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1));
    // Time-outs are kept by libcurl's clock and the callback below, never by a signal.
    curl_easy_setopt(easy.get(), CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy.get(), CURLOPT_USERAGENT, "Mozilla/5.0");
    curl_easy_setopt(easy.get(), CURLOPT_NOBODY, headOnly ? 1L : 0L);
    // Making the connection takes in the name lookup: all of it is time without data.
    curl_easy_setopt(easy.get(), CURLOPT_CONNECTTIMEOUT_MS, milliseconds(limits.silence));
    // A lookup runs on a thread of libcurl's, inside the system's resolver, which nothing can
    // stop: a name server that never answers holds it for as long as resolv.conf allows (a
    // minute and more). At a time-out libcurl would wait for it all the same before giving the
    // request up; told this, it leaves the thread behind to end by itself, which frees what it
    // holds when the resolver gives up.
    curl_easy_setopt(easy.get(), CURLOPT_QUICK_EXIT, 1L);
    curl_easy_setopt(easy.get(), CURLOPT_HEADERFUNCTION, onHeadLine);
    curl_easy_setopt(easy.get(), CURLOPT_WRITEFUNCTION, onBody);
    curl_easy_setopt(easy.get(), CURLOPT_XFERINFOFUNCTION, onProgress);
    curl_easy_setopt(easy.get(), CURLOPT_NOPROGRESS, 0L);

    QByteArray address = url.toEncoded();
    for (int redirects = 0;; ++redirects) {
        const long left = milliseconds(deadline - Clock::now());
        if (left <= 0)
            return std::nullopt;
        Exchange exchange;
        exchange.silence = limits.silence;
        exchange.maxBytes = maxBytes;
        exchange.lastData = Clock::now();
        curl_easy_setopt(easy.get(), CURLOPT_URL, address.constData());
        curl_easy_setopt(easy.get(), CURLOPT_TIMEOUT_MS, left);
        curl_easy_setopt(easy.get(), CURLOPT_HEADERDATA, &exchange);
        curl_easy_setopt(easy.get(), CURLOPT_WRITEDATA, &exchange);
        curl_easy_setopt(easy.get(), CURLOPT_XFERINFODATA, &exchange);
        const CURLcode result = curl_easy_perform(easy.get());
        const bool stoppedHere = result == CURLE_WRITE_ERROR && exchange.bodyRefused;
        if (!exchange.headWhole || (result != CURLE_OK && !stoppedHere))
            return std::nullopt;
        if (headOnly)
            return QByteArray();
        if (exchange.status == 200)
            return exchange.body;
        // The version file may have moved within the site; it is never fetched from elsewhere.
        if (!isRedirect(exchange.status) || redirects >= kMaxRedirects)
            return std::nullopt;
        const char *next = nullptr;
        curl_easy_getinfo(easy.get(), CURLINFO_REDIRECT_URL, &next);
        if (!next || !sameServer(url, QUrl::fromEncoded(next)))
            return std::nullopt;
        address = next;
    }
}

// Runs the request on a thread of its own and waits for it here, with timers and repaints
// going on and the user's input held back.
std::optional<QByteArray> requestAndWait(const QUrl &url, bool headOnly, HttpClient::Limits limits, qint64 maxBytes)
{
    std::optional<QByteArray> answer;
    const std::unique_ptr<QThread> thread(
        QThread::create([&] { answer = request(url, headOnly, limits, maxBytes); }));
    QEventLoop loop;
    QObject::connect(thread.get(), &QThread::finished, &loop, &QEventLoop::quit);
    thread->start();
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    thread->wait();
    return answer;
}

} // namespace

bool HttpClient::getHeaders(const QUrl &url, Limits limits)
{
    return requestAndWait(url, true, limits, 0).has_value();
}

std::optional<QByteArray> HttpClient::get(const QUrl &url, Limits limits, qint64 maxBytes)
{
    return requestAndWait(url, false, limits, maxBytes);
}
