#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>
#include <QUdpSocket>

class QProcess;

// A name server on a loopback address that takes every query and never answers, and a way to
// run a child process whose resolver asks it and nothing else. The child gets a mount
// namespace of its own in which a resolv.conf naming this server lies over /etc/resolv.conf,
// so the machine's own stays untouched. Port 53 and the namespace both need root; without it
// the object says why, and the test skips.
class SilentNameServer
{
public:
    // How a child ends that could not be given the resolv.conf: it never ran.
    static constexpr int kNoResolverExitCode = 121;

    SilentNameServer();
    SilentNameServer(const SilentNameServer &) = delete;
    SilentNameServer &operator=(const SilentNameServer &) = delete;

    bool isListening() const { return m_whyNot.isEmpty(); }
    // Why the server could not listen; empty when it does.
    QString whyNotListening() const { return m_whyNot; }

    // Makes the process, once started, resolve names through this server only, with the given
    // "options" line of resolv.conf (none when empty), such as "options timeout:30".
    void pointResolverAt(QProcess &process, const QByteArray &options);

    // How many queries came since the last call.
    int takeQueries();

private:
    QTemporaryDir m_folder;
    QUdpSocket m_socket;
    QString m_whyNot;
    int m_configurations = 0;
};
