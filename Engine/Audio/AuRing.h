#pragma once
// A fixed ring of N entries between one writer thread and one reader thread,
// without a lock. One entry always stays free, so at most N - 1 wait. Each
// index is moved by one side only: the writer fills the entry and then
// publishes its index with release order; the reader copies the entry out
// and then frees it the same way. Each side reads the other's index with
// acquire order, so an entry is never read before it is filled nor filled
// again before it is copied out.

#include <atomic>
#include <cstdint>

template <class T, uint32_t N>
class TAudioRing {
    static_assert(N >= 2, "a ring keeps one entry free");

public:
    // Writer side. False (and nothing queued) when N - 1 entries wait.
    bool Push(const T& entry) {
        const uint32_t write = m_write.load(std::memory_order_relaxed);
        const uint32_t next = (write + 1) % N;
        if (next == m_read.load(std::memory_order_acquire))
            return false;
        m_entries[write] = entry;
        m_write.store(next, std::memory_order_release);
        return true;
    }
    bool IsFull() const {
        return (m_write.load(std::memory_order_relaxed) + 1) % N == m_read.load(std::memory_order_acquire);
    }

    // Reader side. False when nothing waits.
    bool Pop(T* entry) {
        const uint32_t read = m_read.load(std::memory_order_relaxed);
        if (read == m_write.load(std::memory_order_acquire))
            return false;
        *entry = m_entries[read];
        m_read.store((read + 1) % N, std::memory_order_release);
        return true;
    }
    // Drops every waiting entry: the reader's call, or the writer's while
    // the reader is kept out.
    void Drain() {
        m_read.store(m_write.load(std::memory_order_acquire), std::memory_order_release);
    }

private:
    T m_entries[N] = {};
    std::atomic<uint32_t> m_write{0};
    std::atomic<uint32_t> m_read{0};
};
