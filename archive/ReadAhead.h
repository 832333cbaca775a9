#pragma once

#include "archive/EntryReading.h"

#include <QtGlobal>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

// Reads a numbered list of entries on several threads, a bounded number ahead of the one who takes
// them, and hands the readings out strictly in the list's order. Memory stays that of a few
// dozen readings however long the list is. Dropping the object stops the readers and waits.
class ReadAhead
{
public:
    // readEntry reads entry i (0 to count - 1); the readers call it side by side.
    ReadAhead(std::function<EntryReading(qsizetype)> readEntry, qsizetype count, int threads);
    ~ReadAhead();
    ReadAhead(const ReadAhead &) = delete;
    ReadAhead &operator=(const ReadAhead &) = delete;

    // The reading of entry `index`, waiting for it when needed. Indexes must be taken in
    // order, each once.
    EntryReading take(qsizetype index);
    // Whether take(index) would return at once.
    bool isReady(qsizetype index);

private:
    struct Slot {
        qsizetype index = -1;
        std::optional<EntryReading> reading;
    };

    void readLoop();

    const std::function<EntryReading(qsizetype)> m_readEntry;
    const qsizetype m_count;
    const qsizetype m_window;
    std::mutex m_mutex;
    std::condition_variable m_filled; // a reading has come in: the taker looks
    std::condition_variable m_freed;  // a slot is free again, or the readers are to stop
    std::vector<Slot> m_slots;
    qsizetype m_next = 0;     // the next index a reader takes
    qsizetype m_consumed = 0; // indexes below this have been taken
    bool m_stop = false;
    std::vector<std::thread> m_threads;
};
