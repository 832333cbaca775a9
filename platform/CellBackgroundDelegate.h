#pragma once

#include <QStyledItemDelegate>

#include <functional>

class QPainter;

// Lets a list's owner paint each cell's background before the cell is drawn as usual, the way
// the lists' CellBackgroundPaint handlers expect: the handler gets a painter clipped to the
// cell with (0, 0) at the cell's top-left corner, the cell's rectangle in those coordinates,
// and the cell's row and column. Whatever it paints, the view then draws the
// cell's text and, for a selected row, the selection highlight on top.
class CellBackgroundDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    // The handler answers whether it has taken the whole painting over; then the cell is not
    // drawn any further.
    using Handler = std::function<bool(QPainter &painter, const QRect &cell, int row, int column)>;

    CellBackgroundDelegate(Handler handler, QObject *parent);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    Handler m_handler;
};
