#include "platform/OwnedModalWindows.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>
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
    if (event->type() != QEvent::Show || !watched->isWidgetType() || !static_cast<QWidget *>(watched)->isWindow())
        return QObject::eventFilter(watched, event);
    auto *window = static_cast<QWidget *>(watched);
    if (window == m_owner()) {
        // Once the owner has been handed to the window manager.
        QTimer::singleShot(0, this, &OwnedModalWindows::tieThoseShownBefore);
        return QObject::eventFilter(watched, event);
    }
    // The window is told it shows before the window manager is asked to map it, which is when
    // the window manager reads whom it belongs to.
    tie(window);
    return QObject::eventFilter(watched, event);
}

bool OwnedModalWindows::tie(QWidget *window) const
{
    QWindow *handle = window->windowHandle();
    // A window already tied keeps its tie: a dialog to its parent, a message to the dialog it
    // stays above.
    if (!window->isModal() || !handle || handle->transientParent())
        return false;
    const QWidget *owner = m_owner();
    if (!owner || owner == window || !owner->isVisible() || !owner->windowHandle())
        return false;
    handle->setTransientParent(owner->windowHandle());
    return true;
}

void OwnedModalWindows::tieThoseShownBefore() const
{
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (!window->isVisible() || !tie(window))
            continue;
        // The window manager reads the tie only when the window is mapped: it is shown again,
        // and stays the window in front.
        window->hide();
        window->show();
        window->raise();
        window->activateWindow();
    }
}
