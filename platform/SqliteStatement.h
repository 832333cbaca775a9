#pragma once

#include <QByteArrayView>
#include <QtGlobal>

#include <memory>

class SqliteDatabase;
struct sqlite3_stmt;

// One statement of a connection, prepared once and run many times with new values: the
// values are bound to its parameters ("?"), never written into its text, so a value holds
// any characters and the statement is compiled once for all the runs. Made by
// SqliteDatabase::prepare; it must go before its database. Failures are recorded on the
// database (hasError()/errorString()).
class SqliteStatement
{
public:
    ~SqliteStatement();
    SqliteStatement(const SqliteStatement &) = delete;
    SqliteStatement &operator=(const SqliteStatement &) = delete;

    // The value of parameter `position` (from 1) for the next run.
    bool bind(int position, qint64 value);
    // The UTF-8 text of parameter `position` (from 1) for the next run, copied.
    bool bind(int position, QByteArrayView utf8);

    // Runs the statement with the values bound, inside the database's transaction, and makes
    // it ready for the next values.
    bool run();

private:
    friend class SqliteDatabase;

    struct Finalizer {
        void operator()(sqlite3_stmt *statement) const;
    };

    SqliteStatement(SqliteDatabase &database, sqlite3_stmt *statement);

    SqliteDatabase &m_database;
    std::unique_ptr<sqlite3_stmt, Finalizer> m_statement;
};
