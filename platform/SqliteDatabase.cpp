/*
 * Wraps one SQLite connection. connect() opens an existing file, and select(), execute() and
 * prepare() each check the connection and open a transaction when none is open; only commit() or
 * rollback() end it. Every public call first clears the last error, so the error state describes
 * only the latest call. Query results come back as text: selectTable() fills a TextTable cell by
 * cell, and select() turns it into rows.
 */
#include "platform/SqliteDatabase.h"

#include <sqlite3.h>

#include <utility>

namespace {

struct StatementFinalizer {
    void operator()(sqlite3_stmt *statement) const { sqlite3_finalize(statement); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

// A NULL column gives a null pointer and so an empty view. The text is fetched before its byte
// count, the order SQLite needs for the count to match the converted text.
QByteArrayView columnText(sqlite3_stmt *statement, int column)
{
    const unsigned char *text = sqlite3_column_text(statement, column);
    if (!text)
        return {};
    return QByteArrayView(text, sqlite3_column_bytes(statement, column));
}

const QString kNotConnected = QStringLiteral("The database is not connected");

} // namespace

void SqliteDatabase::Closer::operator()(sqlite3 *handle) const
{
    // close_v2 also copes with statements still alive; ours never outlive a call, and a
    // prepared SqliteStatement never outlives its database.
    sqlite3_close_v2(handle);
}

SqliteDatabase::SqliteDatabase(QString databaseFile)
    : m_databaseFile(std::move(databaseFile))
{
}

SqliteDatabase::~SqliteDatabase() = default;

bool SqliteDatabase::connect()
{
    clearError();
    // The old connection is dropped first, so a failed reconnect leaves the object not connected
    // rather than still on the old file.
    m_handle.reset();
    sqlite3 *handle = nullptr;
    // READWRITE without CREATE: a missing file is an error, never a new empty archive.
    // NOMUTEX: the connection stays on its object's one thread, so SQLite need not lock it.
    const int result = sqlite3_open_v2(m_databaseFile.toUtf8().constData(), &handle,
                                       SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (result != SQLITE_OK) {
        setError(handle ? QString::fromUtf8(sqlite3_errmsg(handle))
                        : QString::fromUtf8(sqlite3_errstr(result)));
        // SQLite hands out a handle even when opening fails; it must be closed all the same.
        sqlite3_close_v2(handle);
        return false;
    }
    m_handle.reset(handle);
    return true;
}

std::optional<SqliteDatabase::Rows> SqliteDatabase::select(const QString &sql)
{
    return select(sql, {});
}

std::optional<SqliteDatabase::Rows> SqliteDatabase::select(const QString &sql, const QStringList &parameters)
{
    const std::optional<TextTable> table = selectTable(sql, parameters);
    if (!table)
        return std::nullopt;
    return table->toRows();
}

std::optional<TextTable> SqliteDatabase::selectTable(const QString &sql, const QStringList &parameters)
{
    clearError();
    if (!ensureConnected() || !beginIfNeeded())
        return std::nullopt;

    const QByteArray text = sql.toUtf8();
    sqlite3_stmt *raw = nullptr;
    // Only the first statement of the text is prepared and any rest is ignored, unlike execute().
    if (sqlite3_prepare_v2(m_handle.get(), text.constData(), static_cast<int>(text.size()), &raw, nullptr)
        != SQLITE_OK) {
        setErrorFromHandle();
        return std::nullopt;
    }
    const Statement statement(raw);
    // Preparing succeeds with no statement when the text is empty or holds only comments.
    if (!statement) {
        setError(QStringLiteral("The text holds no SQL statement"));
        return std::nullopt;
    }
    for (int i = 0; i < parameters.size(); ++i) {
        const QByteArray value = parameters.at(i).toUtf8();
        // Parameters bind to placeholders 1, 2 and so on in list order. SQLITE_TRANSIENT makes
        // SQLite copy the bytes, since value dies at the end of each pass.
        if (sqlite3_bind_text64(statement.get(), i + 1, value.constData(), static_cast<sqlite3_uint64>(value.size()),
                                SQLITE_TRANSIENT, SQLITE_UTF8)
            != SQLITE_OK) {
            setErrorFromHandle();
            return std::nullopt;
        }
    }

    const int columns = sqlite3_column_count(statement.get());
    TextTable rows(columns);
    bool firstStep = true;
    for (;;) {
        const int step = sqlite3_step(statement.get());
        if (step == SQLITE_DONE)
            break;
        // A failure before any row returns nothing. A failure after rows were read keeps those
        // rows and returns them with the error set.
        if (step != SQLITE_ROW) {
            setErrorFromHandle();
            if (firstStep)
                return std::nullopt;
            break;
        }
        firstStep = false;
        for (int column = 0; column < columns; ++column)
            rows.appendText(columnText(statement.get(), column));
    }
    return rows;
}

bool SqliteDatabase::setBusyTimeout(int milliseconds)
{
    clearError();
    if (!ensureConnected())
        return false;
    // While another connection holds a lock, SQLite waits up to this many milliseconds instead of
    // failing at once.
    sqlite3_busy_timeout(m_handle.get(), milliseconds);
    return true;
}

bool SqliteDatabase::useWriteAheadLog()
{
    clearError();
    if (!ensureConnected())
        return false;
    // The other calls leave a transaction open through beginIfNeeded(), so this must run before
    // them or after commit() or rollback().
    if (!sqlite3_get_autocommit(m_handle.get())) {
        setError(QStringLiteral("The journal mode cannot change inside a transaction"));
        return false;
    }
    sqlite3_stmt *raw = nullptr;
    if (sqlite3_prepare_v2(m_handle.get(), "PRAGMA journal_mode=WAL", -1, &raw, nullptr) != SQLITE_OK) {
        setErrorFromHandle();
        return false;
    }
    const Statement statement(raw);
    if (sqlite3_step(statement.get()) != SQLITE_ROW) {
        setErrorFromHandle();
        return false;
    }
    // SQLite answers with the mode in force, which stays the old one when it cannot switch.
    const QString mode = QString::fromUtf8(columnText(statement.get(), 0));
    if (mode.compare(QStringLiteral("wal"), Qt::CaseInsensitive) != 0) {
        setError(QStringLiteral("The database stays in journal mode %1").arg(mode));
        return false;
    }
    return true;
}

bool SqliteDatabase::execute(const QString &sql)
{
    clearError();
    if (!ensureConnected() || !beginIfNeeded())
        return false;
    // sqlite3_exec runs every statement of the text in turn and stops at the first that fails.
    return runScript(sql.toUtf8().constData());
}

std::unique_ptr<SqliteStatement> SqliteDatabase::prepare(const QString &sql)
{
    clearError();
    if (!ensureConnected() || !beginIfNeeded())
        return nullptr;
    const QByteArray text = sql.toUtf8();
    sqlite3_stmt *raw = nullptr;
    if (sqlite3_prepare_v2(m_handle.get(), text.constData(), static_cast<int>(text.size()), &raw, nullptr)
        != SQLITE_OK) {
        setErrorFromHandle();
        return nullptr;
    }
    if (!raw) {
        setError(QStringLiteral("The text holds no SQL statement"));
        return nullptr;
    }
    // The statement runs inside the transaction opened just above, and the SqliteStatement must
    // not outlive this database.
    return std::unique_ptr<SqliteStatement>(new SqliteStatement(*this, raw));
}

bool SqliteDatabase::commit()
{
    return endTransaction("COMMIT");
}

bool SqliteDatabase::rollback()
{
    return endTransaction("ROLLBACK");
}

bool SqliteDatabase::endTransaction(const char *sql)
{
    clearError();
    if (!ensureConnected())
        return false;
    // With no transaction open there is nothing to end, and that counts as success.
    if (sqlite3_get_autocommit(m_handle.get()))
        return true;
    return runScript(sql);
}

bool SqliteDatabase::ensureConnected()
{
    if (m_handle)
        return true;
    setError(kNotConnected);
    return false;
}

// The transaction that commit() and rollback() end; SQLite itself would run each statement
// in its own and leave nothing to commit.
bool SqliteDatabase::beginIfNeeded()
{
    if (!sqlite3_get_autocommit(m_handle.get()))
        return true;
    return runScript("BEGIN");
}

bool SqliteDatabase::runScript(const char *sql)
{
    char *message = nullptr;
    // An error text from sqlite3_exec belongs to the caller and is freed with sqlite3_free;
    // without one, the connection's own message is used.
    if (sqlite3_exec(m_handle.get(), sql, nullptr, nullptr, &message) == SQLITE_OK)
        return true;
    if (message) {
        setError(QString::fromUtf8(message));
        sqlite3_free(message);
    } else {
        setErrorFromHandle();
    }
    return false;
}

void SqliteDatabase::clearError()
{
    m_hasError = false;
    m_errorString.clear();
}

void SqliteDatabase::setError(const QString &message)
{
    m_hasError = true;
    m_errorString = message;
}

// Reads the message of the connection's latest failed call. It must run right after that call,
// before another SQLite call replaces the message.
void SqliteDatabase::setErrorFromHandle()
{
    setError(QString::fromUtf8(sqlite3_errmsg(m_handle.get())));
}
