/*
 * Reader threads each claim the next unclaimed index under one mutex, read it outside the lock,
 * and park the reading in a ring of slots chosen by index modulo the window. The taker waits on
 * m_filled for its slot, empties it and raises m_consumed, which wakes the readers blocked on
 * m_freed. Destruction sets the stop flag, wakes every reader and joins them.
 */
#include "archive/ReadAhead.h"

#include <algorithm>
#include <exception>

namespace {

// Enough readings in hand to keep every reader busy while the taker writes its log lines.
constexpr qsizetype kReadingsPerThread = 16;

} // namespace

ReadAhead::ReadAhead(std::function<EntryReading(qsizetype)> readEntry, qsizetype count, int threads)
    : m_readEntry(std::move(readEntry))
    , m_count(count)
    , m_window(std::max(1, threads) * kReadingsPerThread)
    , m_slots(static_cast<std::size_t>(m_window))
{
    // No more readers than entries, so a count of 0 starts no thread.
    const qsizetype readers = std::min<qsizetype>(std::max(1, threads), m_count);
    for (qsizetype i = 0; i < readers; ++i)
        m_threads.emplace_back([this] { readLoop(); });
}

ReadAhead::~ReadAhead()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stop = true;
    }
    // A reader busy in readEntry finishes and stores that entry before it sees m_stop on its next
    // turn.
    m_freed.notify_all();
    for (std::thread &thread : m_threads)
        thread.join();
}

EntryReading ReadAhead::take(qsizetype index)
{
    Slot &slot = m_slots[static_cast<std::size_t>(index % m_window)];
    std::unique_lock<std::mutex> lock(m_mutex);
    m_filled.wait(lock, [&] { return slot.index == index && slot.reading.has_value(); });
    EntryReading reading = std::move(*slot.reading);
    slot.reading.reset();
    slot.index = -1;
    // Taking index i frees i + window for the readers.
    m_consumed = index + 1;
    lock.unlock();
    m_freed.notify_one();
    return reading;
}

bool ReadAhead::isReady(qsizetype index)
{
    const Slot &slot = m_slots[static_cast<std::size_t>(index % m_window)];
    std::lock_guard<std::mutex> lock(m_mutex);
    return slot.index == index && slot.reading.has_value();
}

void ReadAhead::readLoop()
{
    for (;;) {
        qsizetype index = 0;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            // A slot is free again once the reading a whole window before it has been taken.
            m_freed.wait(lock, [&] { return m_stop || m_next >= m_count || m_next < m_consumed + m_window; });
            if (m_stop || m_next >= m_count)
                return;
            index = m_next++;
        }
        EntryReading reading;
        try {
            reading = m_readEntry(index);
        } catch (const std::exception &error) {
            // Memory running out on a huge file fails that entry, not the whole program.
            reading.conversion.outcome = InvoiceConversion::Outcome::Unreadable;
            reading.conversion.error = QString::fromLocal8Bit(error.what());
        }
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            Slot &slot = m_slots[static_cast<std::size_t>(index % m_window)];
            slot.index = index;
            slot.reading = std::move(reading);
        }
        // Only the taker waits on m_filled, so one wake-up is enough.
        m_filled.notify_one();
    }
}
