/*
 * Moves the real pointer to the centre of a list cell, then sends a synthetic left click there in
 * viewport coordinates.
 */
#include "tests/support/ListClicks.h"

#include "platform/Listbox.h"

#include <QCursor>
#include <QtTest/QTest>

void clickCell(Listbox *list, int row, int column)
{
    const QPoint centre = list->visualRect(list->model()->index(row, column)).center();
    QCursor::setPos(list->viewport()->mapToGlobal(centre));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, centre);
}
