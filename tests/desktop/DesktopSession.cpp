/*
 * Starts a private Xvfb display and an openbox window manager as children tied to the test
 * process's life. Xvfb's display number arrives through a pipe, and start points DISPLAY at it
 * before any application object connects. Queries run the xprop program and cut its text output;
 * window-manager requests go as client messages to the root window over the Qt application's own
 * xcb connection. The request functions therefore need a Qt application on the xcb platform and
 * return quietly otherwise. The destructor ends both children.
 */
#include "tests/desktop/DesktopSession.h"

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QThread>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <initializer_list>
#include <vector>

#include <xcb/xcb.h>

namespace {

// In a child just forked: the display and the window manager end with the test process, even
// when it aborts before its destructors run, so no server is left behind on the machine.
void endWithParent(pid_t parent)
{
    // The parent may already have died between fork and prctl, in which case the death signal
    // would never come. Checking getppid covers that gap.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != parent)
        _exit(0);
}

// Runs the program with the arguments, its output thrown away.
pid_t spawn(const QString &program, const QStringList &arguments)
{
    const pid_t parent = getpid();
    // The parent gets the child's pid back, or −1 if fork failed. stop ignores both 0 and −1.
    const pid_t pid = fork();
    if (pid != 0)
        return pid;
    endWithParent(parent);
    const int devNull = open("/dev/null", O_RDWR);
    dup2(devNull, STDIN_FILENO);
    dup2(devNull, STDOUT_FILENO);
    dup2(devNull, STDERR_FILENO);
    // storage keeps the byte arrays alive while argv points into them. execv does not search PATH,
    // so program must be a full path, as findExecutable gives.
    std::vector<QByteArray> storage;
    storage.push_back(QFile::encodeName(program));
    for (const QString &argument : arguments)
        storage.push_back(argument.toLocal8Bit());
    std::vector<char *> argv;
    for (QByteArray &text : storage)
        argv.push_back(text.data());
    argv.push_back(nullptr);
    execv(argv.front(), argv.data());
    // _exit with 127 when exec fails, so the child runs none of the parent's exit handlers or
    // destructors.
    _exit(127);
}

void stop(pid_t pid)
{
    // Guards against kill(0) and kill(−1), which would signal the whole process group or every
    // permitted process.
    if (pid <= 0)
        return;
    kill(pid, SIGTERM);
    // Waiting reaps the child, so no zombie is left.
    waitpid(pid, nullptr, 0);
}

QString xprop(const QStringList &arguments)
{
    QProcess process;
    process.start(QStringLiteral("xprop"), arguments);
    // Any failure to finish within 10 s, including failure to start, yields an empty string.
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

bool DesktopSession::start(QString *why, QSize screen)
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
    // For the default screen this builds 1600x900x24, a 24-bit depth.
    const QByteArray size = QByteArray::number(screen.width()) + 'x' + QByteArray::number(screen.height()) + "x24";
    const pid_t parent = getpid();
    m_server = fork();
    if (m_server == 0) {
        endWithParent(parent);
        close(numberPipe[0]);
        const int devNull = open("/dev/null", O_RDWR);
        dup2(devNull, STDIN_FILENO);
        dup2(devNull, STDOUT_FILENO);
        dup2(devNull, STDERR_FILENO);
        // Xvfb is told which descriptor to write the display number on; the child's copy of the
        // write end stays open across exec.
        const QByteArray fd = QByteArray::number(numberPipe[1]);
        const QByteArray path = QFile::encodeName(server);
        execl(path.constData(), "Xvfb", "-displayfd", fd.constData(), "-screen", "0", size.constData(), "-nolisten",
              "tcp", static_cast<char *>(nullptr));
        _exit(127);
    }
    // The parent closes its write end so that read returns end-of-file if Xvfb exits without
    // writing. Otherwise the loop would wait out the full timeout.
    close(numberPipe[1]);
    QByteArray number;
    pollfd wait{numberPipe[0], POLLIN, 0};
    char c = 0;
    // Reads a byte at a time up to the newline. It stops on a 20 s silence, end-of-file or error,
    // leaving whatever digits came.
    while (poll(&wait, 1, 20000) > 0 && read(numberPipe[0], &c, 1) == 1 && c != '\n')
        number.append(c);
    close(numberPipe[0]);
    // On failure m_server stays set, so the destructor still stops the server.
    if (number.isEmpty()) {
        *why = QStringLiteral("Xvfb did not start");
        return false;
    }
    qputenv("DISPLAY", ":" + number);

    m_windowManager = spawn(windowManager, {QStringLiteral("--sm-disable")});
    QElapsedTimer clock;
    clock.start();
    // openbox sets _NET_SUPPORTING_WM_CHECK on the root once it is running. The loop polls every
    // 50 ms for up to 20 s.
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
    // Keeps the text after the first '=': a line like _NET_WM_NAME(UTF8_STRING) = "x" gives "x"
    // with its quotes. Output with no '=' gives an empty string.
    return equals < 0 ? QString() : text.mid(equals + 1).trimmed();
}

QString DesktopSession::rootProperty(const char *name)
{
    const QString text = xprop({QStringLiteral("-root"), QString::fromLatin1(name)});
    const qsizetype colon = text.indexOf(QLatin1Char(':'));
    // Root window lists are written after a colon, so the window-manager check reads "window id #
    // 0x…".
    return colon < 0 ? QString() : text.mid(colon + 1).trimmed();
}

unsigned long long DesktopSession::transientFor(unsigned long long window)
{
    // xprop writes it as "WM_TRANSIENT_FOR(WINDOW): window id # 0x1a00007".
    static const QRegularExpression id(QStringLiteral("window id # (0x[0-9a-fA-F]+)"));
    const QRegularExpressionMatch match =
        id.match(xprop({QStringLiteral("-id"), QString::number(window), QStringLiteral("WM_TRANSIENT_FOR")}));
    // The captured hex id is parsed in base 16; no match gives 0.
    return match.hasMatch() ? match.captured(1).toULongLong(nullptr, 16) : 0;
}

QList<unsigned long long> DesktopSession::stacking()
{
    QList<unsigned long long> windows;
    static const QRegularExpression id(QStringLiteral("0x[0-9a-fA-F]+"));
    // Every hex id in the property is taken, in the order xprop lists them.
    QRegularExpressionMatchIterator it = id.globalMatch(rootProperty("_NET_CLIENT_LIST_STACKING"));
    while (it.hasNext())
        windows.append(it.next().captured().toULongLong(nullptr, 16));
    return windows;
}

namespace {

xcb_atom_t atomNamed(xcb_connection_t *connection, const char *name)
{
    xcb_intern_atom_reply_t *reply =
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, strlen(name), name), nullptr);
    if (!reply)
        return XCB_ATOM_NONE;
    const xcb_atom_t atom = reply->atom;
    free(reply);
    return atom;
}

// A client message to the root window about the window, as a task bar or pager sends it.
void askWindowManager(unsigned long long window, const char *type, std::initializer_list<uint32_t> data)
{
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    // Under the offscreen platform there is no X11 interface, and the request is dropped.
    if (!x11)
        return;
    xcb_connection_t *connection = x11->connection();
    // Zero-initialised, so unused data slots are sent as 0. No caller passes more than the five
    // data32 slots.
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = static_cast<xcb_window_t>(window);
    event.type = atomNamed(connection, type);
    if (event.type == XCB_ATOM_NONE)
        return;
    int slot = 0;
    for (uint32_t value : data)
        event.data.data32[slot++] = value;
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    // Sent to the first screen's root with the substructure masks, so the window manager, which
    // selects substructure redirect there, receives the message.
    xcb_send_event(connection, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char *>(&event));
    xcb_flush(connection);
}

// EWMH: remove (0) or add (1) both maximised states.
void askMaximised(unsigned long long window, uint32_t add)
{
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11)
        return;
    askWindowManager(window, "_NET_WM_STATE",
                     {add, atomNamed(x11->connection(), "_NET_WM_STATE_MAXIMIZED_VERT"),
                      atomNamed(x11->connection(), "_NET_WM_STATE_MAXIMIZED_HORZ")});
}

} // namespace

void DesktopSession::minimise(unsigned long long window)
{
    // ICCCM: the iconic state (3).
    askWindowManager(window, "WM_CHANGE_STATE", {3});
}

void DesktopSession::unmaximise(unsigned long long window)
{
    askMaximised(window, 0);
}

void DesktopSession::maximise(unsigned long long window)
{
    askMaximised(window, 1);
}

void DesktopSession::place(unsigned long long window, QRect geometry)
{
    // EWMH: static gravity (10), so the place is the window's own corner; x, y, width and
    // height given (bits 8 to 11); from a pager (2 in bits 12 to 15).
    const uint32_t flags = 10 | (0xFu << 8) | (2u << 12);
    askWindowManager(window, "_NET_MOVERESIZE_WINDOW",
                     {flags, static_cast<uint32_t>(geometry.x()), static_cast<uint32_t>(geometry.y()),
                      static_cast<uint32_t>(geometry.width()), static_cast<uint32_t>(geometry.height())});
}

QMargins DesktopSession::frameExtents(unsigned long long window)
{
    // xprop writes it as "_NET_FRAME_EXTENTS(CARDINAL) = 1, 1, 20, 5": left, right, top, bottom.
    const QStringList values = property(window, "_NET_FRAME_EXTENTS").split(QLatin1Char(','));
    // An unset or malformed property gives zero margins.
    if (values.size() != 4)
        return QMargins();
    // QMargins takes left, top, right, bottom, so xprop's 1, 1, 20, 5 becomes QMargins(1, 20, 1,
    // 5).
    return QMargins(values[0].trimmed().toInt(), values[2].trimmed().toInt(), values[1].trimmed().toInt(),
                    values[3].trimmed().toInt());
}
