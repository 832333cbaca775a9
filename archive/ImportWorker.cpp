#include "archive/ImportWorker.h"

#include "archive/ReadAhead.h"
#include "browser/InvoiceDecoder.h"
#include "platform/LogText.h"
#include "platform/NativePath.h"
#include "platform/SqliteDatabase.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <utility>

namespace {

const QString kArchiveFile = QStringLiteral("dbFatture.sqlite");
const QString kLog = QStringLiteral("preferenzeWindow.thread_importaFatture.Run - ");

// The rows are replaced in one go at the end; a reader still holding the file then delays the
// commit rather than failing it.
constexpr int kBusyTimeoutMilliseconds = 10000;

// Log lines go out in groups: one log write per line would cost more than reading the
// invoice. A group is written whenever the import would wait, so the log never lags behind
// by more than a moment.
constexpr qsizetype kLinesPerWrite = 512;

QString logLine(const QString &text)
{
    return kLog + text;
}

// The folder's entries by name, each kept as the bytes the folder listing gave: a name that
// is not UTF-8 would not survive a trip through text and back. Paths are not kept: each is
// the folder's path and the name, made when needed, which halves what a large folder holds in
// memory.
struct Listing {
    bool ok = false;
    QByteArray folderPath; // native, absolute, ending in "/"
    QList<QByteArray> names;

    // The entry's path in the exact text form, which opens the same file again (NativePath).
    QString pathOf(qsizetype i) const { return NativePath::toText(folderPath + names.at(i)); }
    // The entry's name as the user reads it.
    QString nameOf(qsizetype i) const { return NativePath::readable(names.at(i)); }
};

// Names in the order the user reads them: letter case aside, then exactly. Plain ASCII names,
// nearly all of them, compare as they are; the others by their readable form.
bool readsBefore(const QByteArray &a, const QByteArray &b)
{
    if (NativePath::isAscii(a) && NativePath::isAscii(b)) {
        const int order = a.compare(b, Qt::CaseInsensitive);
        return order != 0 ? order < 0 : a < b;
    }
    const QString readableA = NativePath::readable(a);
    const QString readableB = NativePath::readable(b);
    const int order = readableA.compare(readableB, Qt::CaseInsensitive);
    if (order != 0)
        return order < 0;
    return readableA != readableB ? readableA < readableB : a < b;
}

// Everything directly in the folder, files and subfolders alike, in one pass and in the order
// of the names (letter case aside), the way the user sees the folder. Only the time-stamp
// receipts are left out: whatever else is no readable regular file fails later, at its turn,
// naming itself.
Listing listFolder(const QString &folderText)
{
    Listing listing;
    if (folderText.isEmpty())
        return listing;
    // The folder is typed or chosen, a path as Qt gives it: its bytes are its own UTF-8.
    listing.folderPath = QFile::encodeName(QDir(folderText).absolutePath());
    if (!listing.folderPath.endsWith('/'))
        listing.folderPath += '/';
    const std::filesystem::path native(listing.folderPath.toStdString());
    std::error_code error;
    if (!std::filesystem::is_directory(native, error))
        return listing;
    std::filesystem::directory_iterator it(native, error);
    for (; !error && it != std::filesystem::directory_iterator(); it.increment(error)) {
        QByteArray name = QByteArray::fromStdString(it->path().filename().native());
        if (!InvoiceDecoder::isTimeStampReceipt(NativePath::readable(name)))
            listing.names.append(std::move(name));
    }
    if (error)
        return listing;
    std::stable_sort(listing.names.begin(), listing.names.end(), readsBefore);
    listing.ok = true;
    return listing;
}

// Beyond four readers the one thread that logs and keeps the rows in order is the limit, and
// more readers only crowd the memory allocator.
int readerThreads()
{
    return static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, 4u));
}

// An entry's four values, kept as UTF-8 in one array from the reading of the entry to the
// writing of its row: the smallest form of them for a folder of many thousand invoices. They
// are separated by a NUL, which XML text never holds.
QByteArray packedValues(const InvoiceFields &fields)
{
    return fields.fornitore->toUtf8() + '\0' + fields.numeroFattura.toUtf8() + '\0' + fields.dataFattura.toUtf8() + '\0'
        + fields.cliente->toUtf8();
}

// Binds the values packedValues() made to the parameters from `position` on.
bool bindPackedValues(SqliteStatement &statement, int position, QByteArrayView packed)
{
    for (;; ++position) {
        const qsizetype end = packed.indexOf('\0');
        if (!statement.bind(position, end < 0 ? packed : packed.first(end)))
            return false;
        if (end < 0)
            return true;
        packed = packed.sliced(end + 1);
    }
}

} // namespace

ImportWorker::ImportWorker(LogSink log)
    : m_log(std::move(log))
{
}

ImportWorker::~ImportWorker()
{
    stop();
}

void ImportWorker::stop()
{
    m_stop = true;
    if (m_thread.joinable())
        m_thread.join();
}

void ImportWorker::start(const QString &directoryDiLavoroThread)
{
    const RunId id = beginRun();
    m_stop = false;
    ++m_runningThreads;
    m_thread = std::thread([this, id, directoryDiLavoroThread, previous = std::move(m_thread)]() mutable {
        // Two runs never work side by side: the one before is stopped by now (its number is
        // no longer current), and what is left of it ends first.
        if (previous.joinable())
            previous.join();
        if (!stopped(id))
            run(id, directoryDiLavoroThread);
        --m_runningThreads;
    });
}

ImportReport ImportWorker::report() const
{
    std::lock_guard<std::mutex> lock(m_reportMutex);
    return m_report;
}

ImportWorker::RunId ImportWorker::beginRun()
{
    std::lock_guard<std::mutex> lock(m_reportMutex);
    const RunId id = m_currentRun.load() + 1;
    m_currentRun = id;
    m_report = ImportReport();
    return id;
}

void ImportWorker::setProgress(RunId id, double value)
{
    std::lock_guard<std::mutex> lock(m_reportMutex);
    if (m_currentRun.load() == id)
        m_report.progressValue = value;
}

void ImportWorker::publish(RunId id, const ImportReport &report)
{
    std::lock_guard<std::mutex> lock(m_reportMutex);
    if (m_currentRun.load() == id)
        m_report = report;
}

void ImportWorker::fail(RunId id, ImportReport::Failure failure, const QString &detail, const QString &entry)
{
    std::lock_guard<std::mutex> lock(m_reportMutex);
    if (m_currentRun.load() != id)
        return;
    m_report.tuttoImportatoCorrettamente = false;
    m_report.failure = failure;
    m_report.dettaglio = detail;
    m_report.fileSbagliato = entry;
}

void ImportWorker::thread_importaFatture_Run(const QString &directoryDiLavoroThread)
{
    run(beginRun(), directoryDiLavoroThread);
}

void ImportWorker::run(RunId id, const QString &directoryDiLavoroThread)
{
    publish(id, ImportReport());

    // Phases 1 and 2: the entries' paths and names, from a single listing so that they
    // cannot disagree. A folder that is missing or cannot be listed fails the import: taken as
    // empty, it would empty the archive.
    m_log({logLine(QStringLiteral("Fase 1 - ottengo i percorsi dei files"))});
    Listing listing = listFolder(directoryDiLavoroThread);
    if (!listing.ok) {
        fail(id, ImportReport::Failure::MissingFolder, directoryDiLavoroThread);
        return;
    }
    const QList<QByteArray> &names = listing.names;
    setProgress(id, 20);
    m_log({logLine(QStringLiteral("Fase 2 - ottengo i nomi dei files"))});
    setProgress(id, 40);

    // Phase 3: every entry read as an invoice. The files are read side by side, yet taken and
    // logged one by one in the folder's order, and the first failure ends the import there.
    m_log({logLine(QStringLiteral("Fase 3 - ottengo i dati fattura"))});
    QList<QByteArray> rows;
    rows.reserve(names.size());
    {
        QStringList lines;
        auto flush = [&] {
            if (!lines.isEmpty())
                m_log(lines);
            lines.clear();
        };
        ReadAhead reader([this, &listing](qsizetype i) { return m_readEntry(listing.pathOf(i)); }, names.size(),
                         readerThreads());
        for (qsizetype i = 0; i < names.size(); ++i) {
            if (lines.size() >= kLinesPerWrite || !reader.isReady(i))
                flush();
            if (stopped(id)) {
                flush();
                return;
            }
            const EntryReading reading = reader.take(i);
            lines.append(logLine(QStringLiteral("Fase 3 - Ciclo For (iterazione n.") + QString::number(i) + QLatin1Char(')')));
            lines.append(logLine(QStringLiteral("Fase 3 - convertiFatturaInStringa")));
            lines += reading.conversion.logLines;
            const InvoiceFields &fields = reading.fields;
            bool failed = reading.conversion.outcome != InvoiceConversion::Outcome::Invoice;
            if (!failed) {
                lines.append(logLine(QStringLiteral("Fase 3 - ricerca venditori")));
                failed = !fields.fornitore;
            }
            if (!failed) {
                lines.append(logLine(QStringLiteral("Fase 3 - ricerca numeri fattura")));
                lines.append(logLine(QStringLiteral("Fase 3 - ricerca date fattura")));
                lines.append(logLine(QStringLiteral("Fase 3 - ricerca clienti")));
                failed = !fields.cliente;
            }
            if (failed) {
                lines.append(logLine(QStringLiteral("Fase 3 - convertiFatturaInStringa - ECCEZIONE RILEVATA")));
                flush();
                fail(id, ImportReport::Failure::BadEntry, reading.conversion.error, listing.nameOf(i));
                return;
            }
            rows.append(packedValues(fields));
        }
        flush();
    }
    setProgress(id, 60);

    // Phases 4 and 5 replace the rows in one transaction: until it commits, readers see the
    // old rows, and whatever goes wrong before leaves them as they were.
    m_log({logLine(QStringLiteral("Fase 4 - svuotamento tabella"))});
    SqliteDatabase database(kArchiveFile);
    auto emptyTable = [&] {
        database.setBusyTimeout(kBusyTimeoutMilliseconds);
        // Without write-ahead logging the rows are still replaced at once; only readers may
        // find the file busy while the commit runs.
        database.useWriteAheadLog();
        if (database.execute(QStringLiteral("DELETE FROM fatture;")))
            return true;
        const QString error = database.errorString();
        m_log({logLine(QStringLiteral("Impossibile eliminare la tabella SQL"))});
        database.rollback();
        fail(id, ImportReport::Failure::DatabaseWrite, error);
        return false;
    };
    if (database.connect() && !emptyTable())
        return;
    setProgress(id, 80);

    m_log({logLine(QStringLiteral("Fase 5 - inserimento valori nel database"))});
    if (!database.isConnected()) {
        if (!database.connect()) {
            const QString error = database.errorString();
            m_log({logLine(QStringLiteral("The database couldn't be opened. Error: ") + LogText::escaped(error))});
            fail(id, ImportReport::Failure::DatabaseUnavailable, error);
            return;
        }
        if (!emptyTable())
            return;
    }
    QStringList lines{logLine(QStringLiteral("Database connesso regolarmente"))};
    auto failWrite = [&](const QString &error) {
        lines.append(logLine(QStringLiteral("Impossibile inserire i dati SQL")));
        m_log(lines);
        database.rollback();
        fail(id, ImportReport::Failure::DatabaseWrite, error);
    };
    // One statement for every row, prepared once; the values are bound, never part of it.
    const std::unique_ptr<SqliteStatement> insert
        = database.prepare(QStringLiteral("INSERT INTO fatture VALUES (?, ?, ?, ?, ?, ?, ?);"));
    if (!insert) {
        failWrite(database.errorString());
        return;
    }
    for (qsizetype i = 0; i < rows.size(); ++i) {
        if (stopped(id)) {
            m_log(lines);
            return;
        }
        if (!insert->bind(1, i) || !insert->bind(2, listing.nameOf(i).toUtf8())
            || !insert->bind(3, listing.pathOf(i).toUtf8()) || !bindPackedValues(*insert, 4, rows.at(i))
            || !insert->run()) {
            failWrite(database.errorString());
            return;
        }
        lines.append(logLine(QStringLiteral("inserita fattura n° ") + QString::number(i)));
        if (lines.size() >= kLinesPerWrite) {
            m_log(lines);
            lines.clear();
        }
    }
    if (!database.commit()) {
        failWrite(database.errorString());
        return;
    }
    if (!lines.isEmpty())
        m_log(lines);

    ImportReport success;
    success.progressValue = 100;
    success.fattureImportate = names.size();
    publish(id, success);
}
