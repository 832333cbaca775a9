#pragma once

#include <QByteArray>
#include <QUrl>

// Plain HTTP asked synchronously, the way the version check needs it: the caller waits for
// the answer. While it waits, timers and repaints go on but the user's clicks and keys are
// held back, so nothing the user does can run in the middle of the caller's handler.
// A time-out counts seconds without new data. GUI thread (or any thread with an event loop).
class HttpClient
{
public:
    // True when the server sent its response headers (any status) to a HEAD request.
    static bool getHeaders(const QUrl &url, int timeoutSeconds);

    // The body of a successful GET, cut at maxBytes; empty when nothing arrived, on an error
    // status, or when the request failed.
    static QByteArray get(const QUrl &url, int timeoutSeconds, qint64 maxBytes);
};
