#pragma once
// What the demo servers hand out for one use: each entry is good for
// DEMO_ONE_USE_LIFE_SECONDS, used up by the first taker it matches, and
// the oldest go first beyond DEMO_ONE_USE_KEPT. Any thread.

#include <chrono>
#include <deque>
#include <mutex>

enum : unsigned {
    DEMO_ONE_USE_LIFE_SECONDS = 300,
    DEMO_ONE_USE_KEPT = 1024,
};

template <class TEntry>
class TDemoOneUse {
public:
    void Add(const TEntry& entry) {
        std::lock_guard<std::mutex> hold(m_lock);
        if (m_kept.size() >= DEMO_ONE_USE_KEPT)
            m_kept.pop_front();
        m_kept.push_back(Kept{entry, std::chrono::steady_clock::now()});
    }
    // The first good entry that match (a predicate of the entry) accepts,
    // into *taken and used up; false when there is none.
    template <class FMatch>
    bool Take(FMatch match, TEntry* taken) {
        const auto now = std::chrono::steady_clock::now();
        std::lock_guard<std::mutex> hold(m_lock);
        while (!m_kept.empty() && now - m_kept.front().made > std::chrono::seconds(DEMO_ONE_USE_LIFE_SECONDS))
            m_kept.pop_front();
        for (auto kept = m_kept.begin(); kept != m_kept.end(); ++kept) {
            if (match(kept->entry)) {
                *taken = kept->entry;
                m_kept.erase(kept);
                return true;
            }
        }
        return false;
    }

private:
    struct Kept {
        TEntry entry;
        std::chrono::steady_clock::time_point made;
    };

    std::mutex m_lock;
    std::deque<Kept> m_kept;
};
