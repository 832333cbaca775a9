#pragma once

#include <QRect>

class QWidget;

namespace WindowFrame {

// Where the top-level window stands on screen now, the frame the window manager draws around
// it included. Qt reads the frame's extents again only once the window has been moved or
// resized: a window given back its earlier place out of the maximised state may stand where
// it stood, with a frame of another size than the one Qt still holds. Under X11 the window
// manager's own word (_NET_FRAME_EXTENTS) is read; elsewhere, or before the window manager
// has said anything, Qt's frame is the answer.
QRect of(const QWidget *window);

} // namespace WindowFrame
