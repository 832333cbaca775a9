#include "platform/CentredWindow.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace CentredWindow {

void show(QWidget *window)
{
    window->show();
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        QRect frame = window->frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        window->move(frame.topLeft());
    }
}

} // namespace CentredWindow
