#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include "platform/SqliteStatement.h"
#include "platform/TextTable.h"

#include <memory>
#include <optional>

struct sqlite3;

// One connection to an existing SQLite file, opened for one operation and closed with the
// object. The program never creates the archive, so opening a missing file fails instead of
// leaving an empty database behind. Every call records whether it failed and why; read
// hasError()/errorString() after each call. Each statement runs inside a transaction that the
// first statement opens, so commit() and rollback() always have something to end; a
// transaction still open when the object goes is rolled back by SQLite on close. Statements
// given here therefore do not open or end transactions themselves.
// One object belongs to one thread; every thread makes its own. The connection therefore
// takes no lock of its own on each call.
class SqliteDatabase
{
public:
    // Rows of a result, every column as text (NULL reads as the empty text).
    using Rows = QList<QStringList>;

    explicit SqliteDatabase(QString databaseFile);
    ~SqliteDatabase();
    SqliteDatabase(const SqliteDatabase &) = delete;
    SqliteDatabase &operator=(const SqliteDatabase &) = delete;

    // Opens the file for reading and writing, never creating it. False, with the reason,
    // when it is missing or cannot be opened.
    bool connect();
    bool isConnected() const { return static_cast<bool>(m_handle); }

    // How long a statement waits for another connection's lock before failing with "database is
    // locked"; by default it fails at once. Only on a connected database.
    bool setBusyTimeout(int milliseconds);

    // Switches the file to write-ahead logging, which it keeps from then on: readers go on
    // seeing the last committed rows while a writer's transaction is open. Only outside a
    // transaction, that is before the first statement or after commit() or rollback().
    bool useWriteAheadLog();

    // Runs the first statement of the text and reads its rows to the end. Nothing when the
    // statement cannot be prepared or its first step fails. When a later step fails, the rows
    // read until then come back and hasError() tells about the failure.
    std::optional<Rows> select(const QString &sql);
    // The same, with the texts bound in order to the statement's parameters ("?"): a value
    // never becomes part of the statement, whatever characters it holds.
    std::optional<Rows> select(const QString &sql, const QStringList &parameters);
    // The same rows kept compactly, for results of many rows that go to a list.
    std::optional<TextTable> selectTable(const QString &sql, const QStringList &parameters = {});

    // Runs every statement of the text, discarding any rows.
    bool execute(const QString &sql);

    // The first statement of the text, prepared to be run many times with values bound to its
    // parameters. Nothing when it cannot be prepared.
    std::unique_ptr<SqliteStatement> prepare(const QString &sql);

    // End the open transaction; with none open they succeed without doing anything.
    bool commit();
    bool rollback();

    bool hasError() const { return m_hasError; }
    QString errorString() const { return m_errorString; }

private:
    friend class SqliteStatement;

    struct Closer {
        void operator()(sqlite3 *handle) const;
    };

    bool ensureConnected();
    bool beginIfNeeded();
    bool endTransaction(const char *sql);
    bool runScript(const char *sql);
    void clearError();
    void setError(const QString &message);
    void setErrorFromHandle();

    QString m_databaseFile;
    std::unique_ptr<sqlite3, Closer> m_handle;
    bool m_hasError = false;
    QString m_errorString;
};
