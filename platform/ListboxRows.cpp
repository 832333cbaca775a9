#include "platform/ListboxRows.h"

#include <QSignalBlocker>
#include <QTableWidget>

#include <algorithm>

namespace ListboxRows {

void append(QTableWidget *list, const QList<QStringList> &rows)
{
    if (rows.isEmpty())
        return;
    const int first = list->rowCount();
    const int columns = list->columnCount();
    // One row-count change and no repaint per cell: thousands of rows appear at once.
    list->setUpdatesEnabled(false);
    list->setRowCount(first + static_cast<int>(rows.size()));
    QAbstractItemModel *model = list->model();
    {
        // The view would otherwise hear of every cell on its own; it hears of all of them once.
        const QSignalBlocker quiet(model);
        for (int r = 0; r < rows.size(); ++r) {
            const QStringList &row = rows.at(r);
            const int cells = std::min(columns, static_cast<int>(row.size()));
            for (int column = 0; column < cells; ++column)
                list->setItem(first + r, column, new QTableWidgetItem(row.at(column)));
        }
    }
    if (columns > 0)
        emit model->dataChanged(model->index(first, 0), model->index(list->rowCount() - 1, columns - 1));
    list->setUpdatesEnabled(true);
}

} // namespace ListboxRows
