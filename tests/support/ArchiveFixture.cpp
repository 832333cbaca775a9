/*
 * Test helpers that build dbFatture.sqlite from the program's resources/dbFatture.sql plus test
 * rows, and read a Listbox back as rows of text for comparison.
 */
#include "tests/support/ArchiveFixture.h"

#include "platform/Listbox.h"
#include "platform/SqliteDatabase.h"
#include "tests/support/TestPaths.h"
#include "tests/support/WorkingFolder.h"

#include <gtest/gtest.h>

#include <algorithm>

void makeArchive(const WorkingFolder &folder, const QString &rowsScript)
{
    const QString archive = QStringLiteral("dbFatture.sqlite");
    // The empty file comes first because SqliteDatabase does not create a missing one. The schema
    // and the rows then run as one script and are kept by a single commit.
    folder.write(archive, QByteArray());
    SqliteDatabase database(folder.filePath(archive));
    ASSERT_TRUE(database.connect());
    const QByteArray schema = TestPaths::sourceFile(QStringLiteral("resources/dbFatture.sql"));
    // An ASSERT here returns only from this helper, not from the calling test, though the test is
    // still marked failed.
    ASSERT_FALSE(schema.isEmpty());
    ASSERT_TRUE(database.execute(QString::fromUtf8(schema) + rowsScript)) << database.errorString().toStdString();
    ASSERT_TRUE(database.commit());
}

void makeArchiveFrom(const WorkingFolder &folder, const QString &dataScript)
{
    const QByteArray rows = TestPaths::sourceFile(QStringLiteral("tests/data/") + dataScript);
    ASSERT_FALSE(rows.isEmpty()) << dataScript.toStdString();
    makeArchive(folder, QString::fromUtf8(rows));
}

QList<QStringList> rowsOf(const Listbox *list)
{
    QList<QStringList> rows;
    for (int r = 0; r < list->rowCount(); ++r) {
        QStringList row;
        for (int c = 0; c < list->columnCount(); ++c)
            row.append(list->cell(r, c));
        rows.append(row);
    }
    return rows;
}

QList<QStringList> sorted(QList<QStringList> rows)
{
    std::sort(rows.begin(), rows.end());
    return rows;
}
