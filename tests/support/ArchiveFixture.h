#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class Listbox;
class WorkingFolder;

// "dbFatture.sqlite" in the folder as the program delivers it (its own schema), holding the
// rows that the SQL script inserts. Fails the running test when it cannot be made.
void makeArchive(const WorkingFolder &folder, const QString &rowsScript);
// The same with the rows of a script in tests/data.
void makeArchiveFrom(const WorkingFolder &folder, const QString &dataScript);

// A list's rows, every cell as text.
QList<QStringList> rowsOf(const Listbox *list);
// Rows in a fixed order, for comparing lists whose order the database chooses.
QList<QStringList> sorted(QList<QStringList> rows);
