// Refilling the main window's supplier list from an archive of 100,000 invoices of 5,000
// suppliers, against the same query read to its end with the plain sqlite3 library, both
// timed in the same run. Both open the archive on every pass, as the window does. The figure
// that matters is the ratio printed at the end: the refill should stay within 2 times the
// plain query.

#include "app/App.h"
#include "app/PreferencesModule.h"
#include "bench/BenchArchive.h"
#include "browser/mainWindow.h"
#include "platform/Listbox.h"

#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

const char kQuery[] = "SELECT COUNT(*),fornitore FROM fatture GROUP BY fornitore;";

void BM_PlainSqliteQuery(benchmark::State &state)
{
    for (auto _ : state) {
        if (BenchArchive::readToEnd(kQuery) != BenchArchive::kSuppliers)
            state.SkipWithError("the query did not give one row per supplier");
    }
}
BENCHMARK(BM_PlainSqliteQuery)->Unit(benchmark::kMillisecond);

void BM_SupplierListRefill(benchmark::State &state)
{
    mainWindow *window = mainWindow::instance();
    for (auto _ : state) {
        window->ripopolaListBoxFornitori();
        if (window->listbox_fornitori()->rowCount() != BenchArchive::kSuppliers)
            state.SkipWithError("the list did not get one row per supplier");
    }
}
BENCHMARK(BM_SupplierListRefill)->Unit(benchmark::kMillisecond);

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
    if (!BenchArchive::make()) {
        std::fprintf(stderr, "could not build the archive\n");
        return 1;
    }

    BenchArchive::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    delete mainWindow::existing();
    reporter.printRatio("BM_SupplierListRefill", "BM_PlainSqliteQuery", "refill");
    return 0;
}
