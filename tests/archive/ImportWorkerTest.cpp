/*
 * Tests for ImportWorker. Each test fills a "fatture" folder inside a WorkingFolder and builds an
 * SQLite archive holding one earlier row. It then runs the worker and checks three things: the
 * ImportReport, the rows of the fatture table, and the log lines the worker hands to its callback.
 * Most tests call thread_importaFatture_Run on the test thread; others use start, stop and
 * isRunning to check behaviour while the import is still going. StatementTrace hooks every SQLite
 * connection opened while it lives, so one test can see which statements the worker prepared.
 */
#include "archive/ImportWorker.h"

#include "archive/InvoiceConversion.h"

#include "browser/InvoiceDecoder.h"
#include "platform/NativePath.h"
#include "platform/SqliteDatabase.h"
#include "tests/support/EnvelopeMaker.h"
#include "tests/support/InvoiceBuilder.h"
#include "tests/support/TestPaths.h"
#include "tests/support/WorkingFolder.h"
#include "xml/XmlLimits.h"

#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QRandomGenerator>
#include <QThread>

#include <gtest/gtest.h>

#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <mutex>

namespace {

using InvoiceBuilder::company;
using InvoiceBuilder::person;
using Failure = ImportReport::Failure;

// The archive is named relative to the working folder, both when m_current writes it and when
// SqliteDatabase opens it, so the two must resolve to the same file.
const QString kArchive = QStringLiteral("dbFatture.sqlite");
// Prefix of every line the run itself logs; the tests compare whole lines built from it, so any
// change to the prefix breaks every log expectation.
const QString kLog = QStringLiteral("preferenzeWindow.thread_importaFatture.Run - ");
// Appended to the schema script by SetUp. kOldRowValues below is the same row as SELECT * returns
// it, all as strings, and is what tests compare against when the archive must be left untouched.
const QString kOldRow = QStringLiteral("INSERT INTO fatture VALUES (0,'vecchia.xml','/vecchie/vecchia.xml',"
                                       "'Fornitore Vecchio','9','2018-01-01','Cliente Vecchio');");
const QStringList kOldRowValues = {QStringLiteral("0"), QStringLiteral("vecchia.xml"), QStringLiteral("/vecchie/vecchia.xml"),
                                   QStringLiteral("Fornitore Vecchio"), QStringLiteral("9"), QStringLiteral("2018-01-01"),
                                   QStringLiteral("Cliente Vecchio")};

// 50 MB of random bytes: no envelope, no Base64, no XML.
void writeRandomBytes(const QString &path)
{
    QFile file(path);
    // An assertion failure returns from this helper only, not from the test that called it.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Uninitialized skips zero filling, since every byte is overwritten below.
    QByteArray bytes(50 * 1024 * 1024, Qt::Uninitialized);
    // A fixed seed gives the same 50 MB each run, so a failing case can be repeated.
    QRandomGenerator generator(8);
    // fillRange writes 32-bit words; 50 * 1024 * 1024 is divisible by 4, so size / 4 words cover
    // every byte.
    generator.fillRange(reinterpret_cast<quint32 *>(bytes.data()), bytes.size() / 4);
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// With no argument the builder's default Invoice is used, for tests that only need some valid
// invoice.
QByteArray invoice(const InvoiceBuilder::Invoice &values = {})
{
    return InvoiceBuilder::xml(values);
}

// The statements SQLite runs on every connection the process opens while the object lives:
// for each run, the statement and the text it was prepared from.
class StatementTrace
{
public:
    // The statement pointer identifies the prepared statement. The same pointer on several runs is
    // how a test tells that one statement was reused rather than prepared again.
    struct Run {
        const void *statement;
        QString sql;
    };

    // s_trace is set before the hook is registered, so the first callback already has a target. As
    // an auto extension, install runs for every connection opened afterwards, from any thread.
    // Only one trace may live at a time, since the target is a single static pointer.
    StatementTrace()
    {
        s_trace = this;
        sqlite3_auto_extension(reinterpret_cast<void (*)()>(&install));
    }
    // Cancelling stops new connections being hooked. Connections already hooked keep calling
    // record, which then finds s_trace null and drops the run.
    ~StatementTrace()
    {
        sqlite3_cancel_auto_extension(reinterpret_cast<void (*)()>(&install));
        s_trace = nullptr;
    }
    StatementTrace(const StatementTrace &) = delete;
    StatementTrace &operator=(const StatementTrace &) = delete;

    // Returns a copy under the lock, because worker threads may still be appending.
    QList<Run> runs()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_runs;
    }

private:
    // Has the auto-extension entry point signature, so its arguments go unused. Returning
    // SQLITE_OK lets the connection open normally.
    static int install(sqlite3 *database, char **, const sqlite3_api_routines *)
    {
        // With SQLITE_TRACE_STMT the callback gets the statement and the text it was prepared
        // from, not the text with bound values expanded. The RowsGoIn test relies on this to see
        // that no value is written into the SQL.
        sqlite3_trace_v2(database, SQLITE_TRACE_STMT, &record, nullptr);
        return SQLITE_OK;
    }
    // SQLite ignores the return value of a trace callback.
    static int record(unsigned, void *, void *statement, void *sql)
    {
        if (StatementTrace *trace = s_trace) {
            std::lock_guard<std::mutex> lock(trace->m_mutex);
            // The text is copied into a QString at once, since the char pointer is only valid
            // during the callback.
            trace->m_runs.append({statement, QString::fromUtf8(static_cast<const char *>(sql))});
        }
        return 0;
    }

    // Static because record has no user pointer of its own; it was registered with nullptr.
    static inline StatementTrace *s_trace = nullptr;
    std::mutex m_mutex;
    QList<Run> m_runs;
};

class ImportWorkerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // mkdir fails if the folder already exists, so each test starts with a fresh, empty entry
        // folder. An assertion here aborts the test before its body runs.
        ASSERT_TRUE(QDir(m_current.path()).mkdir(QStringLiteral("fatture")));
        makeArchive(QStringLiteral("resources/dbFatture.sql"), kOldRow);
    }

    // The archive as delivered, holding one row of an earlier import.
    void makeArchive(const QString &schemaFile, const QString &rows)
    {
        // Writing an empty file first gives the connection an existing file to open; an empty file
        // is a valid, empty SQLite database.
        m_current.write(kArchive, QByteArray());
        SqliteDatabase database(kArchive);
        ASSERT_TRUE(database.connect());
        const QByteArray schema = TestPaths::sourceFile(schemaFile);
        // An empty result means the schema file was not found. Asserting here stops the test from
        // running against an archive without a table.
        ASSERT_FALSE(schema.isEmpty());
        // Schema and rows run as one script. The commit that follows is needed before another
        // connection, such as the worker's, can see them.
        ASSERT_TRUE(database.execute(QString::fromUtf8(schema) + rows)) << database.errorString().toStdString();
        ASSERT_TRUE(database.commit());
    }

    void makeArchiveWithSchema(const QString &schema)
    {
        // Removes the archive SetUp already built, so this schema alone defines the table.
        QFile::remove(m_current.filePath(kArchive));
        m_current.write(kArchive, QByteArray());
        SqliteDatabase database(kArchive);
        ASSERT_TRUE(database.connect());
        ASSERT_TRUE(database.execute(schema)) << database.errorString().toStdString();
        ASSERT_TRUE(database.commit());
    }

    QString folder() const { return m_current.filePath(QStringLiteral("fatture")); }
    // The path is built as text with '/'; names that are not UTF-8 go through putNative instead.
    QString entry(const QString &name) const { return folder() + QLatin1Char('/') + name; }

    void put(const QString &name, const QByteArray &bytes) const
    {
        QFile file(entry(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(bytes), bytes.size());
    }

    // An entry whose name is given as the bytes the folder will list.
    void putNative(const QByteArray &name, const QByteArray &bytes) const
    {
        // Bypasses Qt's file name encoding so the name's bytes land on disk exactly as given, even
        // when they are not valid UTF-8. Only the folder part is encoded.
        std::ofstream file((QFile::encodeName(folder()) + '/' + name).toStdString(), std::ios::binary);
        file.write(bytes.constData(), bytes.size());
        ASSERT_TRUE(file.good());
    }

    ImportReport run(const QString &folderText)
    {
        // The callback takes m_logMutex so that log lines appended from more than one thread do
        // not race on m_log.
        ImportWorker worker([this](const QStringList &entries) {
            std::lock_guard<std::mutex> lock(m_logMutex);
            m_log += entries;
        });
        // The run is synchronous here: the report is complete when it returns.
        worker.thread_importaFatture_Run(folderText);
        return worker.report();
    }

    ImportReport run() { return run(folder()); }

    static QList<QStringList> rows()
    {
        // Opens a fresh connection each time, so it sees only what the worker committed.
        SqliteDatabase database(kArchive);
        EXPECT_TRUE(database.connect());
        const auto found = database.select(QStringLiteral("SELECT * FROM fatture ORDER BY ID;"));
        // EXPECT rather than ASSERT because this helper returns a value; on failure it yields an
        // empty list, which makes the caller's comparison fail too.
        EXPECT_TRUE(found.has_value()) << database.errorString().toStdString();
        return found.value_or(SqliteDatabase::Rows());
    }

    static QStringList row(int id, const QString &name, const QString &path, const QString &supplier,
                           const QString &number, const QString &date, const QString &customer)
    {
        // Column order is ID, name, path, supplier, number, date, customer, as SELECT * returns
        // it.
        return {QString::number(id), name, path, supplier, number, date, customer};
    }

    void expectSuccess(const ImportReport &report, qint64 count) const
    {
        // The detail and the failing file name are printed so that an unexpected failure explains
        // itself.
        EXPECT_TRUE(report.tuttoImportatoCorrettamente) << report.dettaglio.toStdString() << report.fileSbagliato.toStdString();
        EXPECT_EQ(report.failure, Failure::None);
        // Progress 100 marks a run that went through to the end.
        EXPECT_EQ(report.progressValue, 100);
        EXPECT_EQ(report.fattureImportate, count);
    }

    void expectBadEntry(const ImportReport &report, const QString &name) const
    {
        EXPECT_FALSE(report.tuttoImportatoCorrettamente);
        EXPECT_EQ(report.failure, Failure::BadEntry);
        EXPECT_EQ(report.fileSbagliato, name);
        // A bad entry stops the run during phase 3, at progress 40, before the table is touched;
        // that is why only the old row may remain. m_log must not be empty here, because last() is
        // called on it.
        EXPECT_EQ(report.progressValue, 40);
        EXPECT_EQ(rows(), QList<QStringList>{kOldRowValues});
        EXPECT_EQ(m_log.last(), kLog + QStringLiteral("Fase 3 - convertiFatturaInStringa - ECCEZIONE RILEVATA"));
    }

    // Qt cannot remove a file whose name is not UTF-8; the folder goes by its bytes.
    void TearDown() override
    {
        std::error_code error;
        // The error_code overload keeps a folder that is already gone, or cannot be removed, from
        // throwing out of TearDown.
        std::filesystem::remove_all(QFile::encodeName(folder()).toStdString(), error);
    }

    // Owns the temporary folder that holds both the archive and the entry folder.
    WorkingFolder m_current;
    std::mutex m_logMutex;
    QStringList m_log;
};

TEST_F(ImportWorkerTest, ReceiptsAreDroppedAndTheRestNumberedInListingOrder)
{
    // "a.xml", "D.p7m" and "e.xml" are imported. The two names containing _MT_ or _mt_ are
    // dropped. IDs follow the listing order a, D, e regardless of case, so D gets ID 1 even though
    // 'D' sorts before 'a' as a raw byte.
    put(QStringLiteral("a.xml"), invoice({company(QStringLiteral("Alfa S.p.A.")), person(QStringLiteral("Mario"), QStringLiteral("Bianchi")),
                                         QStringLiteral("1/A"), QStringLiteral("2019-01-10")}));
    put(QStringLiteral("b_MT_001.xml"), QByteArrayLiteral("<ricevuta/>"));
    put(QStringLiteral("c_mt_002.p7m"), QByteArrayLiteral("ricevuta"));
    put(QStringLiteral("D.p7m"), EnvelopeMaker::make(invoice({company(QStringLiteral("Beta S.r.l.")), company(QStringLiteral("Gamma")),
                                                               QStringLiteral("7"), QStringLiteral("2019-02-11")}),
                                                     EnvelopeMaker::Form::CmsDer));
    // A person party is stored surname first, then name. A company is stored by its name. An empty
    // invoice number is stored as an empty string.
    put(QStringLiteral("e.xml"), invoice({person(QStringLiteral("Mario"), QStringLiteral("Rossi")), company(QStringLiteral("Delta")),
                                         QString(), QStringLiteral("2019-03-12")}));

    const ImportReport report = run();
    expectSuccess(report, 3);
    // Stored paths are absolute: the folder's absolute path joined with the entry name.
    const QString base = QDir(folder()).absolutePath() + QLatin1Char('/');
    EXPECT_EQ(rows(), (QList<QStringList>{
                          row(0, QStringLiteral("a.xml"), base + QStringLiteral("a.xml"), QStringLiteral("Alfa S.p.A."),
                              QStringLiteral("1/A"), QStringLiteral("2019-01-10"), QStringLiteral("Bianchi Mario")),
                          row(1, QStringLiteral("D.p7m"), base + QStringLiteral("D.p7m"), QStringLiteral("Beta S.r.l."),
                              QStringLiteral("7"), QStringLiteral("2019-02-11"), QStringLiteral("Gamma")),
                          row(2, QStringLiteral("e.xml"), base + QStringLiteral("e.xml"), QStringLiteral("Rossi Mario"),
                              QString(), QStringLiteral("2019-03-12"), QStringLiteral("Delta")),
                      }));

    // The phases, then the six lines of the first entry in their order, the conversion's own in between.
    ASSERT_GE(m_log.size(), 10);
    // The three phase lines come first. Then come entry 0's iteration line, its conversion line,
    // the conversion's own line and the four search lines.
    EXPECT_EQ(m_log.mid(0, 10), (QStringList{
                                    kLog + QStringLiteral("Fase 1 - ottengo i percorsi dei files"),
                                    kLog + QStringLiteral("Fase 2 - ottengo i nomi dei files"),
                                    kLog + QStringLiteral("Fase 3 - ottengo i dati fattura"),
                                    kLog + QStringLiteral("Fase 3 - Ciclo For (iterazione n.0)"),
                                    kLog + QStringLiteral("Fase 3 - convertiFatturaInStringa"),
                                    QStringLiteral("preferenzeWindow.convertiFatturaInStringa - Controllo se il documento è una fattura..."),
                                    kLog + QStringLiteral("Fase 3 - ricerca venditori"),
                                    kLog + QStringLiteral("Fase 3 - ricerca numeri fattura"),
                                    kLog + QStringLiteral("Fase 3 - ricerca date fattura"),
                                    kLog + QStringLiteral("Fase 3 - ricerca clienti"),
                                }));
    // The run ends with phases 4 and 5, the connection line, and one line per inserted row giving
    // the ID it received.
    EXPECT_EQ(m_log.mid(m_log.size() - 6), (QStringList{
                                               kLog + QStringLiteral("Fase 4 - svuotamento tabella"),
                                               kLog + QStringLiteral("Fase 5 - inserimento valori nel database"),
                                               kLog + QStringLiteral("Database connesso regolarmente"),
                                               kLog + QStringLiteral("inserita fattura n° 0"),
                                               kLog + QStringLiteral("inserita fattura n° 1"),
                                               kLog + QStringLiteral("inserita fattura n° 2"),
                                           }));
}

// Files are read side by side, yet every entry's lines come in the folder's order, together.
TEST_F(ImportWorkerTest, ManyEntriesAreLoggedInOrder)
{
    // Enough entries that reading them side by side can finish out of order.
    constexpr int kCount = 300;
    for (int i = 0; i < kCount; ++i) {
        InvoiceBuilder::Invoice values;
        values.numero = QString::number(i);
        values.lines = (i * 7) % 40; // uneven sizes, so that readers finish out of order
        // Four-digit padding makes listing order equal numeric order: f0009 comes before f0010.
        const QString name = QStringLiteral("f%1.p7m").arg(i, 4, 10, QLatin1Char('0'));
        // Odd entries are CMS envelopes kept as .p7m. Even ones are plain XML written under the
        // .p7m name and then renamed to .xml, so the two kinds alternate in the listing.
        put(name, i % 2 ? EnvelopeMaker::make(invoice(values), EnvelopeMaker::Form::CmsDer) : invoice(values));
        if (i % 2 == 0)
            QFile::rename(entry(name), entry(QString(name).replace(QStringLiteral(".p7m"), QStringLiteral(".xml"))));
    }
    expectSuccess(run(), kCount);
    const QList<QStringList> stored = rows();
    ASSERT_EQ(stored.size(), kCount);
    // Column 4 holds the invoice number, so row i holding number i shows the rows follow the
    // listing, not the order in which reading finished.
    for (int i = 0; i < kCount; ++i)
        EXPECT_EQ(stored.at(i).at(4), QString::number(i));

    int expected = 0;
    // Every iteration line must carry the next number. For odd entries the line two further on
    // must be that entry's own envelope line, which shows an entry's lines are logged together and
    // not mixed with another entry's.
    for (qsizetype at = 0; at < m_log.size(); ++at) {
        if (!m_log.at(at).startsWith(kLog + QStringLiteral("Fase 3 - Ciclo For")))
            continue;
        ASSERT_EQ(m_log.at(at), kLog + QStringLiteral("Fase 3 - Ciclo For (iterazione n.%1)").arg(expected));
        if (expected % 2) {
            EXPECT_EQ(m_log.at(at + 2), QStringLiteral("preferenzeWindow.convertiFatturaInStringa - Doc. f%1.p7m P7M")
                                             .arg(expected, 4, 10, QLatin1Char('0')));
        }
        ++expected;
    }
    EXPECT_EQ(expected, kCount);
}

TEST_F(ImportWorkerTest, FolderWhosePathHoldsTheReceiptMarkIsImported)
{
    // The _MT_ mark sits only in the folder's path, not in the entry name, so the entry must still
    // be imported.
    const QString marked = m_current.filePath(QStringLiteral("archivio_MT_2019"));
    ASSERT_TRUE(QDir().mkdir(marked));
    QFile file(marked + QStringLiteral("/fattura.xml"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(invoice());
    file.close();
    expectSuccess(run(marked), 1);
    EXPECT_EQ(rows().size(), 1);
}

TEST_F(ImportWorkerTest, EmptyFolderEmptiesTheArchive)
{
    // With no entries the run still succeeds and the table is emptied, so the old row is gone too.
    expectSuccess(run(), 0);
    EXPECT_TRUE(rows().isEmpty());
}

// The folder text names no folder: the archive is left alone and the failure names the text.
TEST_F(ImportWorkerTest, MissingFolderFailsAndKeepsTheRows)
{
    // The three cases are an empty text, a path that does not exist, and a path naming a regular
    // file.
    m_current.write(QStringLiteral("unfile.txt"), QByteArrayLiteral("x"));
    const QString cases[] = {QString(), m_current.filePath(QStringLiteral("fatture_sbagliate")),
                             m_current.filePath(QStringLiteral("unfile.txt"))};
    for (const QString &text : cases) {
        SCOPED_TRACE(text.toStdString());
        // The log is cleared per case so that each case is checked on its own lines only.
        m_log.clear();
        const ImportReport report = run(text);
        EXPECT_FALSE(report.tuttoImportatoCorrettamente);
        EXPECT_EQ(report.failure, Failure::MissingFolder);
        EXPECT_EQ(report.dettaglio, text);
        EXPECT_EQ(rows(), QList<QStringList>{kOldRowValues});
        // The run stops right after the phase 1 line, before anything is listed or written.
        EXPECT_EQ(m_log, QStringList{kLog + QStringLiteral("Fase 1 - ottengo i percorsi dei files")});
    }
}

TEST_F(ImportWorkerTest, PartyRuleAndMissingValues)
{
    // Apostrophes in names, numbers and file names must be stored verbatim.
    InvoiceBuilder::Invoice apostrophes{company(QStringLiteral("L'Ottica di Sant'Anna")), person(QStringLiteral("Gian'Maria"), QStringLiteral("D'Amico")),
                                        QStringLiteral("12'B"), QStringLiteral("2019-05-05")};
    put(QStringLiteral("l'apostrofo.xml"), invoice(apostrophes));
    InvoiceBuilder::Invoice twoBodies;
    twoBodies.numero = QStringLiteral("primo");
    // With two bodies, the number stored is the first body's, "primo".
    twoBodies.bodies = 2;
    put(QStringLiteral("lotto.xml"), invoice(twoBodies));
    InvoiceBuilder::Invoice noDate;
    // Clearing date and number makes the row hold empty strings in columns 4 and 5, not a failure.
    noDate.data.clear();
    noDate.numero.clear();
    put(QStringLiteral("nulla.xml"), invoice(noDate));

    expectSuccess(run(), 3);
    const QList<QStringList> stored = rows();
    ASSERT_EQ(stored.size(), 3);
    EXPECT_EQ(stored.at(0).mid(1, 1), QStringList{QStringLiteral("l'apostrofo.xml")});
    EXPECT_EQ(stored.at(0).mid(3), (QStringList{QStringLiteral("L'Ottica di Sant'Anna"), QStringLiteral("12'B"),
                                                QStringLiteral("2019-05-05"), QStringLiteral("D'Amico Gian'Maria")}));
    EXPECT_EQ(stored.at(1).at(4), QStringLiteral("primo"));
    EXPECT_EQ(stored.at(2).at(4), QString());
    EXPECT_EQ(stored.at(2).at(5), QString());
}

// The rows go in through one statement prepared once, each row's values bound to it: no
// value is ever part of a statement's text.
TEST_F(ImportWorkerTest, RowsGoInThroughOnePreparedStatement)
{
    // The supplier's name looks like SQL and the number holds an apostrophe. Stored verbatim, they
    // show the values were bound, not spliced into the text.
    const InvoiceBuilder::Invoice values{company(QStringLiteral("L'Ottica'); DROP TABLE fatture; --")),
                                         company(QStringLiteral("Cliente Unico")), QStringLiteral("N'1"),
                                         QStringLiteral("2019-05-05")};
    const QStringList names = {QStringLiteral("a'.xml"), QStringLiteral("b.xml"), QStringLiteral("c.xml")};
    for (const QString &name : names)
        put(name, invoice(values));

    // Created after the files are written and before the run, so the only INSERTs traced are the
    // worker's.
    StatementTrace trace;
    expectSuccess(run(), 3);
    QList<StatementTrace::Run> inserts;
    for (const StatementTrace::Run &r : trace.runs()) {
        if (r.sql.trimmed().startsWith(QStringLiteral("INSERT"), Qt::CaseInsensitive))
            inserts.append(r);
    }
    // One INSERT run per entry, all on the same statement pointer, so a single prepared statement
    // was reused for every row.
    ASSERT_EQ(inserts.size(), 3);
    for (const StatementTrace::Run &r : inserts) {
        EXPECT_EQ(r.statement, inserts.first().statement);
        // None of the values, nor the folder path, may appear in any statement text.
        for (const QString &value : {QStringLiteral("Ottica"), QStringLiteral("Cliente Unico"), QStringLiteral("a'"), folder()})
            EXPECT_FALSE(r.sql.contains(value)) << r.sql.toStdString();
    }
    const QList<QStringList> stored = rows();
    ASSERT_EQ(stored.size(), 3);
    const QString base = QDir(folder()).absolutePath() + QLatin1Char('/');
    // The first row still stores the odd supplier and the apostrophes exactly.
    EXPECT_EQ(stored.at(0), row(0, names.at(0), base + names.at(0), values.fornitore.denominazione,
                                QStringLiteral("N'1"), QStringLiteral("2019-05-05"), QStringLiteral("Cliente Unico")));
}

// A name is logged on one line whatever characters it holds, so that no file name can
// pass for a log entry of its own.
TEST_F(ImportWorkerTest, ControlCharactersInLoggedNamesAreEscaped)
{
    const struct {
        const char *name;
        const char *logged;
    } cases[] = {
        {"a-riga\npreferenzeWindow.thread_importaFatture.Run - inserita fattura n° 7.p7m",
         "a-riga\\npreferenzeWindow.thread_importaFatture.Run - inserita fattura n° 7.p7m"},
        {"b-ritorno\r\n.p7m", "b-ritorno\\r\\n.p7m"},
        {"c-tab\tcolore\x1b[31m.p7m", "c-tab\\tcolore\\x1b[31m.p7m"},
        {"d-separatore\u2028riga\u0085.p7m", "d-separatore\\u2028riga\\x85.p7m"},
        {"e-normale è.p7m", "e-normale è.p7m"},
    };
    const QByteArray envelope = EnvelopeMaker::make(invoice(), EnvelopeMaker::Form::CmsDer);
    for (const auto &c : cases)
        put(QString::fromUtf8(c.name), envelope);
    // This XML is no invoice, and its "f-" name lists after the five envelopes. All five are
    // therefore converted and logged before the run fails on it.
    put(QStringLiteral("f-riga\nfinta.xml"), QByteArrayLiteral("<ordine/>"));

    // The report names the file by its raw name, newline included; only the log escapes it.
    expectBadEntry(run(), QStringLiteral("f-riga\nfinta.xml"));
    const QString log = m_log.join(QLatin1Char('\n'));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(m_log.contains(QStringLiteral("preferenzeWindow.convertiFatturaInStringa - Doc. ") + QString::fromUtf8(c.logged)
                                   + QStringLiteral(" P7M")))
            << log.toStdString();
    }
    EXPECT_TRUE(m_log.contains(QStringLiteral("preferenzeWindow.convertiFatturaInStringa - Questo (f-riga\\nfinta.xml) è un file "
                                              "XML ma non una fattura")))
        << log.toStdString();
    // No log line may hold a control character or a line or paragraph separator.
    for (const QString &line : std::as_const(m_log)) {
        for (const QChar c : line)
            EXPECT_FALSE(c.category() == QChar::Other_Control || c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
                << line.toStdString();
    }
}

// Whatever cannot be read as an invoice ends the import there, naming it; later entries are
// not read and the archive keeps its rows.
TEST_F(ImportWorkerTest, EntryThatIsNoInvoiceFailsNamingIt)
{
    // Every case name starts with "b-", so it lists between a.xml and c.xml. The run must fail on
    // it, and c.xml's iteration, number 2, must never be logged.
    const QByteArray good = invoice();
    const struct {
        const char *name;
        std::function<void(const QString &path)> make;
    } cases[] = {
        {"b-sottocartella", [](const QString &path) { QDir().mkdir(path); }},
        {"b-sottocartella.xml", [](const QString &path) { QDir().mkdir(path); }},
        {"b-solo-cognome.xml", [](const QString &path) {
             QFile file(path);
             file.open(QIODevice::WriteOnly);
             // An invoice whose first party has its first two fields empty.
             file.write(InvoiceBuilder::xml({InvoiceBuilder::Party{QString(), QString(), QStringLiteral("Rossi")}}));
         }},
        {"b-cliente-senza-nome.xml", [](const QString &path) {
             QFile file(path);
             file.open(QIODevice::WriteOnly);
             InvoiceBuilder::Invoice values;
             // A customer made from an empty Party.
             values.cliente = InvoiceBuilder::Party{};
             file.write(InvoiceBuilder::xml(values));
         }},
        {"b-ordine.xml", [](const QString &path) {
             QFile::copy(TestPaths::sourceDir() + QStringLiteral("/tests/data/decoding/not-an-invoice.xml"), path);
         }},
        {"b-miniatura.db", [](const QString &path) {
             QFile file(path);
             file.open(QIODevice::WriteOnly);
             // 4096 bytes of one repeated value, with no envelope and no XML.
             file.write(QByteArray(4096, '\x7f'));
         }},
        {"b-casuale.p7m", writeRandomBytes},
        {"b-casuale.xml", writeRandomBytes},
        {"b-bomba.xml", [](const QString &path) {
             // A copy of a file from the decoding test data.
             QFile::copy(TestPaths::sourceDir() + QStringLiteral("/tests/data/decoding/billion-laughs.xml"), path);
         }},
        {"b-troncata.p7m", [good](const QString &path) {
             QFile file(path);
             file.open(QIODevice::WriteOnly);
             const QByteArray whole = EnvelopeMaker::make(good, EnvelopeMaker::Form::CmsDer);
             // Only the first half of a valid envelope.
             file.write(whole.left(whole.size() / 2));
         }},
        {"b-collegamento-rotto.xml", [](const QString &path) {
             // A link whose target does not exist.
             ASSERT_EQ(::symlink("/nessuna/cartella/fattura.xml", QFile::encodeName(path).constData()), 0);
         }},
        {"b-tubo.xml", [](const QString &path) { ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0); }},
        {"b-tubo.p7m", [](const QString &path) { ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a fresh folder and an empty log.
        QDir(folder()).removeRecursively();
        QDir().mkpath(folder());
        m_log.clear();
        put(QStringLiteral("a.xml"), good);
        c.make(entry(QString::fromUtf8(c.name)));
        put(QStringLiteral("c.xml"), good);
        expectBadEntry(run(), QString::fromUtf8(c.name));
        EXPECT_FALSE(m_log.join(QLatin1Char('\n')).contains(QStringLiteral("Ciclo For (iterazione n.2)")));
    }
}

// A file far larger than any invoice (a video kept in the folder) fails naming itself by its
// size alone: it is never read, so the conversion gets no further than its first line.
TEST_F(ImportWorkerTest, HugeFileFailsNamingItWithoutBeingRead)
{
    const struct {
        const char *name;
        qint64 size;
    } cases[] = {
        {"b-filmato.mp4", qint64(1) << 30},
        {"b-filmato.xml", qint64(1) << 30},
        {"b-appena-troppo.p7m", XmlLimits::kMaxFileBytes + 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QDir(folder()).removeRecursively();
        QDir().mkpath(folder());
        m_log.clear();
        put(QStringLiteral("a.xml"), invoice());
        const QString name = QString::fromUtf8(c.name);
        QFile huge(entry(name));
        ASSERT_TRUE(huge.open(QIODevice::WriteOnly));
        ASSERT_TRUE(huge.resize(c.size)); // sparse: no disk taken
        huge.close();
        put(QStringLiteral("c.xml"), invoice());

        const ImportReport report = run();
        expectBadEntry(report, name);
        // The detail names the file by its size alone.
        EXPECT_TRUE(report.dettaglio.contains(name + QStringLiteral(" è troppo grande"))) << report.dettaglio.toStdString();
        ASSERT_GE(m_log.size(), 3);
        // The conversion line is third from last, then the conversion's first line, then the
        // exception line that expectBadEntry checks. The conversion's line depends on the suffix:
        // "b-filmato.mp4" is not .xml, so it gets the P7M line.
        EXPECT_EQ(m_log.at(m_log.size() - 3), kLog + QStringLiteral("Fase 3 - convertiFatturaInStringa"));
        EXPECT_EQ(m_log.at(m_log.size() - 2), name.endsWith(QStringLiteral(".xml"))
                      ? QStringLiteral("preferenzeWindow.convertiFatturaInStringa - Controllo se il documento è una fattura...")
                      : QStringLiteral("preferenzeWindow.convertiFatturaInStringa - Doc. ") + name + QStringLiteral(" P7M"));
    }
}

// Names that are not UTF-8 (Latin-1, from an old disk or a ZIP archive) are read from the file
// the listing named; the row keeps a path that opens that very file again, and the name in a
// readable form.
TEST_F(ImportWorkerTest, NamesThatAreNotUtf8AreReadAndKeptExactly)
{
    // Neither name is valid UTF-8.
    const QByteArray xmlName = "fattura\xe8.xml";
    const QByteArray envelopeName = "busta\xe0\x80.p7m";
    putNative(xmlName, invoice({company(QStringLiteral("Alfa"))}));
    putNative(envelopeName, EnvelopeMaker::make(invoice({company(QStringLiteral("Beta"))}), EnvelopeMaker::Form::CmsDer));

    // "busta..." lists before "fattura...", so the envelope is row 0.
    expectSuccess(run(), 2);
    const QList<QStringList> stored = rows();
    ASSERT_EQ(stored.size(), 2);
    // Column 1 holds the name in readable form.
    EXPECT_EQ(stored.at(0).at(1), QStringLiteral("bustaà€.p7m"));
    EXPECT_EQ(stored.at(0).at(3), QStringLiteral("Beta"));
    EXPECT_EQ(stored.at(1).at(1), QStringLiteral("fatturaè.xml"));
    EXPECT_EQ(stored.at(1).at(3), QStringLiteral("Alfa"));
    const QByteArray base = QFile::encodeName(QDir(folder()).absolutePath()) + '/';
    // Mapped back with NativePath::toNative, the stored path gives exactly the bytes of the file
    // on disk.
    EXPECT_EQ(NativePath::toNative(stored.at(0).at(2)), base + envelopeName);
    EXPECT_EQ(NativePath::toNative(stored.at(1).at(2)), base + xmlName);
    // The stored path opens the same file again, the way the main window opens it.
    EXPECT_EQ(InvoiceDecoder::decodeFile(stored.at(1).at(2)).outcome, InvoiceDecoder::Outcome::XmlInvoice);
    EXPECT_EQ(InvoiceDecoder::decodeFile(stored.at(0).at(2)).outcome, InvoiceDecoder::Outcome::EnvelopeInvoice);
    EXPECT_TRUE(m_log.contains(QStringLiteral("preferenzeWindow.convertiFatturaInStringa - Doc. bustaà€.p7m P7M")));

    // A name that is no invoice is named readably in the failure.
    putNative("zz-miniatura\xe8.db", QByteArray(64, '\x7f'));
    const ImportReport failed = run();
    EXPECT_EQ(failed.failure, Failure::BadEntry);
    EXPECT_EQ(failed.fileSbagliato, QStringLiteral("zz-miniaturaè.db"));
}

// A working folder is typed or chosen, so its name is text; characters of U+EF80 to U+EFFF
// in it are characters like any other, not the stand-ins for stray bytes that the stored
// paths use. The row's path opens the file there, and a folder beside it whose name holds
// those stray bytes is not taken for it.
TEST_F(ImportWorkerTest, WorkingFolderNamedWithPrivateUseCharactersImports)
{
    // Every character in these names lies in U+EF80 to U+EFFF.
    for (const QString &name : {QStringLiteral("fatture\uEF80"), QStringLiteral("archivio \uEFE8 \uEFFF"),
                                QStringLiteral("\uEFC3\uEFA8")}) {
        SCOPED_TRACE(name.toStdString());
        const QString chosen = m_current.filePath(name);
        ASSERT_TRUE(QDir().mkdir(chosen));
        QFile file(chosen + QStringLiteral("/fattura.xml"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(invoice({company(QStringLiteral("Alfa"))}));
        file.close();
        // The decoy is the folder NativePath::toNative makes of the name, and it holds a "Beta"
        // invoice. create_directory returns false for a folder that already exists, so this
        // assertion also proves the decoy is not the chosen folder.
        const std::filesystem::path decoy((QFile::encodeName(m_current.path()) + '/' + NativePath::toNative(name)).toStdString());
        ASSERT_TRUE(std::filesystem::create_directory(decoy));
        {
            const QByteArray bytes = invoice({company(QStringLiteral("Beta"))});
            std::ofstream decoyFile(decoy / "fattura.xml", std::ios::binary);
            decoyFile.write(bytes.constData(), bytes.size());
            ASSERT_TRUE(decoyFile.good());
        }

        expectSuccess(run(chosen), 1);
        const QList<QStringList> stored = rows();
        ASSERT_EQ(stored.size(), 1);
        // The row must come from the chosen folder's "Alfa" invoice, not from the decoy.
        EXPECT_EQ(stored.at(0).at(3), QStringLiteral("Alfa"));
        // The stored path maps back to the UTF-8 bytes of the chosen path.
        EXPECT_EQ(NativePath::toNative(stored.at(0).at(2)), QFile::encodeName(chosen + QStringLiteral("/fattura.xml")));
        EXPECT_EQ(InvoiceDecoder::decodeFile(stored.at(0).at(2)).outcome, InvoiceDecoder::Outcome::XmlInvoice);
        std::error_code error;
        // The decoy goes at the end of each case. The chosen folders stay, but each case uses a
        // different name.
        std::filesystem::remove_all(decoy, error);
    }
}

TEST_F(ImportWorkerTest, SocketInTheFolderFailsNamingIt)
{
    QLocalServer server;
    server.setSocketOptions(QLocalServer::WorldAccessOption);
    // Listening creates a socket file under an invoice name in the entry folder.
    ASSERT_TRUE(server.listen(entry(QStringLiteral("presa.xml"))));
    expectBadEntry(run(), QStringLiteral("presa.xml"));
}

// An external entity names a file beside the invoice: it is never read, so the supplier it
// would have named is missing and the import fails naming the file.
TEST_F(ImportWorkerTest, ExternalEntityIsNotRead)
{
    const QByteArray secret = "SEGRETISSIMO-42";
    put(QStringLiteral("segreto.txt"), secret);
    QByteArray text = invoice({company(QStringLiteral("SEGNAPOSTO"))});
    // Inserts a DOCTYPE before the root element that declares an external entity pointing at
    // segreto.txt.
    text.replace("<p:FatturaElettronica ", "<!DOCTYPE p:FatturaElettronica [ <!ENTITY leak SYSTEM \"" + QFile::encodeName(entry(QStringLiteral("segreto.txt"))) + "\"> ]>\n<p:FatturaElettronica ");
    // The supplier's name becomes a reference to that entity.
    text.replace("SEGNAPOSTO", "&leak;");
    put(QStringLiteral("a.xml"), text);
    expectBadEntry(run(), QStringLiteral("a.xml"));
    // The secret's text must not appear anywhere in the log.
    EXPECT_FALSE(m_log.join(QLatin1Char('\n')).contains(QString::fromLatin1(secret)));
}

// As root every file is readable whatever its permissions say, so the import runs in a child
// process that has given up root.
TEST_F(ImportWorkerTest, FileWithoutReadPermissionFailsNamingIt)
{
    put(QStringLiteral("a.xml"), invoice());
    put(QStringLiteral("chiusa.xml"), invoice());
    // Owner write only: no one but root may read it.
    ASSERT_TRUE(QFile::setPermissions(entry(QStringLiteral("chiusa.xml")), QFileDevice::WriteOwner));
    // Run directly unless the test runs as root.
    if (::geteuid() != 0) {
        expectBadEntry(run(), QStringLiteral("chiusa.xml"));
        return;
    }
    // The child, as nobody, must reach the folder and write the archive.
    const QFileDevice::Permissions open = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
        | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    // Others need write access to the working folder too, since SQLite creates its journal files
    // beside the archive.
    for (const QString &path : {m_current.path(), folder()})
        ASSERT_TRUE(QFile::setPermissions(path, open));
    ASSERT_TRUE(QFile::setPermissions(m_current.filePath(kArchive), QFileDevice::ReadOther | QFileDevice::WriteOther));
    // a.xml must be readable by the child, so that chiusa.xml is the only entry that fails.
    ASSERT_TRUE(QFile::setPermissions(entry(QStringLiteral("a.xml")), QFileDevice::ReadOther));

    const pid_t child = ::fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        // setgid comes first, because once the user id is given up the group can no longer be
        // changed. 65534 is used as the unprivileged user and group.
        if (::setgid(65534) != 0 || ::setuid(65534) != 0)
            ::_exit(3);
        // The child checks both the report and the archive, since only its exit code reaches the
        // parent.
        const ImportReport report = run();
        const bool named = !report.tuttoImportatoCorrettamente && report.failure == Failure::BadEntry
            && report.fileSbagliato == QStringLiteral("chiusa.xml") && rows() == QList<QStringList>{kOldRowValues};
        ::_exit(named ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "3: could not become nobody; 1: the import did not fail naming the file";
}

// The file is gone by the time its turn comes: the log line after the listing removes it.
TEST_F(ImportWorkerTest, FileRemovedAfterTheListingFailsNamingIt)
{
    put(QStringLiteral("a.xml"), invoice());
    put(QStringLiteral("b.p7m"), EnvelopeMaker::make(invoice(), EnvelopeMaker::Form::CmsDer));
    ImportWorker worker([this](const QStringList &entries) {
        // The removal happens once the phase 2 line is logged, that is after the listing and
        // before any file is read.
        if (entries.first().endsWith(QStringLiteral("Fase 2 - ottengo i nomi dei files")))
            QFile::remove(entry(QStringLiteral("b.p7m")));
        m_log += entries;
    });
    worker.thread_importaFatture_Run(folder());
    expectBadEntry(worker.report(), QStringLiteral("b.p7m"));
    // The envelope line is second from last, so the conversion of b.p7m had begun when reading
    // failed.
    EXPECT_EQ(m_log.at(m_log.size() - 2), QStringLiteral("preferenzeWindow.convertiFatturaInStringa - Doc. b.p7m P7M"));
}

// A row that does not go in (here: the table has a column more than a row gives) fails the
// import naming the cause, and the archive keeps the rows it had.
TEST_F(ImportWorkerTest, FailedRowKeepsTheOldRows)
{
    // The table has an eighth column, so a row of seven values without a column list is refused by
    // SQLite.
    makeArchiveWithSchema(QStringLiteral("CREATE TABLE fatture (ID INTEGER, nomeFile TEXT, percorsoFile TEXT, fornitore TEXT,"
                                         " numeroFattura TEXT, dataFattura TEXT, cliente TEXT, nota TEXT DEFAULT '');"
                                         "INSERT INTO fatture VALUES (0,'vecchia.xml','/vecchie/vecchia.xml','Fornitore Vecchio',"
                                         "'9','2018-01-01','Cliente Vecchio','');"));
    put(QStringLiteral("a.xml"), invoice());
    put(QStringLiteral("b.xml"), invoice());
    const ImportReport report = run();
    EXPECT_FALSE(report.tuttoImportatoCorrettamente);
    EXPECT_EQ(report.failure, Failure::DatabaseWrite);
    // The detail carries the database's message, which mentions the values.
    EXPECT_TRUE(report.dettaglio.contains(QStringLiteral("values"))) << report.dettaglio.toStdString();
    EXPECT_EQ(m_log.last(), kLog + QStringLiteral("Impossibile inserire i dati SQL"));
    // No row line is logged, and the old row survives: the table is not left emptied.
    EXPECT_FALSE(m_log.contains(kLog + QStringLiteral("inserita fattura n° 0")));
    const QList<QStringList> stored = rows();
    ASSERT_EQ(stored.size(), 1);
    EXPECT_EQ(stored.at(0).mid(0, 7), kOldRowValues);
}

TEST_F(ImportWorkerTest, ArchiveWithoutTheTableFailsNamingTheCause)
{
    // The archive has no fatture table at all.
    makeArchiveWithSchema(QStringLiteral("CREATE TABLE altra (x TEXT);"));
    put(QStringLiteral("a.xml"), invoice());
    const ImportReport report = run();
    EXPECT_FALSE(report.tuttoImportatoCorrettamente);
    EXPECT_EQ(report.failure, Failure::DatabaseWrite);
    EXPECT_TRUE(report.dettaglio.contains(QStringLiteral("fatture"))) << report.dettaglio.toStdString();
    EXPECT_TRUE(m_log.contains(kLog + QStringLiteral("Impossibile eliminare la tabella SQL")));
    // The run stops at phase 4; phase 5 is never reached.
    EXPECT_FALSE(m_log.contains(kLog + QStringLiteral("Fase 5 - inserimento valori nel database")));
}

TEST_F(ImportWorkerTest, MissingArchiveFailsWithTheDatabaseMessage)
{
    // Without the archive file the run fails at progress 80.
    ASSERT_TRUE(QFile::remove(m_current.filePath(kArchive)));
    put(QStringLiteral("a.xml"), invoice());
    const ImportReport report = run();
    EXPECT_FALSE(report.tuttoImportatoCorrettamente);
    EXPECT_EQ(report.failure, Failure::DatabaseUnavailable);
    EXPECT_FALSE(report.dettaglio.isEmpty());
    EXPECT_EQ(report.progressValue, 80);
    // The last log line is the database's message, the same one the report gives.
    EXPECT_EQ(m_log.last(), kLog + QStringLiteral("The database couldn't be opened. Error: ") + report.dettaglio);
    // The failed run does not create the archive.
    EXPECT_FALSE(QFile::exists(m_current.filePath(kArchive)));
}

// The rows are replaced in one transaction, in write-ahead mode: a reader during the import
// sees the old rows, never a half-filled table.
TEST_F(ImportWorkerTest, ReaderSeesOldRowsUntilTheImportCommits)
{
    // Enough entries that the run lasts long enough to be read during it.
    for (int i = 0; i < 400; ++i)
        put(QStringLiteral("f%1.xml").arg(i, 3, 10, QLatin1Char('0')), invoice());
    ImportWorker worker([](const QStringList &) {});
    // start returns at once while the import runs in the background.
    worker.start(folder());
    QList<qsizetype> seen;
    while (worker.isRunning()) {
        // A fresh reader each loop; if connecting or selecting fails, that poll is skipped.
        SqliteDatabase reader(kArchive);
        if (reader.connect()) {
            if (const auto found = reader.select(QStringLiteral("SELECT COUNT(*) FROM fatture;")))
                seen.append(found->first().first().toLongLong());
        }
    }
    expectSuccess(worker.report(), 400);
    for (qsizetype count : seen)
        EXPECT_TRUE(count == 1 || count == 400) << count;
    EXPECT_EQ(rows().size(), 400);

    SqliteDatabase database(kArchive);
    ASSERT_TRUE(database.connect());
    // The archive is left in write-ahead mode.
    EXPECT_EQ(database.select(QStringLiteral("PRAGMA journal_mode;")).value_or(SqliteDatabase::Rows()),
              SqliteDatabase::Rows({{QStringLiteral("wal")}}));
}

// Stopped midway, the import writes nothing: the archive holds the old rows, or all the new
// ones when it had already committed.
TEST_F(ImportWorkerTest, StoppedImportLeavesTheArchiveWhole)
{
    for (int i = 0; i < 1000; ++i)
        put(QStringLiteral("f%1.xml").arg(i, 4, 10, QLatin1Char('0')), invoice());
    ImportWorker worker([](const QStringList &) {});
    worker.start(folder());
    // Stop is called right after start. Once stop returns, the worker is no longer running.
    worker.stop();
    EXPECT_FALSE(worker.isRunning());
    const qsizetype stored = rows().size();
    // Either the import was cut off and the old row remains, or it had already committed all 1000
    // rows.
    EXPECT_TRUE(stored == 1 || stored == 1000) << stored;
    // Progress reaches 100 exactly when the new rows were committed.
    EXPECT_EQ(worker.report().progressValue == 100, stored == 1000);
}

// A new run starts from a clean report.
TEST_F(ImportWorkerTest, EachRunReportsItsOwnOutcome)
{
    // An invoice root that is never closed, so the first run must fail.
    put(QStringLiteral("rotta.xml"), QByteArrayLiteral("<FatturaElettronica>"));
    ImportWorker worker([](const QStringList &) {});
    worker.start(folder());
    while (worker.isRunning())
        QThread::msleep(5);
    EXPECT_FALSE(worker.report().tuttoImportatoCorrettamente);

    QFile::remove(entry(QStringLiteral("rotta.xml")));
    put(QStringLiteral("buona.xml"), invoice());
    worker.start(folder());
    // Read right after start: the report must already be reset, not still hold the first run's
    // failure.
    const ImportReport started = worker.report();
    EXPECT_TRUE(started.tuttoImportatoCorrettamente);
    EXPECT_EQ(started.fileSbagliato, QString());
    while (worker.isRunning())
        QThread::msleep(5);
    // The second run succeeds with one row, unaffected by the first.
    expectSuccess(worker.report(), 1);
}

} // namespace
