#pragma once

#include <QObject>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QTimer>

#include <optional>

class QWidget;

// Keeps a window's content at a minimum size only as far as the window's screen has room for
// it. A layout drawn for a large screen asks for more than a small one has: the window manager
// then lets the window run past the screen's edge, and its right part and title-bar boxes end
// up out of reach. Where the minimum fits, frame and menu bar included, it holds as asked;
// elsewhere it gives way just enough for the whole window to fit. Taken out of the maximised
// state, the window comes back where it stood before, which on a small screen may run past the
// screen's edge: it is then made to fit as well. The window manager gives the earlier place
// back in pieces (the state, the frame's extents, the place and the size), not always within
// one turn of the event loop, so the window is checked again as each piece comes, for a
// moment after the state changed.
class MinimumWithinScreen : public QObject
{
public:
    // Gives `content`, a widget inside `window`, the minimum size `minimum` capped to the
    // window's screen, and keeps it so as the window is shown, framed, moved or resized. The
    // watcher lives as long as the window.
    static void install(QWidget *window, QWidget *content, QSize minimum);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    MinimumWithinScreen(QWidget *window, QWidget *content, QSize minimum);

    // `frame` is where the window stands, frame included; Qt's own idea of it unless given.
    void apply(std::optional<QRect> frame = std::nullopt);
    // Shrinks and moves the window, frame included, into its screen's area for windows.
    void bringWithinScreen();

    QWidget *m_window;
    QPointer<QWidget> m_content;
    QSize m_minimum;
    QTimer m_check;
    // Runs for a moment after the window left the maximised state: while it does, every move
    // or resize is one more piece of the window manager's answer, and at its end the window is
    // looked at once more.
    QTimer m_restoring;
};
