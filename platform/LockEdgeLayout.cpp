/*
 * Lays out the container's direct children that carry the lockEdges property. The constructor
 * records each child's current geometry as its place in a layout of the given size. On each resize
 * of the container, apply() recomputes every recorded child with place(), growing it by the
 * difference between the container's size and that layout size. Children created or given the
 * property after construction are not picked up, and deleted ones are skipped through their
 * QPointer.
 */
#include "platform/LockEdgeLayout.h"

#include <QEvent>
#include <QVariant>
#include <QWidget>

#include <algorithm>

namespace {

const char kLockEdgesProperty[] = "lockEdges";

// One axis: start and length of the child, and whether it is locked to the near and far edge.
struct Span {
    int start;
    int length;
};

// Growth is the container's size minus the layout size on this axis. With a layout width of 400
// and a container of 500, growth is 100: a child at x 300, width 80, locked right only moves to x
// 400, and locked left and right it widens to 180. At a container width of 200 (growth -200) its
// width clamps to 0.
Span placeOnAxis(Span layout, bool nearLocked, bool farLocked, int growth)
{
    if (nearLocked && farLocked)
        return {layout.start, std::max(0, layout.length + growth)};
    if (farLocked)
        return {layout.start + growth, layout.length};
    return layout;
}

} // namespace

LockEdgeLayout::LockEdgeLayout(QWidget *container, const QSize &layoutSize)
    : QObject(container)
    , m_container(container)
    , m_layoutSize(layoutSize)
{
    const QList<QWidget *> children = container->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    for (QWidget *child : children) {
        const QVariant letters = child->property(kLockEdgesProperty);
        if (!letters.isValid())
            continue;
        m_children.append({child, child->geometry(), edgesFromLetters(letters.toString())});
    }
    // Filtering the container's events is what lets each of its resizes reach apply() through
    // eventFilter.
    container->installEventFilter(this);
}

QRect LockEdgeLayout::place(const QRect &layoutRect, Qt::Edges locks, const QSize &layoutSize,
                            const QSize &containerSize)
{
    const Span horizontal = placeOnAxis({layoutRect.x(), layoutRect.width()}, locks.testFlag(Qt::LeftEdge),
                                        locks.testFlag(Qt::RightEdge),
                                        containerSize.width() - layoutSize.width());
    const Span vertical = placeOnAxis({layoutRect.y(), layoutRect.height()}, locks.testFlag(Qt::TopEdge),
                                      locks.testFlag(Qt::BottomEdge),
                                      containerSize.height() - layoutSize.height());
    return QRect(horizontal.start, vertical.start, horizontal.length, vertical.length);
}

Qt::Edges LockEdgeLayout::edgesFromLetters(const QString &letters)
{
    Qt::Edges edges;
    for (const QChar letter : letters) {
        switch (letter.toUpper().unicode()) {
        case u'L':
            edges |= Qt::LeftEdge;
            break;
        case u'T':
            edges |= Qt::TopEdge;
            break;
        case u'R':
            edges |= Qt::RightEdge;
            break;
        case u'B':
            edges |= Qt::BottomEdge;
            break;
        default:
            break;
        }
    }
    return edges;
}

void LockEdgeLayout::apply()
{
    const QSize size = m_container->size();
    for (const LockedChild &child : std::as_const(m_children)) {
        if (child.widget)
            child.widget->setGeometry(place(child.layoutRect, child.locks, m_layoutSize, size));
    }
}

bool LockEdgeLayout::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_container && event->type() == QEvent::Resize)
        apply();
    return QObject::eventFilter(watched, event);
}
