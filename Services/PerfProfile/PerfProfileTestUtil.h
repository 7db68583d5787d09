#pragma once
// Test support: the hitch recorder enabled for the life of the object, and
// the kinds and values of the events it kept.

#include "Services/PerfProfile/PerfProfile.h"

#include <utility>
#include <vector>

class CPpTestRecording {
public:
    explicit CPpTestRecording(uint32_t records = 64) { m_enabled = PpProfileEnable(records, 1, u"", 0, 0); }
    ~CPpTestRecording() { PpProfileDisable(); }
    CPpTestRecording(const CPpTestRecording&) = delete;
    CPpTestRecording& operator=(const CPpTestRecording&) = delete;

    bool Enabled() const { return m_enabled; }
    // Kind and value of each event posted so far, oldest first (the ring
    // must not have wrapped).
    std::vector<std::pair<uint32_t, uint32_t>> Events() const {
        std::vector<std::pair<uint32_t, uint32_t>> events;
        PpEvent event;
        for (uint32_t i = 0; i < PpProfileEventWriteIndex() && PpProfileGetEvent(i, &event); ++i)
            events.emplace_back(event.kind, event.value);
        return events;
    }

private:
    bool m_enabled = false;
};
