#include "tests/desktop/DesktopSession.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QThread>

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <vector>

namespace {

// Runs the program with the arguments, its output thrown away.
pid_t spawn(const QString &program, const QStringList &arguments)
{
    const pid_t pid = fork();
    if (pid != 0)
        return pid;
    const int devNull = open("/dev/null", O_RDWR);
    dup2(devNull, STDIN_FILENO);
    dup2(devNull, STDOUT_FILENO);
    dup2(devNull, STDERR_FILENO);
    std::vector<QByteArray> storage;
    storage.push_back(QFile::encodeName(program));
    for (const QString &argument : arguments)
        storage.push_back(argument.toLocal8Bit());
    std::vector<char *> argv;
    for (QByteArray &text : storage)
        argv.push_back(text.data());
    argv.push_back(nullptr);
    execv(argv.front(), argv.data());
    _exit(127);
}

void stop(pid_t pid)
{
    if (pid <= 0)
        return;
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
}

QString xprop(const QStringList &arguments)
{
    QProcess process;
    process.start(QStringLiteral("xprop"), arguments);
    if (!process.waitForFinished(10000))
        return QString();
    return QString::fromLocal8Bit(process.readAllStandardOutput()).trimmed();
}

} // namespace

DesktopSession::~DesktopSession()
{
    stop(m_windowManager);
    stop(m_server);
}

bool DesktopSession::start(QString *why)
{
    const QString server = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    const QString windowManager = QStandardPaths::findExecutable(QStringLiteral("openbox"));
    const QString xpropProgram = QStandardPaths::findExecutable(QStringLiteral("xprop"));
    if (server.isEmpty() || windowManager.isEmpty() || xpropProgram.isEmpty()) {
        *why = QStringLiteral("Xvfb, openbox or xprop is not installed (scripts/setup.sh installs them)");
        return false;
    }

    // Xvfb picks a free display itself and writes its number on the pipe.
    int numberPipe[2];
    if (pipe(numberPipe) != 0) {
        *why = QStringLiteral("no pipe for Xvfb");
        return false;
    }
    m_server = fork();
    if (m_server == 0) {
        close(numberPipe[0]);
        const int devNull = open("/dev/null", O_RDWR);
        dup2(devNull, STDIN_FILENO);
        dup2(devNull, STDOUT_FILENO);
        dup2(devNull, STDERR_FILENO);
        const QByteArray fd = QByteArray::number(numberPipe[1]);
        const QByteArray path = QFile::encodeName(server);
        execl(path.constData(), "Xvfb", "-displayfd", fd.constData(), "-screen", "0", "1600x900x24", "-nolisten",
              "tcp", static_cast<char *>(nullptr));
        _exit(127);
    }
    close(numberPipe[1]);
    QByteArray number;
    pollfd wait{numberPipe[0], POLLIN, 0};
    char c = 0;
    while (poll(&wait, 1, 20000) > 0 && read(numberPipe[0], &c, 1) == 1 && c != '\n')
        number.append(c);
    close(numberPipe[0]);
    if (number.isEmpty()) {
        *why = QStringLiteral("Xvfb did not start");
        return false;
    }
    qputenv("DISPLAY", ":" + number);

    m_windowManager = spawn(windowManager, {QStringLiteral("--sm-disable")});
    QElapsedTimer clock;
    clock.start();
    while (!rootProperty("_NET_SUPPORTING_WM_CHECK").startsWith(QStringLiteral("window id"))) {
        if (clock.elapsed() > 20000) {
            *why = QStringLiteral("openbox did not come up");
            return false;
        }
        QThread::msleep(50);
    }
    return true;
}

QString DesktopSession::property(unsigned long long window, const char *name)
{
    const QString text = xprop({QStringLiteral("-id"), QString::number(window), QString::fromLatin1(name)});
    const qsizetype equals = text.indexOf(QLatin1Char('='));
    return equals < 0 ? QString() : text.mid(equals + 1).trimmed();
}

QString DesktopSession::rootProperty(const char *name)
{
    const QString text = xprop({QStringLiteral("-root"), QString::fromLatin1(name)});
    const qsizetype colon = text.indexOf(QLatin1Char(':'));
    return colon < 0 ? QString() : text.mid(colon + 1).trimmed();
}

QList<unsigned long long> DesktopSession::stacking()
{
    QList<unsigned long long> windows;
    static const QRegularExpression id(QStringLiteral("0x[0-9a-fA-F]+"));
    QRegularExpressionMatchIterator it = id.globalMatch(rootProperty("_NET_CLIENT_LIST_STACKING"));
    while (it.hasNext())
        windows.append(it.next().captured().toULongLong(nullptr, 16));
    return windows;
}
