#include "platform/CentredWindow.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace {

// Moves the shown window so that its frame is centred on `centre`, kept inside `area` as far
// as it fits.
void placeAround(QWidget *window, const QPoint &centre, const QRect &area)
{
    QRect frame = window->frameGeometry();
    frame.moveCenter(centre);
    if (area.isValid()) {
        frame.moveRight(std::min(frame.right(), area.right()));
        frame.moveBottom(std::min(frame.bottom(), area.bottom()));
        frame.moveLeft(std::max(frame.left(), area.left()));
        frame.moveTop(std::max(frame.top(), area.top()));
    }
    window->move(frame.topLeft());
}

} // namespace

namespace CentredWindow {

void show(QWidget *window)
{
    window->show();
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        placeAround(window, screen->availableGeometry().center(), QRect());
}

void showOver(QWidget *window, const QWidget *owner)
{
    window->show();
    const QScreen *screen = owner->screen();
    placeAround(window, owner->frameGeometry().center(), screen ? screen->availableGeometry() : QRect());
}

} // namespace CentredWindow
