#include "platform/OwnedModalWindows.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>
#include <QWindow>

#include <utility>

OwnedModalWindows::OwnedModalWindows(QApplication *application, std::function<QWidget *()> owner)
    : QObject(application)
    , m_owner(std::move(owner))
{
    application->installEventFilter(this);
}

void OwnedModalWindows::install(QApplication *application, std::function<QWidget *()> owner)
{
    new OwnedModalWindows(application, std::move(owner));
}

bool OwnedModalWindows::eventFilter(QObject *watched, QEvent *event)
{
    // The window is told it shows before the window manager is asked to map it, which is when
    // the window manager reads whom it belongs to.
    if (event->type() != QEvent::Show || !watched->isWidgetType())
        return QObject::eventFilter(watched, event);
    auto *window = static_cast<QWidget *>(watched);
    QWindow *handle = window->windowHandle();
    // A window already tied keeps its tie: a dialog to its parent, a message to the dialog it
    // stays above.
    if (!window->isWindow() || !window->isModal() || !handle || handle->transientParent())
        return QObject::eventFilter(watched, event);
    const QWidget *owner = m_owner();
    if (owner && owner != window && owner->isVisible() && owner->windowHandle())
        handle->setTransientParent(owner->windowHandle());
    return QObject::eventFilter(watched, event);
}
