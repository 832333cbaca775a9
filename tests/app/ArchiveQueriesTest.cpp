#include "app/ArchiveQueries.h"

#include "tests/support/TestPaths.h"
#include "tests/support/WorkingFolder.h"

#include <QDate>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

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
        m_folder.write(kArchive, QByteArray());
        SqliteDatabase database(kArchive);
        ASSERT_TRUE(database.connect());
        ASSERT_TRUE(database.execute(QString::fromUtf8(TestPaths::sourceFile(QStringLiteral("resources/dbFatture.sql")))));
        for (int i = 0; i < kAwkwardNames.size(); ++i) {
            ASSERT_TRUE(database.execute(
                QStringLiteral("INSERT INTO fatture VALUES (%1, 'f%1.xml', '/fatture/f%1.xml', '%2', 'N%1', '2019-03-07', 'c');")
                    .arg(i)
                    .arg(ArchiveQueries::doubledQuotes(kAwkwardNames.at(i)))));
        }
        ASSERT_TRUE(database.commit());
    }

    Rows run(const Statement &statement)
    {
        SqliteDatabase database(kArchive);
        EXPECT_TRUE(database.connect());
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
    EXPECT_EQ(run(ArchiveQueries::invoicePath(QStringLiteral("0 OR 1=1"))), Rows{});
}

struct SearchCase {
    const char *typed;
    QStringList found;
};

TEST_F(ArchiveQueriesTest, SearchFindsWhatIsTypedAnywhereInAnyLetterCase)
{
    const Rows suppliers = {
        {QStringLiteral("3"), QStringLiteral("ALFA S.R.L.")},
        {QStringLiteral("1"), QStringLiteral("Alfa S.r.l.")},
        {QStringLiteral("2"), QStringLiteral("ÈLITE CAFFÈ")},
        {QStringLiteral("1"), QStringLiteral("Elite Caffe")},
        // The same letter written as a plain "e" followed by the combining accent.
        {QStringLiteral("1"), QStringLiteral("Perche\u0300 no")},
        {QStringLiteral("1"), QStringLiteral("Sconto 50% S.r.l.")},
        {QStringLiteral("1"), QStringLiteral("Sconto 500 S.r.l.")},
        {QStringLiteral("1"), QStringLiteral("Via_Roma S.n.c.")},
        {QStringLiteral("1"), QStringLiteral("ViaXRoma S.n.c.")},
        {QStringLiteral("1"), QStringLiteral("Barra\\Rovescia S.p.A.")},
        {QStringLiteral("1"), kApostrophe},
    };
    const SearchCase cases[] = {
        {"", {}},
        {"alfa", {QStringLiteral("ALFA S.R.L."), QStringLiteral("Alfa S.r.l.")}},
        {"s.r.l", {QStringLiteral("ALFA S.R.L."), QStringLiteral("Alfa S.r.l."), QStringLiteral("Sconto 50% S.r.l."), QStringLiteral("Sconto 500 S.r.l.")}},
        {"caffè", {QStringLiteral("ÈLITE CAFFÈ")}},
        // An acute accent is not a grave one.
        {"élite", {}},
        {"èlite", {QStringLiteral("ÈLITE CAFFÈ")}},
        {"perchè", {QStringLiteral("Perche\u0300 no")}},
        {"50%", {QStringLiteral("Sconto 50% S.r.l.")}},
        {"via_", {QStringLiteral("Via_Roma S.n.c.")}},
        {"a\\r", {QStringLiteral("Barra\\Rovescia S.p.A.")}},
        {"DELL'ORTO", {kApostrophe}},
        {"%", {QStringLiteral("Sconto 50% S.r.l.")}},
    };
    for (const SearchCase &c : cases) {
        SCOPED_TRACE(c.typed);
        QStringList found;
        for (const QStringList &row : ArchiveQueries::suppliersMatching(suppliers, QString::fromUtf8(c.typed)))
            found.append(row.at(1));
        if (std::string(c.typed).empty()) {
            EXPECT_EQ(found.size(), suppliers.size());
        } else {
            EXPECT_EQ(found, c.found);
        }
    }
    // Letters without their accents find only the names written without them.
    EXPECT_EQ(ArchiveQueries::suppliersMatching(suppliers, QStringLiteral("elite caffe")),
              (Rows{{QStringLiteral("1"), QStringLiteral("Elite Caffe")}}));
}

TEST_F(ArchiveQueriesTest, SearchStatementListsEverySupplierWithItsCount)
{
    Rows rows = run(ArchiveQueries::supplierSearch(QStringLiteral("anything")));
    EXPECT_EQ(rows.size(), kAwkwardNames.size());
    EXPECT_TRUE(std::all_of(rows.begin(), rows.end(), [](const QStringList &row) { return row.at(0) == QStringLiteral("1"); }));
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

} // namespace
