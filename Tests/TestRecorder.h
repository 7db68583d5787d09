#pragma once
// Records what callbacks on other threads report, and lets the test wait
// until a number of records has arrived (at most the test deadline).

#include "Tests/TestWait.h"

#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <vector>

template <class T>
class TTestRecorder {
public:
    void Add(T record) {
        std::lock_guard<std::mutex> hold(m_mutex);
        m_records.push_back(std::move(record));
        m_changed.notify_all();
    }
    // False when fewer than count records came before the deadline.
    bool Wait(size_t count) {
        std::unique_lock<std::mutex> hold(m_mutex);
        return m_changed.wait_for(hold, TEST_WAIT_LIMIT, [&] { return m_records.size() >= count; });
    }
    std::vector<T> Records() {
        std::lock_guard<std::mutex> hold(m_mutex);
        return m_records;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<T> m_records;
};
