#pragma once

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

    explicit ImportWorker(LogSink log);
    // An import still running is stopped without touching the archive, and waited for.
    ~ImportWorker();
    ImportWorker(const ImportWorker &) = delete;
    ImportWorker &operator=(const ImportWorker &) = delete;

    // Starts importing the folder (a native path as the user gave it). The report is reset
    // before this returns, so a reader never sees the previous run's outcome. Nothing happens
    // while an import runs.
    void start(const QString &directoryDiLavoroThread);
    bool isRunning() const { return m_running.load(); }
    // Ends a running import where it stands, leaving the archive as it was, and waits for it.
    // Nothing is reported.
    void stop();

    ImportReport report() const;

    // The whole import, on the calling thread: what start() runs.
    void thread_importaFatture_Run(const QString &directoryDiLavoroThread);

private:
    void setProgress(double value);
    void publish(const ImportReport &report);
    void fail(ImportReport::Failure failure, const QString &detail, const QString &entry = QString());

    LogSink m_log;
    mutable std::mutex m_reportMutex;
    ImportReport m_report;
    std::atomic<bool> m_running{false};
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};
