/*
 * Runs one prepared statement for its SqliteDatabase. bind() stores a value for the next run.
 * run() opens the database's transaction when none is open, steps the statement to its end inside
 * it, then resets it for new values. Every call first clears the database's error and records its
 * own failure there.
 */
#include "platform/SqliteStatement.h"

#include "platform/SqliteDatabase.h"

#include <sqlite3.h>

void SqliteStatement::Finalizer::operator()(sqlite3_stmt *statement) const
{
    sqlite3_finalize(statement);
}

SqliteStatement::SqliteStatement(SqliteDatabase &database, sqlite3_stmt *statement)
    : m_database(database)
    , m_statement(statement)
{
}

SqliteStatement::~SqliteStatement() = default;

bool SqliteStatement::bind(int position, qint64 value)
{
    m_database.clearError();
    if (sqlite3_bind_int64(m_statement.get(), position, value) == SQLITE_OK)
        return true;
    m_database.setErrorFromHandle();
    return false;
}

bool SqliteStatement::bind(int position, QByteArrayView utf8)
{
    m_database.clearError();
    // An empty view may have no data at all; SQLite would take a null pointer for NULL.
    if (sqlite3_bind_text64(m_statement.get(), position, utf8.isNull() ? "" : utf8.data(),
                            static_cast<sqlite3_uint64>(utf8.size()), SQLITE_TRANSIENT, SQLITE_UTF8)
        == SQLITE_OK)
        return true;
    m_database.setErrorFromHandle();
    return false;
}

bool SqliteStatement::run()
{
    m_database.clearError();
    if (!m_database.ensureConnected() || !m_database.beginIfNeeded())
        return false;
    int step = SQLITE_ROW;
    // Rows are stepped over and thrown away; starting from SQLITE_ROW makes the loop step at least
    // once.
    while (step == SQLITE_ROW)
        step = sqlite3_step(m_statement.get());
    if (step != SQLITE_DONE)
        m_database.setErrorFromHandle();
    // reset() repeats the step's error; it is already recorded.
    sqlite3_reset(m_statement.get());
    return step == SQLITE_DONE;
}
