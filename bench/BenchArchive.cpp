#include "bench/BenchArchive.h"

#include "app/App.h"
#include "app/PreferencesModule.h"
#include "browser/mainWindow.h"
#include "platform/SqliteDatabase.h"

#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <QTest>

#include <sqlite3.h>

#include <cstdio>
#include <cstring>
#include <vector>

namespace BenchArchive {

const char kBusySupplier[] = "Grande Distribuzione dell'Adriatico S.p.A.";
const char kFile[] = "dbFatture.sqlite";

bool make()
{
    QFile schemaFile(QStringLiteral(CARTEGGIARIA_SCHEMA_FILE));
    if (!schemaFile.open(QIODevice::ReadOnly))
        return false;
    QFile(QString::fromLatin1(kFile)).open(QIODevice::WriteOnly);
    SqliteDatabase database(QString::fromLatin1(kFile));
    if (!database.connect() || !database.execute(QString::fromUtf8(schemaFile.readAll())))
        return false;
    const QString busy = QString::fromUtf8(kBusySupplier).replace(QLatin1Char('\''), QStringLiteral("''"));
    QString script;
    int other = 0;
    for (int i = 0; i < kInvoices; ++i) {
        // Every fifth invoice is the busy supplier's; the others go round the remaining ones.
        const QString supplier = i % 5 == 0
            ? busy
            : QStringLiteral("Fornitore %1 S.r.l.").arg((other++ * 7919) % (kSuppliers - 1), 5, 10, QLatin1Char('0'));
        script += QStringLiteral("INSERT INTO fatture VALUES (%1, 'IT0_%1.xml', '/srv/fatture/IT0_%1.xml', '%2', '%3', "
                                 "'%4-%5-%6', 'Cartoleria Rossi S.r.l.');")
                      .arg(i)
                      .arg(supplier)
                      .arg(i % 500 + 1)
                      .arg(2015 + (i / 7) % 10)
                      .arg(i % 12 + 1, 2, 10, QLatin1Char('0'))
                      .arg(i % 28 + 1, 2, 10, QLatin1Char('0'));
    }
    return database.execute(script) && database.commit();
}

int readToEnd(const char *sql)
{
    sqlite3 *handle = nullptr;
    sqlite3_open_v2(kFile, &handle, SQLITE_OPEN_READWRITE, nullptr);
    sqlite3_stmt *statement = nullptr;
    sqlite3_prepare_v2(handle, sql, -1, &statement, nullptr);
    int rows = 0;
    std::size_t bytes = 0;
    const int columns = sqlite3_column_count(statement);
    while (sqlite3_step(statement) == SQLITE_ROW) {
        for (int column = 0; column < columns; ++column) {
            const unsigned char *text = sqlite3_column_text(statement, column);
            bytes += text ? std::strlen(reinterpret_cast<const char *>(text)) : 0;
        }
        ++rows;
    }
    sqlite3_finalize(statement);
    sqlite3_close_v2(handle);
    benchmark::DoNotOptimize(bytes);
    return rows;
}

void RatioReporter::ReportRuns(const std::vector<Run> &runs)
{
    // With repetitions the median stands for the benchmark; without, its one run does.
    for (const Run &run : runs) {
        if (run.error_occurred)
            continue;
        if (run.run_type == Run::RT_Iteration && !times.contains(run.run_name.function_name))
            times[run.run_name.function_name] = run.GetAdjustedRealTime();
        else if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
            times[run.run_name.function_name] = run.GetAdjustedRealTime();
    }
    ConsoleReporter::ReportRuns(runs);
}

void RatioReporter::printRatio(const std::string &measured, const std::string &reference, const char *what) const
{
    const auto a = times.find(measured);
    const auto b = times.find(reference);
    if (a != times.end() && b != times.end() && b->second > 0)
        std::printf("%s / plain query: %.2f (target: at most 2)\n", what, a->second / b->second);
}

int run(int argc, char **argv, const std::function<void(const RatioReporter &)> &report)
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
    // One run of a few milliseconds swings with whatever else the machine does: the ratios
    // are taken between medians of five, unless the command line asks otherwise (a flag given
    // there comes later and wins).
    std::vector<char *> arguments(argv, argv + argc);
    char repetitions[] = "--benchmark_repetitions=5";
    arguments.insert(arguments.begin() + 1, repetitions);
    int count = static_cast<int>(arguments.size());
    benchmark::Initialize(&count, arguments.data());
    if (!make()) {
        std::fprintf(stderr, "could not build the archive\n");
        return 1;
    }

    // On screen, as the user has it: a window that is not drawn skips every repaint the
    // handlers ask for.
    if (!QTest::qWaitForWindowExposed(mainWindow::instance())) {
        std::fprintf(stderr, "the window did not come on screen\n");
        return 1;
    }

    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    delete mainWindow::existing();
    report(reporter);
    return 0;
}

} // namespace BenchArchive
