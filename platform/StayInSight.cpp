#include "platform/StayInSight.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>

StayInSight::StayInSight(QWidget *window)
    : QObject(window)
{
    window->installEventFilter(this);
}

void StayInSight::install(QWidget *window)
{
    new StayInSight(window);
}

bool StayInSight::eventFilter(QObject *watched, QEvent *event)
{
    auto *window = qobject_cast<QWidget *>(watched);
    if (window && event->type() == QEvent::WindowStateChange && window->isMinimized()) {
        // Restored once the window manager has finished minimising it.
        QTimer::singleShot(0, window, [window] { window->setWindowState(window->windowState() & ~Qt::WindowMinimized); });
    }
    return QObject::eventFilter(watched, event);
}
