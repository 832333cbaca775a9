#pragma once

#include <QByteArray>
#include <QUrl>

#include <optional>

// Plain HTTP asked synchronously, the way the version check needs it: the caller waits for
// the answer. While it waits, timers and repaints go on but the user's clicks and keys are
// held back, so nothing the user does can run in the middle of the caller's handler.
// A time-out counts seconds without new data. The status line and headers are read no
// further than a few KiB, the body no further than the caller says; whatever way a request
// ends, its connection is closed and its buffers freed before the call returns.
// GUI thread (or any thread with an event loop).
class HttpClient
{
public:
    // True when the server sent its response headers (any status) to a HEAD request.
    static bool getHeaders(const QUrl &url, int timeoutSeconds);

    // The body of a GET answered with status 200, cut at maxBytes; nothing when the request
    // failed, timed out or was answered with any other status. A redirect is followed only
    // within the same server (scheme, host and port); one to another server is a failure.
    static std::optional<QByteArray> get(const QUrl &url, int timeoutSeconds, qint64 maxBytes);
};
