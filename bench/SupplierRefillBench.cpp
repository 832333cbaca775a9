// Refilling the main window's supplier list from an archive of 100,000 invoices of 5,000
// suppliers, against the same query read to its end with the plain sqlite3 library, both
// timed in the same run. Both open the archive on every pass, as the window does. The figure
// that matters is the ratio printed at the end: the refill should stay within 2 times the
// plain query.

#include "app/App.h"
#include "app/PreferencesModule.h"
#include "browser/mainWindow.h"
#include "platform/SqliteDatabase.h"

#include <QDir>
#include <QFile>
#include <QTableWidget>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>

namespace {

constexpr int kInvoices = 100000;
constexpr int kSuppliers = 5000;
const char kArchive[] = "dbFatture.sqlite";
const char kQuery[] = "SELECT COUNT(*),fornitore FROM fatture GROUP BY fornitore;";

bool makeArchive()
{
    QFile schemaFile(QStringLiteral(CARTEGGIARIA_SCHEMA_FILE));
    if (!schemaFile.open(QIODevice::ReadOnly))
        return false;
    QFile(QString::fromLatin1(kArchive)).open(QIODevice::WriteOnly);
    SqliteDatabase database(QString::fromLatin1(kArchive));
    if (!database.connect() || !database.execute(QString::fromUtf8(schemaFile.readAll())))
        return false;
    QString script;
    for (int i = 0; i < kInvoices; ++i) {
        const QString supplier = QStringLiteral("Fornitore %1 S.r.l.").arg((i * 7919) % kSuppliers, 5, 10, QLatin1Char('0'));
        script += QStringLiteral("INSERT INTO fatture VALUES (%1, 'IT0_%1.xml', '/srv/fatture/IT0_%1.xml', '%2', '%3', "
                                 "'2019-%4-15', 'Cartoleria Rossi S.r.l.');")
                      .arg(i)
                      .arg(supplier)
                      .arg(i % 500 + 1)
                      .arg(i % 12 + 1, 2, 10, QLatin1Char('0'));
    }
    return database.execute(script) && database.commit();
}

void BM_PlainSqliteQuery(benchmark::State &state)
{
    std::size_t bytes = 0;
    for (auto _ : state) {
        sqlite3 *handle = nullptr;
        sqlite3_open_v2(kArchive, &handle, SQLITE_OPEN_READWRITE, nullptr);
        sqlite3_stmt *statement = nullptr;
        sqlite3_prepare_v2(handle, kQuery, -1, &statement, nullptr);
        int rows = 0;
        while (sqlite3_step(statement) == SQLITE_ROW) {
            bytes += std::strlen(reinterpret_cast<const char *>(sqlite3_column_text(statement, 0)));
            bytes += std::strlen(reinterpret_cast<const char *>(sqlite3_column_text(statement, 1)));
            ++rows;
        }
        sqlite3_finalize(statement);
        sqlite3_close_v2(handle);
        if (rows != kSuppliers)
            state.SkipWithError("the query did not give one row per supplier");
    }
    benchmark::DoNotOptimize(bytes);
}
BENCHMARK(BM_PlainSqliteQuery)->Unit(benchmark::kMillisecond);

void BM_SupplierListRefill(benchmark::State &state)
{
    mainWindow *window = mainWindow::instance();
    for (auto _ : state) {
        window->ripopolaListBoxFornitori();
        if (window->listbox_fornitori()->rowCount() != kSuppliers)
            state.SkipWithError("the list did not get one row per supplier");
    }
}
BENCHMARK(BM_SupplierListRefill)->Unit(benchmark::kMillisecond);

// Keeps the measured times so that the ratio can be printed after the run.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &run : runs) {
            if (!run.error_occurred && run.run_type == Run::RT_Iteration)
                times[run.benchmark_name()] = run.GetAdjustedRealTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }

    std::map<std::string, double> times;
};

} // namespace

int main(int argc, char **argv)
{
    // The window runs headless; the HTML view's helper process needs no sandbox here.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");

    // The archive, the log and the preferences all go to a folder of our own.
    QTemporaryDir folder;
    QDir::setCurrent(folder.path());
    PreferencesModule::setApplicationDataFolder(folder.path());

    App app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (!makeArchive()) {
        std::fprintf(stderr, "could not build the archive\n");
        return 1;
    }

    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    delete mainWindow::existing();

    const auto plain = reporter.times.find("BM_PlainSqliteQuery");
    const auto refill = reporter.times.find("BM_SupplierListRefill");
    if (plain != reporter.times.end() && refill != reporter.times.end() && plain->second > 0)
        std::printf("refill / plain query: %.2f (target: at most 2)\n", refill->second / plain->second);
    return 0;
}
