#pragma once

#include <benchmark/benchmark.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

// The archive the list benchmarks read: 100,000 invoices of 5,000 suppliers, written as
// "dbFatture.sqlite" in the current folder with the delivered schema. One supplier,
// kBusySupplier, holds 20,000 of the invoices; the others share the rest, 16 or 17 each. The
// dates run over ten years, 2015 to 2024.
namespace BenchArchive {

constexpr int kInvoices = 100000;
constexpr int kSuppliers = 5000;
constexpr int kBusySupplierInvoices = 20000;
extern const char kBusySupplier[];
extern const char kFile[];

bool make();

// Runs the statement on a fresh connection of its own and reads every row to its end, every
// column as text, the way the program reads them; the number of rows read.
int readToEnd(const char *sql);

// Keeps the measured times so that ratios can be printed after the run.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run> &runs) override;
    // The ratio of two benchmarks' times against the target, or nothing when one is missing.
    void printRatio(const std::string &measured, const std::string &reference, const char *what) const;

    std::map<std::string, double> times;
};

// The program's application object, the archive and the benchmarks in a temporary folder of
// their own, headless; `report` prints the ratios once every benchmark has run.
int run(int argc, char **argv, const std::function<void(const RatioReporter &)> &report);

} // namespace BenchArchive
