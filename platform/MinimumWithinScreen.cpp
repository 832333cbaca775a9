#include "platform/MinimumWithinScreen.h"

#include <QEvent>
#include <QScreen>
#include <QWidget>

MinimumWithinScreen::MinimumWithinScreen(QWidget *window, QWidget *content, QSize minimum)
    : QObject(window)
    , m_window(window)
    , m_content(content)
    , m_minimum(minimum)
{
    window->installEventFilter(this);
}

MinimumWithinScreen *MinimumWithinScreen::install(QWidget *window, QWidget *content, QSize minimum)
{
    auto *watcher = new MinimumWithinScreen(window, content, minimum);
    watcher->apply();
    return watcher;
}

bool MinimumWithinScreen::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::ScreenChangeInternal:
        apply();
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

void MinimumWithinScreen::apply(std::optional<QRect> frame)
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
    const QSize around = frame.value_or(m_window->frameGeometry()).size() - m_content->size();
    const QSize room = screen->availableGeometry().size() - around;
    const QSize minimum = m_minimum.boundedTo(room.expandedTo(QSize(0, 0)));
    if (m_content->minimumSize() != minimum)
        m_content->setMinimumSize(minimum);
}
