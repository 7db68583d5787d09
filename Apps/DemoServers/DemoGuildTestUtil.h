#pragma once
// The guild tests' world (the demo account leads the guild, Brannoc is
// its officer), their requests as the client packs them, unpacked with
// the server's definitions and read, and the names of the messages
// answered.

#include "Apps/DemoServers/DemoFuzzRecord.h"
#include "Apps/DemoServers/DemoGuild.h"
#include "Apps/DemoServers/DemoGuildMsg.h"
#include "Apps/DemoServers/DemoMsgTestUtil.h"
#include "Apps/DemoServers/DemoWorld.h"
#include "Core/Basics/GuidText.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

inline const auto kDemoGuildNow = std::chrono::system_clock::time_point() + std::chrono::hours(24 * 365 * 30);
inline constexpr char kDemoGuildOwnId[] = "00000001-0000-0000-0000-000000000000";
inline constexpr char kDemoGuildBrannocId[] = "00000002-0000-0000-0000-000000000000";

// The demo account leads the guild, Brannoc is its officer; a third
// account is in none.
inline std::string DemoGuildWorldText(const std::string& guildLines =
                                   "guild = leader\n"
                                   "guild-member = brannoc@example.com officer\n") {
    return std::string("[account demo@example.com]\nuser-id = ") + kDemoGuildOwnId +
           "\nsalt = 00\nverifier = 02\nfriend = brannoc@example.com\n" + guildLines +
           "character = Alda\n"
           "[account brannoc@example.com]\nuser-id = " +
           kDemoGuildBrannocId +
           "\nportal-name = Brannoc.4821\nscripted = yes\ncharacter = Brannoc\n"
           "[account away@example.com]\nuser-id = 11111111-2222-3333-4444-555555555555\nsalt = 00\n"
           "verifier = 02\ncharacter = Sleeper\n";
}

inline DemoWorld DemoGuildWorld() {
    DemoWorld world;
    std::string error;
    EXPECT_TRUE(DemoWorldParse(DemoGuildWorldText(), &world, &error)) << error;
    return world;
}

inline Guid DemoGuildId(const char* text) {
    Guid id{};
    GuidFromStr(text, &id);
    return id;
}

// The wire bytes after the id, unpacked with the server's definition.
inline bool DemoGuildUnpack(const CDemoMsgWriter& wire, CDemoFuzzRecord* record) {
    const std::vector<uint8_t>& bytes = wire.Bytes();
    const uint16_t msgId = uint16_t(bytes[0] | bytes[1] << 8);
    const uint8_t* at = bytes.data() + 2;
    return DemoGuildClientDef(msgId) &&
           record->Read(DemoGuildClientDef(msgId), msgId, &at, bytes.data() + bytes.size());
}

inline DemoGuildRequest DemoGuildDecoded(const CDemoMsgWriter& wire) {
    DemoGuildPrepareTables();
    CDemoFuzzRecord record;
    DemoGuildRequest request;
    EXPECT_TRUE(DemoGuildUnpack(wire, &record));
    const uint16_t msgId = uint16_t(wire.Bytes()[0] | wire.Bytes()[1] << 8);
    EXPECT_TRUE(DemoGuildDecode(msgId, record.Data(), &request));
    return request;
}
