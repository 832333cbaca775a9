/*
 * The owner's handler paints each cell through a painter that is moved and clipped to that cell,
 * and the standard delegate then draws the cell unless the handler reports it did everything.
 */
#include "platform/CellBackgroundDelegate.h"

#include <QPainter>

#include <utility>

CellBackgroundDelegate::CellBackgroundDelegate(Handler handler, QObject *parent)
    : QStyledItemDelegate(parent)
    , m_handler(std::move(handler))
{
}

void CellBackgroundDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                   const QModelIndex &index) const
{
    // The handler draws on the cell alone, with (0, 0) at its top-left corner.
    const QRect cell(QPoint(0, 0), option.rect.size());
    // Save and restore undo the translation and the clip, so the standard paint below works in the
    // view's own coordinates.
    painter->save();
    painter->translate(option.rect.topLeft());
    painter->setClipRect(cell);
    const bool handled = m_handler(*painter, cell, index.row(), index.column());
    painter->restore();
    if (!handled)
        QStyledItemDelegate::paint(painter, option, index);
}
