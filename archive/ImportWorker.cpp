#include "archive/ImportWorker.h"

#include "archive/ReadAhead.h"
#include "browser/InvoiceDecoder.h"
#include "platform/SqliteDatabase.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <filesystem>
#include <system_error>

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

QString quoted(const QString &text)
{
    return QString(text).replace(QLatin1Char('\''), QStringLiteral("''"));
}

struct Entry {
    QString path;
    QString name;
};

struct Listing {
    bool ok = false;
    QString error;
    QList<Entry> entries;
};

// Everything directly in the folder, files and subfolders alike, in one pass and in the order
// of the names (letter case aside), the way the user sees the folder. Nothing is filtered out
// here: whatever is no readable regular file fails later, at its turn, naming itself.
Listing listFolder(const QString &folderText)
{
    Listing listing;
    if (folderText.isEmpty())
        return listing;
    const QDir folder(folderText);
    const std::filesystem::path native(QFile::encodeName(folder.absolutePath()).toStdString());
    std::error_code error;
    if (!std::filesystem::is_directory(native, error))
        return listing;
    std::filesystem::directory_iterator it(native, error);
    for (; !error && it != std::filesystem::directory_iterator(); it.increment(error)) {
        const QString name = QFile::decodeName(QByteArray::fromStdString(it->path().filename().native()));
        listing.entries.append({QDir::toNativeSeparators(folder.absoluteFilePath(name)), name});
    }
    if (error) {
        listing.error = QString::fromLocal8Bit(error.message());
        return listing;
    }
    std::stable_sort(listing.entries.begin(), listing.entries.end(), [](const Entry &a, const Entry &b) {
        const int order = a.name.compare(b.name, Qt::CaseInsensitive);
        return order != 0 ? order < 0 : a.name < b.name;
    });
    listing.ok = true;
    return listing;
}

// Beyond four readers the one thread that logs and keeps the rows in order is the limit, and
// more readers only crowd the memory allocator.
int readerThreads()
{
    return static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, 4u));
}

struct Row {
    QString fornitore;
    QString numeroFattura;
    QString dataFattura;
    QString cliente;
};

} // namespace

ImportWorker::ImportWorker(LogSink log)
    : m_log(std::move(log))
{
}

ImportWorker::~ImportWorker()
{
    m_stop = true;
    if (m_thread.joinable())
        m_thread.join();
}

void ImportWorker::start(const QString &directoryDiLavoroThread)
{
    if (m_running)
        return;
    if (m_thread.joinable())
        m_thread.join();
    publish(ImportReport());
    m_stop = false;
    m_running = true;
    m_thread = std::thread([this, directoryDiLavoroThread] {
        thread_importaFatture_Run(directoryDiLavoroThread);
        m_running = false;
    });
}

ImportReport ImportWorker::report() const
{
    std::lock_guard<std::mutex> lock(m_reportMutex);
    return m_report;
}

void ImportWorker::setProgress(double value)
{
    std::lock_guard<std::mutex> lock(m_reportMutex);
    m_report.progressValue = value;
}

void ImportWorker::publish(const ImportReport &report)
{
    std::lock_guard<std::mutex> lock(m_reportMutex);
    m_report = report;
}

void ImportWorker::fail(ImportReport::Failure failure, const QString &detail, const QString &entry)
{
    std::lock_guard<std::mutex> lock(m_reportMutex);
    m_report.tuttoImportatoCorrettamente = false;
    m_report.failure = failure;
    m_report.dettaglio = detail;
    m_report.fileSbagliato = entry;
}

void ImportWorker::thread_importaFatture_Run(const QString &directoryDiLavoroThread)
{
    publish(ImportReport());

    // Phases 1 and 2: the entries' paths and names, from a single listing so that they
    // cannot disagree. A folder that is missing or cannot be listed fails the import: taken as
    // empty, it would empty the archive.
    m_log({logLine(QStringLiteral("Fase 1 - ottengo i percorsi dei files"))});
    const Listing listing = listFolder(directoryDiLavoroThread);
    if (!listing.ok) {
        fail(ImportReport::Failure::MissingFolder, directoryDiLavoroThread);
        return;
    }
    QStringList paths;
    QStringList names;
    for (const Entry &entry : listing.entries) {
        if (InvoiceDecoder::isTimeStampReceipt(entry.name))
            continue;
        paths.append(entry.path);
        names.append(entry.name);
    }
    setProgress(20);
    m_log({logLine(QStringLiteral("Fase 2 - ottengo i nomi dei files"))});
    setProgress(40);

    // Phase 3: every entry read as an invoice. The files are read side by side, yet taken and
    // logged one by one in the folder's order, and the first failure ends the import there.
    m_log({logLine(QStringLiteral("Fase 3 - ottengo i dati fattura"))});
    QList<Row> rows;
    rows.reserve(paths.size());
    {
        QStringList lines;
        auto flush = [&] {
            if (!lines.isEmpty())
                m_log(lines);
            lines.clear();
        };
        ReadAhead reader(paths, readerThreads());
        for (qsizetype i = 0; i < paths.size(); ++i) {
            if (lines.size() >= kLinesPerWrite || !reader.isReady(i))
                flush();
            if (m_stop) {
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
                fail(ImportReport::Failure::BadEntry, reading.conversion.error, names.at(i));
                return;
            }
            rows.append({*fields.fornitore, fields.numeroFattura, fields.dataFattura, *fields.cliente});
        }
        flush();
    }
    setProgress(60);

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
        fail(ImportReport::Failure::DatabaseWrite, error);
        return false;
    };
    if (database.connect() && !emptyTable())
        return;
    setProgress(80);

    m_log({logLine(QStringLiteral("Fase 5 - inserimento valori nel database"))});
    if (!database.isConnected()) {
        if (!database.connect()) {
            const QString error = database.errorString();
            m_log({logLine(QStringLiteral("The database couldn't be opened. Error: ") + error)});
            fail(ImportReport::Failure::DatabaseUnavailable, error);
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
        fail(ImportReport::Failure::DatabaseWrite, error);
    };
    for (qsizetype i = 0; i < rows.size(); ++i) {
        if (m_stop) {
            m_log(lines);
            return;
        }
        const Row &row = rows.at(i);
        const QString statement = QStringLiteral("INSERT INTO fatture VALUES (") + QString::number(i) + QStringLiteral(",'")
            + quoted(names.at(i)) + QStringLiteral("','") + quoted(paths.at(i)) + QStringLiteral("','")
            + quoted(row.fornitore) + QStringLiteral("','") + quoted(row.numeroFattura) + QStringLiteral("','")
            + quoted(row.dataFattura) + QStringLiteral("','") + quoted(row.cliente) + QStringLiteral("');");
        if (!database.execute(statement)) {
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
    success.fattureImportate = paths.size();
    publish(success);
}
