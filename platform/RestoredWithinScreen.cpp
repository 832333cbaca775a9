#include "platform/RestoredWithinScreen.h"

#include "platform/MinimumWithinScreen.h"
#include "platform/WindowFrame.h"

#include <QEvent>
#include <QLayout>
#include <QScreen>
#include <QWidget>
#include <QWindowStateChangeEvent>

#include <algorithm>
#include <chrono>

namespace {

// Long enough for a window manager on a busy machine to have given its whole answer; a user
// does not take hold of a window that soon after asking for it.
constexpr std::chrono::milliseconds kRestoring{2000};

} // namespace

RestoredWithinScreen::RestoredWithinScreen(QWidget *window, MinimumWithinScreen *minimum)
    : QObject(window)
    , m_window(window)
    , m_minimum(minimum)
{
    m_check.setSingleShot(true);
    m_check.setInterval(0);
    connect(&m_check, &QTimer::timeout, this, &RestoredWithinScreen::bringWithinScreen);
    // The frame's extents come with no event of their own: the last look catches a window left
    // where it stood with only its frame grown.
    m_restoring.setSingleShot(true);
    m_restoring.setInterval(kRestoring);
    connect(&m_restoring, &QTimer::timeout, this, &RestoredWithinScreen::bringWithinScreen);
    window->installEventFilter(this);
}

void RestoredWithinScreen::install(QWidget *window, MinimumWithinScreen *minimum)
{
    new RestoredWithinScreen(window, minimum);
}

bool RestoredWithinScreen::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::Move:
    case QEvent::Resize:
        if (m_restoring.isActive())
            m_check.start();
        break;
    case QEvent::WindowStateChange: {
        const Qt::WindowStates filling = Qt::WindowMaximized | Qt::WindowFullScreen;
        if ((static_cast<QWindowStateChangeEvent *>(event)->oldState() & filling)
            && m_window->windowState() == Qt::WindowNoState) {
            m_check.start();
            m_restoring.start();
        }
        break;
    }
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

void RestoredWithinScreen::bringWithinScreen()
{
    const QScreen *screen = m_window->screen();
    if (!screen || m_window->windowState() != Qt::WindowNoState)
        return;
    const QRect area = screen->availableGeometry();
    const QRect frame = WindowFrame::of(m_window);
    if (area.contains(frame))
        return;
    const QSize around = frame.size() - m_window->size();
    const QSize size = m_window->size().boundedTo(area.size() - around);
    const QSize frameSize = size + around;
    // The window's own minimum follows the content's, now given for the frame the window has
    // out of the maximised state, only once its layout has taken it in.
    if (m_minimum)
        m_minimum->apply(frame);
    if (QLayout *layout = m_window->layout())
        layout->activate();
    const QPoint frameAt(
        std::clamp(frame.x(), area.x(), std::max(area.x(), area.x() + area.width() - frameSize.width())),
        std::clamp(frame.y(), area.y(), std::max(area.y(), area.y() + area.height() - frameSize.height())));
    m_window->resize(size);
    // Qt places a window by its frame's corner, with the extents it holds, which may still be
    // those of the maximised frame: the window's own corner is where it must stand.
    const QPoint ownCorner = frameAt + (m_window->geometry().topLeft() - frame.topLeft());
    m_window->move(ownCorner - (m_window->geometry().topLeft() - m_window->frameGeometry().topLeft()));
}
