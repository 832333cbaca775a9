// Importing a working folder of 10,000 invoices (half plain XML, half DER envelopes, a few
// kilobytes each) end to end, log lines and archive rows included, against the parse floor:
// libxml2 parsing the same invoices and running the same XPath queries in one thread, timed in
// the same run. The import should reach at least half the floor's rate. Then the peak memory
// of an import of 10,000 invoices against one of 1,000, each in a fresh process: within 1.5
// times.
//
// Run: import_bench            (the figures)
//      import_bench --import-only <folder> <archive>   (one import; prints its peak memory)
//      import_bench --make-only <folder> <count>       (writes a folder of invoices, to profile with)

#include "app/LogFile.h"
#include "archive/ImportWorker.h"
#include "archive/InvoiceFields.h"
#include "xml/LibXmlHandles.h"
#include "browser/SignedEnvelope.h"
#include "platform/SqliteDatabase.h"
#include "tests/support/EnvelopeMaker.h"
#include "tests/support/InvoiceBuilder.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xpath.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int kInvoices = 10000;
constexpr int kSmallFolder = 1000;
// Alternating rounds of the floor and the import; the medians shrug off the odd slow round.
constexpr int kRounds = 5;

qint64 median(std::vector<qint64> times)
{
    std::sort(times.begin(), times.end());
    return times.at(times.size() / 2);
}

// The peak resident memory of this process, in kilobytes.
long peakKilobytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    }
    return 0;
}

bool makeArchive(const QString &path, const QString &schemaFile)
{
    QFile::remove(path);
    QFile(path).open(QIODevice::WriteOnly);
    QFile schema(schemaFile);
    if (!schema.open(QIODevice::ReadOnly))
        return false;
    SqliteDatabase database(path);
    return database.connect() && database.execute(QString::fromUtf8(schema.readAll())) && database.commit();
}

// The invoices as the bench writes them, and the XML each holds, for the floor.
QList<QByteArray> makeFolder(const QString &folder, int count)
{
    QDir().mkpath(folder);
    QList<QByteArray> contents;
    for (int i = 0; i < count; ++i) {
        InvoiceBuilder::Invoice invoice;
        invoice.fornitore = i % 3 ? InvoiceBuilder::company(QStringLiteral("Fornitore %1 S.r.l.").arg(i % 500))
                                  : InvoiceBuilder::person(QStringLiteral("Mario"), QStringLiteral("Rossi %1").arg(i % 500));
        invoice.numero = QStringLiteral("%1/2019").arg(i);
        invoice.data = QStringLiteral("2019-%1-15").arg(i % 12 + 1, 2, 10, QLatin1Char('0'));
        invoice.lines = 4 + i % 8;
        const QByteArray xml = InvoiceBuilder::xml(invoice);
        const bool envelope = i % 2;
        QFile file(QStringLiteral("%1/IT09876543210_%2.%3").arg(folder).arg(i, 5, 10, QLatin1Char('0'))
                       .arg(envelope ? QStringLiteral("xml.p7m") : QStringLiteral("xml")));
        file.open(QIODevice::WriteOnly);
        file.write(envelope ? EnvelopeMaker::make(xml, EnvelopeMaker::Form::CmsDer) : xml);
        contents.append(xml);
    }
    return contents;
}

// libxml2 alone: parse each invoice held in memory and run the eight queries, in one thread.
qint64 parseFloorNs(const QList<QByteArray> &contents)
{
    QElapsedTimer clock;
    clock.start();
    std::size_t found = 0;
    for (const QByteArray &xml : contents) {
        LibXmlHandles::DocPtr doc(xmlReadMemory(xml.constData(), static_cast<int>(xml.size()), nullptr, nullptr, XML_PARSE_NONET));
        LibXmlHandles::XPathContextPtr context(xmlXPathNewContext(doc.get()));
        context->node = xmlDocGetRootElement(doc.get());
        for (const char *query : InvoiceFields::paths()) {
            LibXmlHandles::XPathObjectPtr result(xmlXPathEvalExpression(reinterpret_cast<const xmlChar *>(query), context.get()));
            if (result && result->nodesetval && result->nodesetval->nodeNr > 0) {
                LibXmlHandles::XmlCharPtr text(xmlNodeGetContent(result->nodesetval->nodeTab[0]));
                found += text ? 1 : 0;
            }
        }
    }
    if (found == 0)
        std::fprintf(stderr, "the floor found nothing\n");
    return clock.nsecsElapsed();
}

// One import, end to end: listing, reading, the log file, the archive.
ImportReport importOnce(const QString &folder)
{
    const LogFile log(QStringLiteral("carteggiaria.log"));
    ImportWorker worker([&log](const QStringList &entries) { log.append(entries); });
    worker.thread_importaFatture_Run(folder);
    return worker.report();
}

int importOnly(const QString &folder, const QString &archive)
{
    QDir::setCurrent(QFileInfo(archive).absolutePath());
    const ImportReport report = importOnce(folder);
    std::printf("%lld %ld\n", static_cast<long long>(report.fattureImportate), peakKilobytes());
    return report.tuttoImportatoCorrettamente ? 0 : 1;
}

// Peak memory of an import in a process of its own.
long childPeakKilobytes(const QString &folder, const QString &archive, int expected)
{
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--import-only"), folder, archive});
    child.waitForFinished(-1);
    const QList<QByteArray> fields = child.readAllStandardOutput().trimmed().split(' ');
    if (child.exitCode() != 0 || fields.size() != 2 || fields.at(0).toInt() != expected) {
        std::fprintf(stderr, "the import of %d invoices failed\n", expected);
        return 0;
    }
    return fields.at(1).toLong();
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    // The log's copy to the debug output would flood the terminal; the log file is written.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
    const QStringList arguments = application.arguments();
    if (arguments.size() == 4 && arguments.at(1) == QLatin1String("--import-only"))
        return importOnly(arguments.at(2), arguments.at(3));
    if (arguments.size() == 4 && arguments.at(1) == QLatin1String("--make-only"))
        return makeFolder(arguments.at(2), arguments.at(3).toInt()).isEmpty() ? 1 : 0;

    QTemporaryDir scratch;
    QDir::setCurrent(scratch.path());
    const QString archive = scratch.filePath(QStringLiteral("dbFatture.sqlite"));
    const QString big = scratch.filePath(QStringLiteral("fatture10000"));
    const QString small = scratch.filePath(QStringLiteral("fatture1000"));
    std::printf("Making %d invoices...\n", kInvoices);
    std::fflush(stdout);
    const QList<QByteArray> contents = makeFolder(big, kInvoices);
    makeFolder(small, kSmallFolder);

    std::vector<qint64> floorTimes;
    std::vector<qint64> importTimes;
    for (int round = 0; round < kRounds; ++round) {
        floorTimes.push_back(parseFloorNs(contents));
        if (!makeArchive(archive, QStringLiteral(CARTEGGIARIA_SCHEMA_FILE)))
            return 1;
        QFile::remove(QStringLiteral("carteggiaria.log"));
        QElapsedTimer clock;
        clock.start();
        const ImportReport report = importOnce(big);
        importTimes.push_back(clock.nsecsElapsed());
        if (!report.tuttoImportatoCorrettamente || report.fattureImportate != kInvoices) {
            std::fprintf(stderr, "the import failed\n");
            return 1;
        }
    }
    const qint64 floorNs = median(floorTimes);
    const qint64 importNs = median(importTimes);
    const double floorRate = kInvoices / (floorNs / 1e9);
    const double importRate = kInvoices / (importNs / 1e9);
    std::printf("Parse floor (libxml2, one thread): %8.0f invoices/s (%.3f s, median of %d rounds)\n", floorRate,
                floorNs / 1e9, kRounds);
    std::printf("Import end to end:                 %8.0f invoices/s (%.3f s, median of %d rounds)\n", importRate,
                importNs / 1e9, kRounds);
    std::printf("Import rate / floor rate: %.2f (target at least 0.5)\n", importRate / floorRate);

    makeArchive(archive, QStringLiteral(CARTEGGIARIA_SCHEMA_FILE));
    const long smallPeak = childPeakKilobytes(small, archive, kSmallFolder);
    makeArchive(archive, QStringLiteral(CARTEGGIARIA_SCHEMA_FILE));
    const long bigPeak = childPeakKilobytes(big, archive, kInvoices);
    if (smallPeak == 0 || bigPeak == 0)
        return 1;
    std::printf("Peak memory: %ld KiB for %d invoices, %ld KiB for %d: ratio %.2f (target at most 1.5)\n", smallPeak,
                kSmallFolder, bigPeak, kInvoices, static_cast<double>(bigPeak) / smallPeak);
    return 0;
}
