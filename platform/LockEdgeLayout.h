#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QSize>

class QWidget;

// Keeps the fixed window layouts working when a window is resized: each child is locked to
// some edges of its container and keeps its distance to every edge it is locked to. Locked
// left and right, it stretches with the width; right only, it moves with the right edge; left
// only (or neither), it stays. The same holds for top and bottom.
//
// The children declare their edges in the dynamic property "lockEdges", a text of the letters
// L, T, R and B (for example "TRB"). Children without the property are left alone.
class LockEdgeLayout : public QObject
{
    Q_OBJECT

public:
    // Remembers the geometry every locked child of the container has now as its place in a
    // layout of layoutSize, and from then on places the children on every resize of the
    // container. The layout lives as long as the container.
    LockEdgeLayout(QWidget *container, const QSize &layoutSize);

    // Where a child laid out at layoutRect in a container of layoutSize goes when the
    // container measures containerSize. Sizes never go below zero.
    static QRect place(const QRect &layoutRect, Qt::Edges locks, const QSize &layoutSize,
                       const QSize &containerSize);

    // The edges named by the letters L, T, R and B; other characters are ignored.
    static Qt::Edges edgesFromLetters(const QString &letters);

    // Places every locked child for the container's current size.
    void apply();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct LockedChild {
        QPointer<QWidget> widget;
        QRect layoutRect;
        Qt::Edges locks;
    };

    QWidget *m_container;
    QSize m_layoutSize;
    QList<LockedChild> m_children;
};
