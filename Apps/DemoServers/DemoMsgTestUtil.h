#pragma once
// Test support: the names of the messages a demo server wrote, in order,
// their layouts read back, and a server's timed messages stepped through.

#include "Apps/DemoServers/DemoMsgWriter.h"
#include "Services/Msg/MsgAlloc.h"
#include "Services/Msg/MsgPack.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

inline std::vector<std::string> DemoMsgNames(const DemoMsgOuts& messages) {
    std::vector<std::string> names;
    for (const DemoMsgOut& message : messages)
        names.push_back(message.name);
    return names;
}

// Each message reads whole by the layout that layoutOf gives its id,
// nothing left over.
inline void DemoMsgExpectLayouts(const DemoMsgOuts& messages, MsgFieldDef* (*layoutOf)(uint16_t msgId)) {
    for (const DemoMsgOut& out : messages) {
        SCOPED_TRACE(out.name);
        const std::vector<uint8_t>& wire = out.message.Bytes();
        ASSERT_GE(wire.size(), 2u);
        uint16_t msgId = 0;
        std::memcpy(&msgId, wire.data(), sizeof(msgId));
        MsgFieldDef* def = layoutOf(msgId);
        ASSERT_NE(def, nullptr);
        MsgDefPrepare(def);
        std::vector<uint64_t> record(def[0].defSize / 8 + 1);
        CMsgUnpackAllocator allocator;
        const uint8_t* at = wire.data();
        bool bad = false;
        EXPECT_NE(Msg::MsgUnpack(def, &at, wire.data() + wire.size(), record.data(), &allocator, &bad), nullptr);
        EXPECT_FALSE(bad);
        EXPECT_EQ(at, wire.data() + wire.size());
    }
}

// One step of a timeline: so many milliseconds after its start, the wait
// the server asks for and the names of the messages then due.
struct DemoTimelineStep {
    int afterMs;
    int wait;
    std::vector<std::string> names;
};

// Steps a server with timed messages (GetWaitMilliseconds, TakeDue) through
// the timeline; each batch that falls due also goes to check.
template <typename TServer, typename FCheck>
void DemoExpectTimeline(TServer& server, std::chrono::steady_clock::time_point start,
                        const std::vector<DemoTimelineStep>& timeline, FCheck check) {
    for (const DemoTimelineStep& step : timeline) {
        SCOPED_TRACE(step.afterMs);
        const auto now = start + std::chrono::milliseconds(step.afterMs);
        EXPECT_EQ(server.GetWaitMilliseconds(now), step.wait);
        const DemoMsgOuts due = server.TakeDue(now);
        EXPECT_EQ(DemoMsgNames(due), step.names);
        check(due);
    }
}
