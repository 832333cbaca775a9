#pragma once

#include <QMargins>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

#include <sys/types.h>

// A private X display (Xvfb) with a real window manager (Openbox) on it, for the behaviour
// that shows only under one: maximised windows, title-bar boxes, stacking. Started before
// the application object, which then connects to it; stopped when the object goes.
class DesktopSession
{
public:
    DesktopSession() = default;
    ~DesktopSession();
    DesktopSession(const DesktopSession &) = delete;
    DesktopSession &operator=(const DesktopSession &) = delete;

    // The screen the display has unless a test asks for another.
    static constexpr QSize kDefaultScreen{1600, 900};

    // Starts both, the display with a screen of that size, and points DISPLAY at the display.
    // False, with the reason, when a program is missing or does not come up.
    bool start(QString *why, QSize screen = kDefaultScreen);

    // What the window manager and the X server say, through xprop: the property's value
    // text after "=" (or after ":" for a window list), empty when unset.
    static QString property(unsigned long long window, const char *name);
    static QString rootProperty(const char *name);
    // The window the window is transient for (WM_TRANSIENT_FOR), 0 when none.
    static unsigned long long transientFor(unsigned long long window);
    // The client windows from bottom to top, as the window manager stacks them.
    static QList<unsigned long long> stacking();
    // Asks the window manager to minimise the window, the way its title-bar box or a task bar
    // does: the program itself is not asked.
    static void minimise(unsigned long long window);
    // Asks the window manager to take the window out of the maximised state, the way its
    // title-bar box or a double click on the title bar does.
    static void unmaximise(unsigned long long window);
    static void maximise(unsigned long long window);
    // Asks the window manager to give the window this place and size, its own corner and size
    // without the frame, the way a pager does.
    static void place(unsigned long long window, QRect geometry);
    // The frame the window manager draws around the window, as it says (_NET_FRAME_EXTENTS).
    static QMargins frameExtents(unsigned long long window);

private:
    pid_t m_server = 0;
    pid_t m_windowManager = 0;
};
