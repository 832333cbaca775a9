#include "platform/MinimumWithinScreen.h"

#include <QEvent>
#include <QLayout>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindowStateChangeEvent>

#include <algorithm>

MinimumWithinScreen::MinimumWithinScreen(QWidget *window, QWidget *content, QSize minimum)
    : QObject(window)
    , m_window(window)
    , m_content(content)
    , m_minimum(minimum)
{
    window->installEventFilter(this);
}

void MinimumWithinScreen::install(QWidget *window, QWidget *content, QSize minimum)
{
    (new MinimumWithinScreen(window, content, minimum))->apply();
}

bool MinimumWithinScreen::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::Show:
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::ScreenChangeInternal:
        apply();
        break;
    case QEvent::WindowStateChange: {
        // The earlier place the window manager gives back comes in events of their own, which
        // run first.
        const Qt::WindowStates filling = Qt::WindowMaximized | Qt::WindowFullScreen;
        if ((static_cast<QWindowStateChangeEvent *>(event)->oldState() & filling)
            && m_window->windowState() == Qt::WindowNoState) {
            QTimer::singleShot(0, this, &MinimumWithinScreen::bringWithinScreen);
        }
        break;
    }
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

void MinimumWithinScreen::apply()
{
    if (!m_content)
        return;
    const QScreen *screen = m_window->screen();
    // Until the window is laid out for its first showing, what lies around the content is not
    // known yet; the showing itself comes back here before the window reaches the screen.
    if (!screen || !m_window->isVisible()) {
        m_content->setMinimumSize(m_minimum);
        return;
    }
    // Around the content: the menu bar inside the window and the frame the window manager
    // draws, known once the window manager has taken the window in.
    const QSize around = m_window->frameGeometry().size() - m_content->size();
    const QSize room = screen->availableGeometry().size() - around;
    const QSize minimum = m_minimum.boundedTo(room.expandedTo(QSize(0, 0)));
    if (m_content->minimumSize() != minimum)
        m_content->setMinimumSize(minimum);
}

void MinimumWithinScreen::bringWithinScreen()
{
    const QScreen *screen = m_window->screen();
    if (!screen || m_window->windowState() != Qt::WindowNoState)
        return;
    const QRect area = screen->availableGeometry();
    const QRect frame = m_window->frameGeometry();
    if (area.contains(frame))
        return;
    const QSize around = frame.size() - m_window->size();
    const QSize size = m_window->size().boundedTo(area.size() - around);
    const QSize frameSize = size + around;
    // The window's own minimum follows the content's, now given for the frame the window has
    // out of the maximised state, only once its layout has taken it in.
    apply();
    if (QLayout *layout = m_window->layout())
        layout->activate();
    m_window->resize(size);
    // The position a window is moved to is its frame's.
    m_window->move(std::clamp(frame.x(), area.x(), std::max(area.x(), area.x() + area.width() - frameSize.width())),
                   std::clamp(frame.y(), area.y(), std::max(area.y(), area.y() + area.height() - frameSize.height())));
}
