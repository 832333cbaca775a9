/*
 * Tests SqliteDatabase, an adapter over one existing SQLite file, through real files. Each test
 * builds its archive with makeDatabase, then opens a fresh SqliteDatabase on it and calls connect
 * before anything else. select returns Rows in which every cell is text, and NULL and '' both read
 * back as an empty QString. Writes stay in an open transaction until commit or rollback. Any
 * failing call sets hasError and errorString, and the next call that works clears them. prepare
 * gives statements that take positional values through bind and then run.
 */
#include "platform/SqliteDatabase.h"

#include "tests/support/WorkingFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

// A relative name; the checks look for it at m_folder.filePath, so that is where it is opened.
const QString kArchive = QStringLiteral("archivio.sqlite");

class SqliteDatabaseTest : public ::testing::Test
{
protected:
    // An empty file is an empty SQLite database; the adapter itself never creates one.
    void makeDatabase(const QString &script)
    {
        // The zero-byte file must exist first: connect refuses a missing file, as
        // MissingFileIsNotCreated shows. The script then runs in this connection's transaction and
        // is kept only by the commit.
        m_folder.write(kArchive, QByteArray());
        SqliteDatabase database(kArchive);
        ASSERT_TRUE(database.connect()) << database.errorString().toStdString();
        ASSERT_TRUE(database.execute(script)) << database.errorString().toStdString();
        ASSERT_TRUE(database.commit()) << database.errorString().toStdString();
    }

    WorkingFolder m_folder;
};

TEST_F(SqliteDatabaseTest, MissingFileIsNotCreated)
{
    SqliteDatabase database(kArchive);
    // connect fails rather than making the file, and the final check shows the later select and
    // execute did not make it either.
    EXPECT_FALSE(database.connect());
    EXPECT_TRUE(database.hasError());
    EXPECT_FALSE(database.errorString().isEmpty());
    EXPECT_FALSE(database.isConnected());
    EXPECT_FALSE(QFileInfo::exists(m_folder.filePath(kArchive)));

    // Nothing runs on a connection that failed.
    EXPECT_FALSE(database.select(QStringLiteral("SELECT 1;")).has_value());
    // A select on a connection that never opened gives an empty optional and leaves the error set.
    EXPECT_TRUE(database.hasError());
    EXPECT_FALSE(database.execute(QStringLiteral("CREATE TABLE t (a);")));
    EXPECT_FALSE(QFileInfo::exists(m_folder.filePath(kArchive)));
}

TEST_F(SqliteDatabaseTest, FolderByThatNameDoesNotOpen)
{
    // A directory at the archive's path fails like a missing file.
    ASSERT_TRUE(QDir(m_folder.path()).mkdir(kArchive));
    SqliteDatabase database(kArchive);
    EXPECT_FALSE(database.connect());
    EXPECT_TRUE(database.hasError());
}

TEST_F(SqliteDatabaseTest, ReadsEveryColumnAsText)
{
    makeDatabase(QStringLiteral("CREATE TABLE t (n INTEGER, r REAL, s TEXT, z TEXT);"
                                "INSERT INTO t VALUES (3, 2.5, 'Società Cooperativa à r.l.', NULL);"
                                "INSERT INTO t VALUES (-12, 0.1, '', 'x');"));
    SqliteDatabase database(kArchive);
    ASSERT_TRUE(database.connect());
    const std::optional<SqliteDatabase::Rows> rows = database.select(QStringLiteral("SELECT n, r, s, z FROM t ORDER BY n DESC;"));
    ASSERT_TRUE(rows.has_value()) << database.errorString().toStdString();
    EXPECT_FALSE(database.hasError());
    // Numbers come back in SQLite's own text form, "3" and "2.5". The NULL in the first row and
    // the '' in the second both become QString(), so the two cannot be told apart through select.
    const SqliteDatabase::Rows expected = {
        {QStringLiteral("3"), QStringLiteral("2.5"), QStringLiteral("Società Cooperativa à r.l."), QString()},
        {QStringLiteral("-12"), QStringLiteral("0.1"), QString(), QStringLiteral("x")},
    };
    EXPECT_EQ(*rows, expected);
}

TEST_F(SqliteDatabaseTest, QueryWithoutRowsIsNoError)
{
    makeDatabase(QStringLiteral("CREATE TABLE t (a);"));
    SqliteDatabase database(kArchive);
    ASSERT_TRUE(database.connect());
    const std::optional<SqliteDatabase::Rows> rows = database.select(QStringLiteral("SELECT a FROM t;"));
    ASSERT_TRUE(rows.has_value());
    // A query that matches nothing gives an empty Rows inside the optional, not an empty optional,
    // and sets no error.
    EXPECT_TRUE(rows->isEmpty());
    EXPECT_FALSE(database.hasError());
}

TEST_F(SqliteDatabaseTest, BoundTextsAreValuesNeverStatements)
{
    makeDatabase(QStringLiteral("CREATE TABLE t (n INTEGER, s TEXT);"
                                "INSERT INTO t VALUES (1, 'dell''Orto');"
                                "INSERT INTO t VALUES (2, 'x'' OR ''1''=''1');"
                                "INSERT INTO t VALUES (3, 'Società');"));
    SqliteDatabase database(kArchive);
    ASSERT_TRUE(database.connect());
    // Each value fills the ? as data. The text full of quotes matches only the row holding those
    // exact characters, and 10000 quotes match nothing instead of breaking the statement.
    const QString sql = QStringLiteral("SELECT n FROM t WHERE s = ?;");
    EXPECT_EQ(database.select(sql, {QStringLiteral("dell'Orto")}), SqliteDatabase::Rows{{QStringLiteral("1")}});
    EXPECT_EQ(database.select(sql, {QStringLiteral("x' OR '1'='1")}), SqliteDatabase::Rows{{QStringLiteral("2")}});
    EXPECT_EQ(database.select(sql, {QStringLiteral("Società")}), SqliteDatabase::Rows{{QStringLiteral("3")}});
    EXPECT_EQ(database.select(sql, {QString(10000, QLatin1Char('\''))}), SqliteDatabase::Rows{});
    // A text compared with an integer column is taken as the number it spells.
    EXPECT_EQ(database.select(QStringLiteral("SELECT s FROM t WHERE n = ?;"), {QStringLiteral("3")}),
              SqliteDatabase::Rows{{QStringLiteral("Società")}});

    // More texts than the statement has places for is a mistake that is reported.
    EXPECT_FALSE(database.select(sql, {QStringLiteral("a"), QStringLiteral("b")}).has_value());
    EXPECT_TRUE(database.hasError());
}

// Each case writes fileContent as the archive, runs sql and expects message inside errorString.
// The blank statement's empty message always matches, so for it only the non-empty check counts.
struct FailingSelect {
    const char *what;
    QByteArray fileContent;
    const char *sql;
    const char *message;
};

// The file opens in each case; the failure shows when the statement runs, as with a damaged
// archive or one without the table.
const FailingSelect kFailingSelects[] = {
    {"table missing", QByteArray(), "SELECT COUNT(*),fornitore FROM fatture GROUP BY fornitore;", "no such table: fatture"},
    {"not a database", QByteArray(4096, 'x'), "SELECT COUNT(*),fornitore FROM fatture GROUP BY fornitore;", "file is not a database"},
    {"syntax", QByteArray(), "SELEC 1;", "syntax error"},
    {"no statement", QByteArray(), "  ", ""},
};

// One statement prepared once takes new values on each run; a run that fails says why and
// leaves the statement ready for the next values, inside the same transaction.
TEST_F(SqliteDatabaseTest, PreparedStatementRunsOncePerSetOfValues)
{
    // The UNIQUE column s lets one run fail between good ones.
    makeDatabase(QStringLiteral("CREATE TABLE t (n INTEGER, s TEXT UNIQUE, e TEXT);"));
    SqliteDatabase database(kArchive);
    ASSERT_TRUE(database.connect());
    // prepare gives nullptr both for a missing table, whose name then appears in errorString, and
    // for a blank statement.
    EXPECT_EQ(database.prepare(QStringLiteral("INSERT INTO nessuna VALUES (?);")), nullptr);
    EXPECT_TRUE(database.errorString().contains(QStringLiteral("nessuna"))) << database.errorString().toStdString();
    EXPECT_EQ(database.prepare(QStringLiteral("  ")), nullptr);
    EXPECT_TRUE(database.hasError());

    const std::unique_ptr<SqliteStatement> insert = database.prepare(QStringLiteral("INSERT INTO t VALUES (?, ?, ?);"));
    ASSERT_NE(insert, nullptr) << database.errorString().toStdString();
    const struct {
        qint64 n;
        QByteArray s;
        bool ok;
    } rows[] = {
        {1, "l'apostrofo'); DROP TABLE t; --", true},
        {-7, "Società à r.l.", true},
        {2, "l'apostrofo'); DROP TABLE t; --", false}, // the UNIQUE column refuses it
        {3, "", true},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(r.n);
        ASSERT_TRUE(insert->bind(1, r.n));
        ASSERT_TRUE(insert->bind(2, r.s));
        // An empty QByteArrayView is stored as empty text, not NULL, as typeof(e) in the final
        // select shows.
        ASSERT_TRUE(insert->bind(3, QByteArrayView()));
        // The repeated s fails only its own run. insert stays usable for row 3, and rows 1 and -7
        // stay in the open transaction until the commit below.
        EXPECT_EQ(insert->run(), r.ok);
        EXPECT_EQ(database.hasError(), !r.ok);
        if (!r.ok) {
            EXPECT_TRUE(database.errorString().contains(QStringLiteral("UNIQUE"))) << database.errorString().toStdString();
        }
    }
    // Places count from 1, so 4 is past the three in the statement; the failed bind sets the
    // error.
    EXPECT_FALSE(insert->bind(4, qint64(0)));
    EXPECT_TRUE(database.hasError());
    EXPECT_TRUE(database.commit());
    // The qint64 binds keep n an integer, and the empty s comes back as QString() like the empty
    // e.
    EXPECT_EQ(database.select(QStringLiteral("SELECT n, s, e, typeof(n), typeof(e) FROM t ORDER BY rowid;")),
              SqliteDatabase::Rows({{QStringLiteral("1"), QStringLiteral("l'apostrofo'); DROP TABLE t; --"), QString(),
                                     QStringLiteral("integer"), QStringLiteral("text")},
                                    {QStringLiteral("-7"), QStringLiteral("Società à r.l."), QString(), QStringLiteral("integer"),
                                     QStringLiteral("text")},
                                    {QStringLiteral("3"), QString(), QString(), QStringLiteral("integer"), QStringLiteral("text")}}));
}

TEST_F(SqliteDatabaseTest, FailingSelectGivesNothingAndTheReason)
{
    for (const FailingSelect &c : kFailingSelects) {
        SCOPED_TRACE(c.what);
        // Each case overwrites the same file with new content and opens a new connection on it.
        m_folder.write(kArchive, c.fileContent);
        SqliteDatabase database(kArchive);
        ASSERT_TRUE(database.connect());
        EXPECT_FALSE(database.select(QString::fromLatin1(c.sql)).has_value());
        EXPECT_TRUE(database.hasError());
        EXPECT_FALSE(database.errorString().isEmpty());
        EXPECT_TRUE(database.errorString().contains(QString::fromLatin1(c.message))) << database.errorString().toStdString();

        // The next call that works clears the flag.
        EXPECT_TRUE(database.rollback());
        EXPECT_FALSE(database.hasError());
        EXPECT_TRUE(database.errorString().isEmpty());
    }
}

TEST_F(SqliteDatabaseTest, CommitKeepsAndRollbackDropsWhatWasExecuted)
{
    makeDatabase(QStringLiteral("CREATE TABLE t (a TEXT);"));
    {
        SqliteDatabase writer(kArchive);
        ASSERT_TRUE(writer.connect());
        ASSERT_TRUE(writer.execute(QStringLiteral("INSERT INTO t VALUES ('kept');")));
        ASSERT_TRUE(writer.commit());
        ASSERT_TRUE(writer.execute(QStringLiteral("INSERT INTO t VALUES ('rolled back');")));
        // rollback drops only what came after the last commit, so 'kept' stays.
        ASSERT_TRUE(writer.rollback());
        // Dropped without a commit: SQLite rolls it back on close.
        ASSERT_TRUE(writer.execute(QStringLiteral("INSERT INTO t VALUES ('never committed');")));
    }
    SqliteDatabase reader(kArchive);
    ASSERT_TRUE(reader.connect());
    const std::optional<SqliteDatabase::Rows> rows = reader.select(QStringLiteral("SELECT a FROM t;"));
    ASSERT_TRUE(rows.has_value());
    EXPECT_EQ(*rows, SqliteDatabase::Rows{{QStringLiteral("kept")}});
}

TEST_F(SqliteDatabaseTest, FailedStatementCanBeRolledBack)
{
    makeDatabase(QStringLiteral("CREATE TABLE t (a TEXT UNIQUE);"));
    SqliteDatabase database(kArchive);
    ASSERT_TRUE(database.connect());
    ASSERT_TRUE(database.execute(QStringLiteral("INSERT INTO t VALUES ('a');")));
    EXPECT_FALSE(database.execute(QStringLiteral("INSERT INTO t VALUES ('a');")));
    EXPECT_TRUE(database.errorString().contains(QStringLiteral("UNIQUE"))) << database.errorString().toStdString();
    // The first insert of 'a' is still uncommitted after the second one fails, so rollback removes
    // it too, and the count is 0, not 1.
    EXPECT_TRUE(database.rollback());
    const std::optional<SqliteDatabase::Rows> rows = database.select(QStringLiteral("SELECT COUNT(*) FROM t;"));
    ASSERT_TRUE(rows.has_value());
    // QList::value gives an empty QString instead of failing if the row or cell were missing.
    EXPECT_EQ(rows->value(0).value(0), QStringLiteral("0"));
}

TEST_F(SqliteDatabaseTest, CommitWithoutStatementsSucceeds)
{
    makeDatabase(QStringLiteral("CREATE TABLE t (a);"));
    SqliteDatabase database(kArchive);
    ASSERT_TRUE(database.connect());
    // Both succeed with no statement run since connect.
    EXPECT_TRUE(database.commit());
    EXPECT_TRUE(database.rollback());
    EXPECT_FALSE(database.hasError());
}

// A reader that has committed, or has gone, must not keep a writer out.
TEST_F(SqliteDatabaseTest, ReaderReleasesTheFileAfterCommitOrWhenDropped)
{
    makeDatabase(QStringLiteral("CREATE TABLE t (a); INSERT INTO t VALUES (1);"));
    SqliteDatabase reader(kArchive);
    ASSERT_TRUE(reader.connect());
    ASSERT_TRUE(reader.select(QStringLiteral("SELECT a FROM t;")).has_value());
    // The select leaves reader inside a transaction; this commit ends it before writer starts
    // below.
    ASSERT_TRUE(reader.commit());

    SqliteDatabase writer(kArchive);
    ASSERT_TRUE(writer.connect());
    EXPECT_TRUE(writer.execute(QStringLiteral("DELETE FROM t;")));
    EXPECT_TRUE(writer.commit()) << writer.errorString().toStdString();

    {
        // This reader never commits: its destruction at the closing brace must be enough to let
        // writer commit again.
        SqliteDatabase uncommitted(kArchive);
        ASSERT_TRUE(uncommitted.connect());
        ASSERT_TRUE(uncommitted.select(QStringLiteral("SELECT a FROM t;")).has_value());
    }
    EXPECT_TRUE(writer.execute(QStringLiteral("INSERT INTO t VALUES (2);")));
    EXPECT_TRUE(writer.commit()) << writer.errorString().toStdString();
}

// With write-ahead logging a reader keeps seeing the committed rows while a writer's
// transaction has replaced them, and sees the new ones once it commits.
TEST_F(SqliteDatabaseTest, WriteAheadLogLetsReadersSeeOnlyCommittedRows)
{
    makeDatabase(QStringLiteral("CREATE TABLE t (v TEXT); INSERT INTO t VALUES ('vecchia');"));
    SqliteDatabase writer(kArchive);
    ASSERT_TRUE(writer.connect());
    // Called right after connect, before writer has run any statement.
    ASSERT_TRUE(writer.useWriteAheadLog()) << writer.errorString().toStdString();
    ASSERT_TRUE(writer.execute(QStringLiteral("DELETE FROM t; INSERT INTO t VALUES ('nuova');")));
    // Inside a transaction the mode cannot change.
    EXPECT_FALSE(writer.useWriteAheadLog());
    EXPECT_TRUE(writer.hasError());

    // Each call opens its own connection, so it sees only what has been committed. It uses EXPECT,
    // because ASSERT cannot be used in a lambda that returns Rows.
    auto readAll = [] {
        SqliteDatabase reader(kArchive);
        EXPECT_TRUE(reader.connect());
        const auto rows = reader.select(QStringLiteral("SELECT v FROM t;"));
        EXPECT_TRUE(rows.has_value()) << reader.errorString().toStdString();
        return rows.value_or(SqliteDatabase::Rows());
    };
    // writer has deleted 'vecchia' but not committed, so the reader still sees it.
    EXPECT_EQ(readAll(), SqliteDatabase::Rows({{QStringLiteral("vecchia")}}));
    ASSERT_TRUE(writer.commit());
    EXPECT_EQ(readAll(), SqliteDatabase::Rows({{QStringLiteral("nuova")}}));
}

} // namespace
