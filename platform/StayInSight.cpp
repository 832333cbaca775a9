#include "platform/StayInSight.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

StayInSight::StayInSight(QObject *watched)
    : QObject(watched)
{
    watched->installEventFilter(this);
}

void StayInSight::install(QWidget *window)
{
    new StayInSight(window);
}

void StayInSight::installForModalWindows(QApplication *application)
{
    new StayInSight(application);
}

bool StayInSight::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::WindowStateChange)
        return QObject::eventFilter(watched, event);
    auto *window = qobject_cast<QWidget *>(watched);
    // Installed on a window, the watcher keeps that window; installed on the application, it
    // sees every widget's events and keeps the modal windows among them.
    const bool kept = window && (watched == parent() || (window->isWindow() && window->isModal()));
    if (kept && window->isMinimized()) {
        // Restored once the window manager has finished minimising it.
        QTimer::singleShot(0, window, [window] { window->setWindowState(window->windowState() & ~Qt::WindowMinimized); });
    }
    return QObject::eventFilter(watched, event);
}
