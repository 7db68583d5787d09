#pragma once
// The skill and trait requests as the client writes them, unpacked as the
// demo game server unpacks them, and the server's answers read back with
// the client's own decoders.

#include "Apps/DemoServers/DemoFuzzRecord.h"
#include "Apps/DemoServers/DemoMsgWriter.h"
#include "Game/Char/Cli/ChCliMsg.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

// The request's record: the client's wire bytes unpacked by def (null when
// they do not unpack, a failure).
template <class T>
std::unique_ptr<CDemoFuzzRecord> DemoSkillsTraitsTestRecord(const T& request, MsgFieldDef* def) {
    std::vector<uint8_t> wire;
    EXPECT_TRUE(CharClient::ChCliMsgToWire(request, &wire));
    auto record = std::make_unique<CDemoFuzzRecord>();
    const uint8_t* at = wire.data() + sizeof(uint16_t);
    MsgDefPrepare(def);
    if (wire.size() < sizeof(uint16_t) || !record->Read(def, T::ID, &at, wire.data() + wire.size())) {
        ADD_FAILURE() << "the request does not unpack";
        return nullptr;
    }
    return record;
}

// The answer as the client reads it; false (a failure) when it does not
// read as T.
template <class T>
bool DemoSkillsTraitsTestRead(const DemoMsgOut& answer, T* msg) {
    const std::vector<uint8_t>& wire = answer.message.Bytes();
    const bool read = CharClient::ChCliMsgFromWire(wire.data(), unsigned(wire.size()), msg);
    EXPECT_TRUE(read) << answer.name;
    return read;
}
