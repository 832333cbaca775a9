#pragma once

#include <QByteArray>
#include <QUrl>

#include <chrono>
#include <optional>

// Plain HTTP asked synchronously, the way the version check needs it: the caller waits for
// the answer. The request runs on a thread of its own, on libcurl; while the caller waits,
// timers and repaints go on but the user's clicks and keys are held back, so nothing the user
// does can run in the middle of the caller's handler.
// The request goes through the proxy that the desktop's settings (or http_proxy and no_proxy)
// name for the address, as plain requests, never through a tunnel. The status line and
// headers are read no further than a few KiB, the body no further than the caller says;
// whatever way a request ends, its connection is closed and its buffers freed before the
// call returns. The limits hold for the name lookup too: one that a silent name server still
// holds when they run out is left to end by itself, in the background.
// GUI thread (or any thread with an event loop).
class HttpClient
{
public:
    struct Limits {
        // Without any new data, from the server or the proxy.
        std::chrono::seconds silence;
        // For the whole request, whatever the server sends, redirects included.
        std::chrono::seconds overall;
    };

    // True when the server sent its response headers (any status) to a HEAD request.
    static bool getHeaders(const QUrl &url, Limits limits);

    // The body of a GET answered with status 200; nothing when the request failed, timed out,
    // was answered with any other status or with no HTTP at all, or when the body runs past
    // maxBytes. A redirect is followed only within the same server (scheme, host and port),
    // five times at most; one to another server is a failure.
    static std::optional<QByteArray> get(const QUrl &url, Limits limits, qint64 maxBytes);
};
