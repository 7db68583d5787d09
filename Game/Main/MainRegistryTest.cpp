#include "Game/Main/MainRegistry.h"

#include "Core/Common/Prop.h"
#include "Services/Msg/MsgChannel.h"

#include <gtest/gtest.h>

#include <set>

namespace {

// Every id of one direction of channel 0 that some module registered, in
// the full form and in the compact form.
template <class TEntry, class TCmdsEntry>
std::set<uint32_t> MainRegistryIdsOf(const TFArray<TEntry>& table, const TFArray<TCmdsEntry>& cmdsTable) {
    std::set<uint32_t> ids;
    for (unsigned id = 0; id < table.Count(); ++id) {
        if (table[id].defArray)
            ids.insert(id);
    }
    for (unsigned id = 0; id < cmdsTable.Count(); ++id) {
        if (cmdsTable[id].count)
            ids.insert(id);
    }
    return ids;
}

TEST(MainRegistryTest, TheTableClaimsEachSlotAndEachIdOfADirectionOnce) {
    EXPECT_EQ(MainRegistryCheck(MainRegistryRows()), "");
}

// A slot, or an id of one direction, claimed twice is reported with both
// modules; one number sent by one module and received by another is not.
TEST(MainRegistryTest, TheCheckReportsASecondClaim) {
    const uint16_t ids78[] = {78};
    const uint16_t ids120[] = {120, 121};
    const uint16_t ids121[] = {121};
    const uint16_t twice[] = {121, 121};
    const struct {
        const char* name;
        std::vector<MainRegistryRow> rows;
        std::string report;
    } cases[] = {
        {"one number in both directions",
         {{"Conversation", 20, ids78, {}}, {"Instance", 30, {}, ids78}},
         ""},
        {"a slot twice", {{"Emote", 23, {}, {}}, {"Hint", 23, {}, {}}}, "slot 23 of Emote and Hint"},
        {"a send id twice", {{"Guild", 28, ids120, {}}, {"Tournament", 54, ids121, {}}}, "send id 121 of Guild and Tournament"},
        {"a receive id twice", {{"Gadget", 26, {}, ids120}, {"Pvp", 43, {}, ids121}}, "receive id 121 of Gadget and Pvp"},
        {"an id twice in one row", {{"Loot", 32, {}, twice}}, "receive id 121 of Loot and Loot"},
        {"process-wide objects have no slot",
         {{"Movement", MAIN_REGISTRY_NO_SLOT, {}, {}}, {"Preload", MAIN_REGISTRY_NO_SLOT, {}, {}}},
         ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(MainRegistryCheck(c.rows), c.report);
    }
}

// After the static initialisers the program's registrations are the
// table's: the slots with a procedure and the ids of both directions.
TEST(MainRegistryTest, TheProgramRegistersWhatTheTableSays) {
    std::set<uint32_t> slots;
    std::set<uint32_t> sends;
    std::set<uint32_t> recvs;
    for (const MainRegistryRow& row : MainRegistryRows()) {
        if (row.slot != MAIN_REGISTRY_NO_SLOT)
            slots.insert(static_cast<uint32_t>(row.slot));
        sends.insert(row.send.begin(), row.send.end());
        recvs.insert(row.recv.begin(), row.recv.end());
    }
    std::set<uint32_t> registeredSlots;
    for (unsigned slot = 0; slot < PROP_SLOTS; ++slot) {
        if (PropGetCreateProc(slot) || PropGetDestroyProc(slot))
            registeredSlots.insert(slot);
    }
    EXPECT_EQ(registeredSlots, slots);

    uint32_t largest = 0;
    Msg::IMsgChannel* channel = Msg::MsgChannelAcquire(0, Msg::MSG_SIDE_CLIENT, &largest);
    ASSERT_NE(channel, nullptr);
    EXPECT_EQ(MainRegistryIdsOf(channel->SendTable(), channel->SendCmdsTable()), sends);
    EXPECT_EQ(MainRegistryIdsOf(channel->RecvTable(), channel->RecvCmdsTable()), recvs);
    Msg::MsgChannelRelease(channel);
}

}  // namespace
