// Refilling the main window's supplier list from an archive of 100,000 invoices of 5,000
// suppliers, against the same query read to its end with the plain sqlite3 library, both
// timed in the same run. Both open the archive on every pass, as the window does. The figure
// that matters is the ratio printed at the end: the refill should stay within 2 times the
// plain query.

#include "bench/BenchArchive.h"
#include "browser/mainWindow.h"
#include "platform/Listbox.h"

#include <benchmark/benchmark.h>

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
    return BenchArchive::run(argc, argv, [](const BenchArchive::RatioReporter &reporter) {
        reporter.printRatio("BM_SupplierListRefill", "BM_PlainSqliteQuery", "refill");
    });
}
