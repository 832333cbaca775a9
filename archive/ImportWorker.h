#pragma once

#include "archive/EntryReading.h"
#include "archive/ImportReport.h"

#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <mutex>
#include <thread>

// The import of the working folder into the archive "dbFatture.sqlite" (in the current
// folder), on a thread of its own. It touches no widget: the user-interface thread learns
// everything from report(), which it may read at any moment. The table's rows are replaced
// in one transaction, so the archive holds either the old rows or all the new ones.
class ImportWorker
{
public:
    // Writes log entries, several at a time, in order. Called on the import's thread.
    using LogSink = std::function<void(const QStringList &entries)>;

    // Reads one entry, given its path. Called on the readers' threads, side by side.
    using EntryReader = std::function<EntryReading(const QString &path)>;

    explicit ImportWorker(LogSink log);
    // An import still running is stopped without touching the archive, and waited for.
    ~ImportWorker();
    ImportWorker(const ImportWorker &) = delete;
    ImportWorker &operator=(const ImportWorker &) = delete;

    // Starts importing the folder (a native path as the user gave it). The report is reset
    // before this returns, so a reader never sees the previous run's outcome. A run still
    // going, or still winding down after it reported its end (readers finishing a large
    // file), is told to stop; the new run waits for it on its own thread, so this returns at
    // once and always starts a new import.
    void start(const QString &directoryDiLavoroThread);
    // Whether any run, the last one or one still winding down, has yet to end.
    bool isRunning() const { return m_runningThreads.load() > 0; }
    // Ends every run where it stands, leaving the archive as it was, and waits for them.
    // Nothing is reported.
    void stop();

    ImportReport report() const;

    // How entries are read, EntryReading::read unless a test holds some back. Only while no
    // import runs.
    void setEntryReader(EntryReader read) { m_readEntry = std::move(read); }

    // The whole import, on the calling thread: what start() runs.
    void thread_importaFatture_Run(const QString &directoryDiLavoroThread);

private:
    // Each run has a number; only the newest may write the report, and an older one stops
    // at its next look.
    using RunId = quint64;

    RunId beginRun();
    void run(RunId id, const QString &directoryDiLavoroThread);
    bool stopped(RunId id) const { return m_stop.load() || m_currentRun.load() != id; }
    void setProgress(RunId id, double value);
    void publish(RunId id, const ImportReport &report);
    void fail(RunId id, ImportReport::Failure failure, const QString &detail, const QString &entry = QString());

    LogSink m_log;
    EntryReader m_readEntry = &EntryReading::read;
    mutable std::mutex m_reportMutex;
    ImportReport m_report;
    std::atomic<RunId> m_currentRun{0};
    std::atomic<int> m_runningThreads{0};
    std::atomic<bool> m_stop{false};
    // The newest run's thread; it holds the one before it, and joins it first.
    std::thread m_thread;
};
