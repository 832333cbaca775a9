#include "tests/support/SilentNameServer.h"

#include <QFile>
#include <QHostAddress>
#include <QNetworkDatagram>
#include <QProcess>

#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <string>

namespace {

// Somewhere in 127.0.0.0/8 that nothing else is likely to listen on: the machine's own
// resolver may hold 127.0.0.1 or 127.0.0.53.
constexpr quint32 kFirstAddress = (127U << 24) | (53U << 16) | (77U << 8) | 1U;
constexpr int kAddressesTried = 16;

} // namespace

SilentNameServer::SilentNameServer()
{
    if (!m_folder.isValid()) {
        m_whyNot = QStringLiteral("no temporary folder for resolv.conf: ") + m_folder.errorString();
        return;
    }
    for (int i = 0; i < kAddressesTried; ++i) {
        if (m_socket.bind(QHostAddress(kFirstAddress + static_cast<quint32>(i)), 53))
            return;
    }
    m_whyNot = QStringLiteral("cannot listen on a loopback port 53 (%1); the silent name server needs root")
                   .arg(m_socket.errorString());
}

void SilentNameServer::pointResolverAt(QProcess &process, const QByteArray &options)
{
    const QString path = m_folder.filePath(QStringLiteral("resolv-%1.conf").arg(++m_configurations));
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write("nameserver " + m_socket.localAddress().toString().toLatin1() + "\n" + (options.isEmpty() ? QByteArray() : options + "\n"));
    file.close();
    const std::string resolvConf = QFile::encodeName(path).toStdString();
    // Between fork and exec only system calls: the new namespace must not hand its mounts back
    // to the machine's, so everything in it is made private first.
    process.setChildProcessModifier([resolvConf] {
        if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0
            || ::mount(resolvConf.c_str(), "/etc/resolv.conf", nullptr, MS_BIND, nullptr) != 0)
            ::_exit(kNoResolverExitCode);
    });
}

int SilentNameServer::takeQueries()
{
    int queries = 0;
    while (m_socket.hasPendingDatagrams()) {
        m_socket.receiveDatagram();
        ++queries;
    }
    return queries;
}
