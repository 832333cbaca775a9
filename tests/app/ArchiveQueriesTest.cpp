/*
 * Checks the archive statements built by ArchiveQueries against a real SQLite file. Each test
 * creates the schema from resources/dbFatture.sql in a fresh working folder and inserts one
 * invoice for every supplier name in kAwkwardNames. A Statement carries the SQL that runs, its
 * parameters and a logged text with doubled quotes. The tests run the SQL with its parameters
 * through run and compare the result with what SQLite returns for the logged text. Further tests
 * cover the date-filter cases and require each list query to be answered from a covering index.
 */
#include "app/ArchiveQueries.h"
#include "platform/SqliteDatabase.h"

#include "tests/support/TestPaths.h"
#include "tests/support/WorkingFolder.h"

#include <QDate>

#include <gtest/gtest.h>

// Google Test finds this overload by argument-dependent lookup and uses it to print QString values
// in failure messages, instead of raw bytes.
void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace {

using ArchiveQueries::Statement;
using Rows = SqliteDatabase::Rows;

const QString kArchive = QStringLiteral("dbFatture.sqlite");
const QString kApostrophe = QStringLiteral("Bianchi dell'Orto Lucia");

// Suppliers whose names could break out of a quoted SQL text or act as LIKE patterns.
const QStringList kAwkwardNames = {
    kApostrophe,
    QStringLiteral("Sconto 50% S.r.l."),
    QStringLiteral("Sconto 500 S.r.l."),
    QStringLiteral("Via_Roma S.n.c."),
    QStringLiteral("ViaXRoma S.n.c."),
    QStringLiteral("Barra\\Rovescia S.p.A."),
    QStringLiteral("\"Virgolette\" S.a.s."),
    QStringLiteral("x' OR '1'='1"),
    QString(10000, QLatin1Char('L')),
};

class ArchiveQueriesTest : public ::testing::Test
{
protected:
    // One invoice per awkward name, dated 2019-03-07, with its position as ID.
    void SetUp() override
    {
        // An empty file makes the database exist in the working folder. The relative name opens it
        // there both here and in run.
        m_folder.write(kArchive, QByteArray());
        SqliteDatabase database(kArchive);
        ASSERT_TRUE(database.connect());
        ASSERT_TRUE(database.execute(QString::fromUtf8(TestPaths::sourceFile(QStringLiteral("resources/dbFatture.sql")))));
        for (int i = 0; i < kAwkwardNames.size(); ++i) {
            // Each name's position in the list becomes its ID, file name and invoice number, so a
            // test can tell which row it got back from the number alone.
            ASSERT_TRUE(database.execute(
                QStringLiteral("INSERT INTO fatture VALUES (%1, 'f%1.xml', '/fatture/f%1.xml', '%2', 'N%1', '2019-03-07', 'c');")
                    .arg(i)
                    .arg(ArchiveQueries::doubledQuotes(kAwkwardNames.at(i)))));
        }
        // Committed so the separate connections opened by run and the tests can see the rows.
        ASSERT_TRUE(database.commit());
    }

    Rows run(const Statement &statement)
    {
        SqliteDatabase database(kArchive);
        EXPECT_TRUE(database.connect());
        // Runs the executable SQL with its parameters, not the logged text. A failed select yields
        // no rows, so the comparison fails instead of the test crashing.
        const std::optional<Rows> rows = database.select(statement.sql, statement.parameters);
        EXPECT_TRUE(rows.has_value()) << database.errorString().toStdString();
        return rows.value_or(Rows{});
    }

    WorkingFolder m_folder;
};

TEST_F(ArchiveQueriesTest, LoggedStatementsDoubleTheQuotes)
{
    EXPECT_EQ(ArchiveQueries::supplierSearch(QStringLiteral("dell'O")).logged,
              QStringLiteral("SELECT COUNT(*), fornitore FROM fatture WHERE fornitore LIKE '%dell''O%' GROUP BY fornitore;"));
    EXPECT_EQ(ArchiveQueries::supplierSearch(QString()).logged,
              QStringLiteral("SELECT COUNT(*), fornitore FROM fatture WHERE fornitore LIKE '%%' GROUP BY fornitore;"));
    EXPECT_EQ(ArchiveQueries::supplierInvoices(kApostrophe).logged,
              QStringLiteral("SELECT ID, numeroFattura, dataFattura FROM fatture WHERE fornitore = 'Bianchi dell''Orto Lucia';"));
    EXPECT_EQ(ArchiveQueries::invoicePath(QStringLiteral("12")).logged,
              QStringLiteral("SELECT percorsoFile FROM fatture WHERE ID = 12;"));
}

TEST_F(ArchiveQueriesTest, EveryAwkwardNameFindsExactlyItsOwnInvoice)
{
    for (int i = 0; i < kAwkwardNames.size(); ++i) {
        SCOPED_TRACE(kAwkwardNames.at(i).left(40).toStdString());
        EXPECT_EQ(run(ArchiveQueries::supplierInvoices(kAwkwardNames.at(i))),
                  (Rows{{QString::number(i), QStringLiteral("N%1").arg(i), QStringLiteral("2019-03-07")}}));
        // The only invoice lies on the fixed date, so an open start, an open end, both dates, or
        // neither must each find exactly that one row.
        for (const auto &[start, end] : {std::pair{QString(), QString()},
                                          std::pair{QStringLiteral("2019-03-07"), QString()},
                                          std::pair{QStringLiteral("2019-03-07"), QStringLiteral("2019-03-07")},
                                          std::pair{QString(), QStringLiteral("2019-03-07")}}) {
            EXPECT_EQ(run(ArchiveQueries::invoicesByDate(kAwkwardNames.at(i), start, end).statement).size(), 1)
                << start.toStdString() << " - " << end.toStdString();
        }
    }
    EXPECT_EQ(run(ArchiveQueries::invoicePath(QStringLiteral("7"))), Rows{{QStringLiteral("/fatture/f7.xml")}});
    EXPECT_EQ(run(ArchiveQueries::invoicePath(QStringLiteral("99"))), Rows{});
    // Text that reads as SQL must not widen the match: "0 OR 1=1" finds nothing, as an unknown ID
    // does.
    EXPECT_EQ(run(ArchiveQueries::invoicePath(QStringLiteral("0 OR 1=1"))), Rows{});
}

struct SearchCase {
    QString typed;
    QStringList found;
};

// The rows the statement that runs gives are the rows of the statement the log shows, read
// by SQLite itself: LIKE ignores case for A to Z only, "%" and "_" are wildcards, and
// nothing typed can end the quoted pattern.
TEST_F(ArchiveQueriesTest, SearchGivesTheRowsOfTheLoggedStatement)
{
    const QString gothicA = QString::fromUcs4(U"\U0001D504");
    const QStringList more = {
        QStringLiteral("ALFA S.R.L."),    QStringLiteral("ALFA S.R.L."), QStringLiteral("Alfa S.r.l."),
        QStringLiteral("ÈLITE CAFFÈ"),    QStringLiteral("èlite caffè"), QStringLiteral("Elite Caffe"),
        gothicA + QStringLiteral(" Gotica"),
    };
    {
        SqliteDatabase database(kArchive);
        ASSERT_TRUE(database.connect());
        for (int i = 0; i < more.size(); ++i) {
            ASSERT_TRUE(database.execute(QStringLiteral("INSERT INTO fatture VALUES (%1, 'g.xml', '/g.xml', '%2', '', '', 'c');")
                                             .arg(100 + i)
                                             .arg(ArchiveQueries::doubledQuotes(more.at(i)))));
        }
        ASSERT_TRUE(database.commit());
    }
    // Position 6 holds the name in double quotes and position 7 the injection-shaped name.
    const QString &quotes = kAwkwardNames.at(6);
    const QString &injection = kAwkwardNames.at(7);
    const SearchCase cases[] = {
        {QStringLiteral("alfa"), {QStringLiteral("ALFA S.R.L."), QStringLiteral("Alfa S.r.l.")}},
        // An accented letter finds only itself in the same case.
        {QStringLiteral("caffè"), {QStringLiteral("èlite caffè")}},
        {QStringLiteral("CAFFÈ"), {QStringLiteral("ÈLITE CAFFÈ")}},
        {QStringLiteral("elite"), {QStringLiteral("Elite Caffe")}},
        {QStringLiteral("50%"), {QStringLiteral("Sconto 50% S.r.l."), QStringLiteral("Sconto 500 S.r.l.")}},
        {QStringLiteral("via_roma"), {QStringLiteral("Via_Roma S.n.c."), QStringLiteral("ViaXRoma S.n.c.")}},
        {QStringLiteral("a\\r"), {QStringLiteral("Barra\\Rovescia S.p.A.")}},
        // Without an escape character a backslash is itself, and "_" any one character.
        {QStringLiteral("\\_"), {QStringLiteral("Barra\\Rovescia S.p.A.")}},
        {QStringLiteral("dell'orto"), {kApostrophe}},
        {QStringLiteral("\"virgolette\""), {quotes}},
        {QStringLiteral("' OR '1'='1"), {injection}},
        {QStringLiteral("%' OR 1=1 --"), {}},
        {gothicA, {gothicA + QStringLiteral(" Gotica")}},
        {QString(10000, QLatin1Char('l')), {kAwkwardNames.at(8)}},
        // 40,000 bytes of pattern: long, but within what SQLite's LIKE accepts.
        {gothicA.repeated(10000), {}},
    };
    // Column 0 is the count and column 1 the supplier. Sorting makes the comparison independent of
    // the order GROUP BY returns.
    const auto names = [](const Rows &rows) {
        QStringList found;
        for (const QStringList &row : rows)
            found.append(row.at(1));
        found.sort();
        return found;
    };
    for (const SearchCase &c : cases) {
        SCOPED_TRACE(c.typed.left(40).toStdString());
        const Statement statement = ArchiveQueries::supplierSearch(c.typed);
        const Rows bound = run(statement);
        SqliteDatabase database(kArchive);
        ASSERT_TRUE(database.connect());
        // The logged text is run on its own, with no parameters, and must give the same rows as
        // the bound statement.
        const std::optional<Rows> logged = database.select(statement.logged);
        ASSERT_TRUE(logged.has_value()) << database.errorString().toStdString();
        EXPECT_EQ(bound, *logged);
        QStringList expected = c.found;
        expected.sort();
        EXPECT_EQ(names(bound), expected);
    }

    // An empty field lists every supplier once with its count; names that differ only in
    // case stay apart.
    const Rows all = run(ArchiveQueries::supplierSearch(QString()));
    // 9 awkward names plus 7 added names make 16, but the two identical "ALFA S.R.L." rows group
    // into one, giving 15.
    EXPECT_EQ(all.size(), kAwkwardNames.size() + more.size() - 1);
    // The duplicated name comes back once, with a count of 2.
    EXPECT_TRUE(all.contains(QStringList{QStringLiteral("2"), QStringLiteral("ALFA S.R.L.")}));
    EXPECT_TRUE(all.contains(QStringList{QStringLiteral("1"), QStringLiteral("Alfa S.r.l.")}));
}

struct DateCase {
    const char *start;
    const char *end;
    int dateCase;
    const char *loggedTail;
};

TEST_F(ArchiveQueriesTest, DateFilterChoosesItsCaseAndLogsItsStatement)
{
    const QString head = QStringLiteral("SELECT ID, numeroFattura, dataFattura FROM fatture WHERE fornitore = 'Bianchi dell''Orto Lucia'");
    // With only a start date the range ends today in local time. With only an end date it starts
    // from year zero. With neither date the clause is left out, and case 4 logs only the closing
    // semicolon.
    const DateCase cases[] = {
        {"2019-03-01", "", 1, " AND dataFattura BETWEEN date('2019-03-01') AND date('now','localtime');"},
        {"2019-03-01", "2019-03-31", 2, " AND dataFattura BETWEEN date('2019-03-01') AND date('2019-03-31');"},
        {"", "2019-03-31", 3, " AND dataFattura BETWEEN date('0000-01-01') AND date('2019-03-31');"},
        {"", "", 4, ";"},
    };
    for (const DateCase &c : cases) {
        SCOPED_TRACE(c.dateCase);
        const ArchiveQueries::DateFilter filter
            = ArchiveQueries::invoicesByDate(kApostrophe, QString::fromLatin1(c.start), QString::fromLatin1(c.end));
        EXPECT_EQ(filter.dateCase, c.dateCase);
        EXPECT_EQ(filter.statement.logged, head + QString::fromLatin1(c.loggedTail));
    }
}

// Lists of tens of thousands of rows come quickly only when the archive's own index holds all
// they read: none of the statements may go through the table itself.
TEST_F(ArchiveQueriesTest, ListsAreReadFromTheIndexAlone)
{
    const QString date = QStringLiteral("2019-03-01");
    const Statement statements[] = {
        ArchiveQueries::supplierSearch(QStringLiteral("alfa")),
        ArchiveQueries::supplierInvoices(kApostrophe),
        ArchiveQueries::invoicesByDate(kApostrophe, date, QString()).statement,
        ArchiveQueries::invoicesByDate(kApostrophe, date, date).statement,
        ArchiveQueries::invoicesByDate(kApostrophe, QString(), date).statement,
        ArchiveQueries::invoicesByDate(kApostrophe, QString(), QString()).statement,
    };
    for (const Statement &statement : statements) {
        SCOPED_TRACE(statement.sql.toStdString());
        // Prefixes the executed SQL with EXPLAIN QUERY PLAN and keeps its parameters. Column 3 of
        // SQLite's plan rows is the detail text, and a single row means a single search step.
        const Rows plan = run({QString(), QStringLiteral("EXPLAIN QUERY PLAN ") + statement.sql, statement.parameters});
        ASSERT_EQ(plan.size(), 1);
        EXPECT_TRUE(plan.first().value(3).contains(QStringLiteral("USING COVERING INDEX")))
            << plan.first().value(3).toStdString();
    }
}

} // namespace
