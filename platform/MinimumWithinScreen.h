#pragma once

#include <QObject>
#include <QPointer>
#include <QRect>
#include <QSize>

#include <optional>

class QWidget;

// Keeps a window's content at a minimum size only as far as the window's screen has room for
// it. A layout drawn for a large screen asks for more than a small one has: the window manager
// then lets the window run past the screen's edge, and its right part and title-bar boxes end
// up out of reach. Where the minimum fits, frame and menu bar included, it holds as asked;
// elsewhere it gives way just enough for the whole window to fit.
class MinimumWithinScreen : public QObject
{
public:
    // Gives `content`, a widget inside `window`, the minimum size `minimum` capped to the
    // window's screen, and keeps it so as the window is shown, framed, moved or resized. The
    // watcher lives as long as the window.
    static MinimumWithinScreen *install(QWidget *window, QWidget *content, QSize minimum);

    // Gives the content its minimum again; `frame` is where the window stands, frame included,
    // Qt's own idea of it unless given.
    void apply(std::optional<QRect> frame = std::nullopt);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    MinimumWithinScreen(QWidget *window, QWidget *content, QSize minimum);

    QWidget *m_window;
    QPointer<QWidget> m_content;
    QSize m_minimum;
};
