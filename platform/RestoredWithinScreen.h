#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>

class MinimumWithinScreen;
class QWidget;

// Brings a window taken out of the maximised state back within its screen. The window comes
// back where it stood before, which on a small screen may run past the screen's edge: it is
// then made to fit. The window manager gives the earlier place back in pieces (the state, the
// frame's extents, the place and the size), not always within one turn of the event loop, so
// the window is checked again as each piece comes, for a moment after the state changed.
class RestoredWithinScreen : public QObject
{
public:
    // `minimum` keeps the window's minimum size, which has to let the window shrink to the
    // screen before it is made smaller. The watcher lives as long as the window.
    static void install(QWidget *window, MinimumWithinScreen *minimum);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    RestoredWithinScreen(QWidget *window, MinimumWithinScreen *minimum);

    // Shrinks and moves the window, frame included, into its screen's area for windows.
    void bringWithinScreen();

    QWidget *m_window;
    QPointer<MinimumWithinScreen> m_minimum;
    QTimer m_check;
    // Runs for a moment after the window left the maximised state: while it does, every move
    // or resize is one more piece of the window manager's answer, and at its end the window is
    // looked at once more.
    QTimer m_restoring;
};
