// The main window's three archive lists against the same statements read to their end with
// the plain sqlite3 library, timed in the same run, on an archive of 100,000 invoices of
// 5,000 suppliers: the supplier search on an empty field (every supplier), a click on the
// supplier that has 20,000 invoices, and that supplier's invoices of three years picked with
// the date filter. Each pass opens the archive, as the program does, and ends with the list
// filled. The figures that matter are the ratios printed at the end: at most 2 each.

#include "app/App.h"
#include "bench/BenchArchive.h"
#include "browser/mainWindow.h"
#include "platform/Listbox.h"

#include <QCursor>
#include <QLabel>
#include <QLineEdit>

#include <benchmark/benchmark.h>

namespace {

// The statements as the program's log shows them.
const char kSearch[] = "SELECT COUNT(*), fornitore FROM fatture WHERE fornitore LIKE '%%' GROUP BY fornitore;";
const char kInvoicesOfBusySupplier[] = "SELECT ID, numeroFattura, dataFattura FROM fatture WHERE fornitore = "
                                       "'Grande Distribuzione dell''Adriatico S.p.A.';";
const char kBusySupplierFrom2018To2020[]
    = "SELECT ID, numeroFattura, dataFattura FROM fatture WHERE fornitore = "
      "'Grande Distribuzione dell''Adriatico S.p.A.' AND dataFattura BETWEEN date('2018-01-01') AND "
      "date('2020-12-31');";
const QString kStart = QStringLiteral("2018-01-01");
const QString kEnd = QStringLiteral("2020-12-31");

int g_datedInvoices = 0;

void BM_PlainSearch(benchmark::State &state)
{
    for (auto _ : state) {
        if (BenchArchive::readToEnd(kSearch) != BenchArchive::kSuppliers)
            state.SkipWithError("the search did not give one row per supplier");
    }
}
BENCHMARK(BM_PlainSearch)->Unit(benchmark::kMillisecond);

void BM_Search(benchmark::State &state)
{
    mainWindow *window = mainWindow::instance();
    window->gui_ricercaFornitori()->clear();
    for (auto _ : state) {
        window->gui_ricercaFornitori_KeyDown();
        if (window->listbox_fornitori()->rowCount() != BenchArchive::kSuppliers)
            state.SkipWithError("the list did not get one row per supplier");
    }
}
BENCHMARK(BM_Search)->Unit(benchmark::kMillisecond);

void BM_PlainSupplierInvoices(benchmark::State &state)
{
    for (auto _ : state) {
        if (BenchArchive::readToEnd(kInvoicesOfBusySupplier) != BenchArchive::kBusySupplierInvoices)
            state.SkipWithError("the query did not give the supplier's invoices");
    }
}
BENCHMARK(BM_PlainSupplierInvoices)->Unit(benchmark::kMillisecond);

// The busy supplier alone in the list, with the pointer on its row, as a user's click leaves it.
void pointAtBusySupplier(mainWindow *window)
{
    window->gui_ricercaFornitori()->setText(QStringLiteral("Grande Distribuzione"));
    window->gui_ricercaFornitori_KeyDown();
    Listbox *list = window->listbox_fornitori();
    const QRect cell = list->visualRect(list->model()->index(0, 1));
    QCursor::setPos(list->viewport()->mapToGlobal(cell.center()));
}

void BM_SupplierClick(benchmark::State &state)
{
    mainWindow *window = mainWindow::instance();
    pointAtBusySupplier(window);
    for (auto _ : state) {
        window->listbox_fornitori_CellClick(0, 1);
        if (window->listbox_fatture()->rowCount() != BenchArchive::kBusySupplierInvoices)
            state.SkipWithError("the list did not get the supplier's invoices");
    }
}
BENCHMARK(BM_SupplierClick)->Unit(benchmark::kMillisecond);

void BM_PlainDateQuery(benchmark::State &state)
{
    for (auto _ : state)
        g_datedInvoices = BenchArchive::readToEnd(kBusySupplierFrom2018To2020);
}
BENCHMARK(BM_PlainDateQuery)->Unit(benchmark::kMillisecond);

void BM_DateQuery(benchmark::State &state)
{
    mainWindow *window = mainWindow::instance();
    pointAtBusySupplier(window);
    window->listbox_fornitori_CellClick(0, 1);
    window->gui_dataInizio()->setText(kStart);
    window->gui_dataFine()->setText(kEnd);
    for (auto _ : state) {
        App::instance()->queryConDate();
        if (window->listbox_fatture()->rowCount() != g_datedInvoices || g_datedInvoices == 0)
            state.SkipWithError("the list did not get the invoices of the three years");
    }
}
BENCHMARK(BM_DateQuery)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return BenchArchive::run(argc, argv, [](const BenchArchive::RatioReporter &reporter) {
        reporter.printRatio("BM_Search", "BM_PlainSearch", "search");
        reporter.printRatio("BM_SupplierClick", "BM_PlainSupplierInvoices", "supplier click");
        reporter.printRatio("BM_DateQuery", "BM_PlainDateQuery", "date filter");
    });
}
