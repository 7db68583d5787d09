#pragma once
// Test support: the names of the messages a demo server wrote, in order,
// and their layouts read back.

#include "Apps/DemoServers/DemoMsgWriter.h"
#include "Services/Msg/MsgAlloc.h"
#include "Services/Msg/MsgPack.h"

#include <gtest/gtest.h>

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
