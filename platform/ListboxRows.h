#pragma once

#include <QList>
#include <QStringList>

class QTableWidget;

namespace ListboxRows {

// Appends rows to a list, one text per column, all at once: the fast way to fill a list from a
// query's rows. Extra texts in a row are ignored, missing ones leave their cells empty.
void append(QTableWidget *list, const QList<QStringList> &rows);

} // namespace ListboxRows
