#pragma once

#include <QString>

#include <atomic>
#include <chrono>
#include <thread>

// A broken web server on the loopback address that answers a request with an answer that
// never ends: a status line and then header lines without end, one header line that never
// ends, or a whole head and then a body without end. It sends as fast as the client takes,
// or, given a pace, one byte at a time, a pace apart. It runs on a thread of its own so that
// it keeps sending while the client's thread is busy. Each connection is fed until the client
// closes it, or for 20 seconds at most, so that a test never hangs on it; one connection at
// a time.
class EndlessAnswerServer
{
public:
    enum class Shape { ManyLines, OneLine, Body };

    explicit EndlessAnswerServer(Shape shape, std::chrono::milliseconds pace = std::chrono::milliseconds(0));
    ~EndlessAnswerServer();
    EndlessAnswerServer(const EndlessAnswerServer &) = delete;
    EndlessAnswerServer &operator=(const EndlessAnswerServer &) = delete;

    // "http://127.0.0.1:port", without a final "/".
    QString address() const;
    int connections() const { return m_connections; }
    // Whether a connection is being fed now: the client has not closed it.
    bool feeding() const { return m_feeding; }

private:
    void serve(quint16 *port, std::atomic<bool> *listening);

    Shape m_shape;
    std::chrono::milliseconds m_pace;
    quint16 m_port = 0;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_connections{0};
    std::atomic<bool> m_feeding{false};
    std::thread m_thread;
};
