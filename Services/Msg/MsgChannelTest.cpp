#include "Services/Msg/MsgChannel.h"

#include "Services/Msg/MsgCmds.h"
#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace {

using namespace Msg;

bool Handle(void*, void*) {
    return true;
}

bool HandleCmds(void*, void*) {
    return true;
}

// A definition {id, dword}.
struct SmallDef {
    explicit SmallDef(uint32_t id)
        : fields{MsgFieldMake(MP_MSGID, id), MsgFieldMake(MP_DWORD), MsgFieldMake(MP_END)} {}
    MsgFieldDef fields[3];
};

// A channel number of its own per test, unregistered afterwards.
class MsgChannelTest : public ::testing::Test {
protected:
    void TearDown() override { MsgChannelUnregister(m_channel, MSG_SIDE_CLIENT); }

    IMsgChannel* Acquire(uint32_t* largest = nullptr) {
        return MsgChannelAcquire(m_channel, MSG_SIDE_CLIENT, largest);
    }

    static uint32_t NextChannel() {
        static uint32_t s_next = 0x1000;  // bit 7 clear
        return s_next++;
    }

    const uint32_t m_channel = NextChannel();
};

TEST_F(MsgChannelTest, TablesGrowToTheLargestId) {
    SmallDef five(5), two(2);
    MsgFieldDef* send[] = {five.fields, two.fields};
    SmallDef recvDef(4);
    const MsgRecvDef recv[] = {{recvDef.fields, Handle}};
    MsgChannelRegister(m_channel, MSG_SIDE_CLIENT, 2, send, 1, recv);

    IMsgChannel* channel = Acquire();
    ASSERT_NE(channel, nullptr);
    EXPECT_EQ(channel->SendTable().Count(), 6u);
    for (uint32_t id : {0u, 1u, 3u, 4u, 6u})
        EXPECT_EQ(MsgChannelFindSend(channel, id), nullptr) << id;
    ASSERT_NE(MsgChannelFindSend(channel, 5), nullptr);
    EXPECT_EQ(MsgChannelFindSend(channel, 5)->defArray, five.fields);
    // Sizes are written into record 0.
    EXPECT_EQ(five.fields[0].defSize, 6u);
    EXPECT_EQ(five.fields[0].maxSize, 6u);

    const MsgRecvEntry* entry = MsgChannelFindRecv(channel, 4);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->dispatchType, uint32_t(MSG_DISPATCH_BY_REF));
    EXPECT_EQ(entry->dispatch, &Handle);
    EXPECT_EQ(MsgChannelFindRecv(channel, 5), nullptr);
    MsgChannelRelease(channel);
}

TEST_F(MsgChannelTest, EachVariantSetsItsDispatchType) {
    SmallDef a(1), b(2), c(3), d(4);
    const MsgRecvDef byRef[] = {{a.fields, Handle}};
    const MsgRecvDef byValue[] = {{b.fields, Handle}};
    const MsgRecvDef recvByRef[] = {{c.fields, Handle}};
    const MsgRecvDef recvByValue[] = {{d.fields, Handle}};
    MsgChannelRegister(m_channel, MSG_SIDE_CLIENT, 0, nullptr, 1, byRef);
    MsgChannelRegisterByValue(m_channel, MSG_SIDE_CLIENT, 0, nullptr, 1, byValue);
    MsgChannelRegisterRecv(m_channel, MSG_SIDE_CLIENT, 1, recvByRef);
    MsgChannelRegisterRecvByValue(m_channel, MSG_SIDE_CLIENT, 1, recvByValue);
    IMsgChannel* channel = Acquire();
    ASSERT_NE(channel, nullptr);
    const uint32_t expected[] = {MSG_DISPATCH_BY_REF, MSG_DISPATCH_BY_VALUE, MSG_DISPATCH_BY_REF,
                                 MSG_DISPATCH_BY_VALUE};
    for (uint32_t id = 1; id <= 4; ++id) {
        ASSERT_NE(MsgChannelFindRecv(channel, id), nullptr);
        EXPECT_EQ(MsgChannelFindRecv(channel, id)->dispatchType, expected[id - 1]) << id;
    }
    MsgChannelRelease(channel);
}

TEST_F(MsgChannelTest, SecondRegistrationOfAnIdIsRefused) {
    SmallDef first(3), again(3), later(3);
    MsgFieldDef* twice[] = {first.fields, again.fields};
    MsgFieldDef* once[] = {later.fields};
    CAssertCatcher catcher;
    MsgChannelRegisterSend(m_channel, MSG_SIDE_CLIENT, 2, twice);
    EXPECT_EQ(catcher.Count(), 1u);
    MsgChannelRegisterSend(m_channel, MSG_SIDE_CLIENT, 1, once);
    EXPECT_EQ(catcher.Count(), 2u);
    EXPECT_TRUE(catcher.Saw("!target->defArray"));
    IMsgChannel* channel = Acquire();
    EXPECT_EQ(MsgChannelFindSend(channel, 3)->defArray, first.fields);
    MsgChannelRelease(channel);
}

TEST_F(MsgChannelTest, BrokenReceiveEntriesAreRefused) {
    // A size figure above the buffer limit.
    MsgFieldDef huge[] = {MsgFieldMake(MP_MSGID, 1), MsgFieldMake(MP_BUFFER_FIXED, MSG_MAX_BUFFER_SIZE),
                          MsgFieldMake(MP_END)};
    MsgFieldDef noId[] = {MsgFieldMake(MP_DWORD), MsgFieldMake(MP_END)};
    SmallDef unhandled(2);
    const struct {
        MsgRecvDef recv;
        const char* text;
    } cases[] = {
        {{huge, Handle}, "maxSize <= MSG_MAX_BUFFER_SIZE"},
        {{noId, Handle}, "def && def[0].fieldType == MP_MSGID"},
        {{unhandled.fields, nullptr}, "ptr->dispatch"},
    };
    for (const auto& c : cases) {
        CAssertCatcher catcher;
        MsgChannelRegisterRecv(m_channel, MSG_SIDE_CLIENT, 1, &c.recv);
        EXPECT_TRUE(catcher.Saw(c.text)) << c.text;
    }
    IMsgChannel* channel = Acquire();
    ASSERT_NE(channel, nullptr);  // the last case created it
    EXPECT_EQ(MsgChannelFindRecv(channel, 1), nullptr);
    EXPECT_EQ(MsgChannelFindRecv(channel, 2), nullptr);
    MsgChannelRelease(channel);
}

TEST_F(MsgChannelTest, LargestReceiveSizeCoversWireAndRecords) {
    // 1,000 UTF-16 characters: 2,000 bytes on the wire, a figure of 1,000
    // plus the slot.
    MsgFieldDef text[] = {MsgFieldMake(MP_MSGID, 1), MsgFieldMake(MP_STRING, 1000), MsgFieldMake(MP_END)};
    const MsgRecvDef recv[] = {{text, Handle}};
    MsgChannelRegisterRecv(m_channel, MSG_SIDE_CLIENT, 1, recv);
    uint32_t largest = 0;
    IMsgChannel* channel = Acquire(&largest);
    EXPECT_EQ(text[0].maxSize, 2 + 1000 + sizeof(void*));
    EXPECT_EQ(largest, 2 + 2000u);
    EXPECT_EQ(channel->LargestRecvBytes(), largest);
    MsgChannelRelease(channel);

    // A larger compact receive record raises it.
    static const uint32_t s_cmds[] = {2, MSG_FIELD(MSG_FIELD_BYTES, 0, 3000)};
    const MsgCmdsRecvDef cmdsRecv[] = {{s_cmds, 2, HandleCmds}};
    MsgChannelRegisterCmds(m_channel, MSG_SIDE_CLIENT, 0, nullptr, 1, cmdsRecv);
    channel = Acquire(&largest);
    EXPECT_EQ(largest, 3004u);
    MsgChannelRelease(channel);
}

TEST_F(MsgChannelTest, NoRegistrationOnceAConnectionHoldsTheChannel) {
    SmallDef first(1), second(2);
    MsgFieldDef* send[] = {first.fields};
    MsgChannelRegisterSend(m_channel, MSG_SIDE_CLIENT, 1, send);
    IMsgChannel* channel = Acquire();
    MsgFieldDef* more[] = {second.fields};
    CAssertCatcher catcher;
    MsgChannelRegisterSend(m_channel, MSG_SIDE_CLIENT, 1, more);
    EXPECT_TRUE(catcher.Saw("entry->GetRefCount() == 1"));
    EXPECT_EQ(MsgChannelFindSend(channel, 2), nullptr);
    MsgChannelRelease(channel);
}

TEST_F(MsgChannelTest, UnregisteredChannelLivesWhileHeld) {
    SmallDef def(1);
    MsgFieldDef* send[] = {def.fields};
    MsgChannelRegisterSend(m_channel, MSG_SIDE_CLIENT, 1, send);
    IMsgChannel* channel = Acquire();
    ASSERT_NE(channel, nullptr);
    EXPECT_EQ(channel->GetRefCount(), 2u);
    MsgChannelUnregister(m_channel, MSG_SIDE_CLIENT);
    uint32_t largest = 7;
    EXPECT_EQ(Acquire(&largest), nullptr);
    EXPECT_EQ(largest, 0u);
    EXPECT_EQ(channel->GetRefCount(), 1u);
    EXPECT_EQ(MsgChannelFindSend(channel, 1)->defArray, def.fields);
    MsgChannelRelease(channel);
}

TEST_F(MsgChannelTest, SidesAreSeparateChannels) {
    SmallDef def(1);
    MsgFieldDef* send[] = {def.fields};
    MsgChannelRegisterSend(m_channel, MSG_SIDE_SERVER, 1, send);
    EXPECT_EQ(Acquire(), nullptr);
    IMsgChannel* server = MsgChannelAcquire(m_channel, MSG_SIDE_SERVER, nullptr);
    ASSERT_NE(server, nullptr);
    EXPECT_EQ(server->Side(), uint32_t(MSG_SIDE_SERVER));
    MsgChannelRelease(server);
    MsgChannelUnregister(m_channel, MSG_SIDE_SERVER);
}

TEST_F(MsgChannelTest, CompactFieldLimitsFollowSideAndChannel) {
    static const uint32_t s_send[] = {3, MSG_FIELD(MSG_FIELD_BYTES, 0, 600)};
    static const uint32_t s_recv[] = {4, MSG_FIELD(MSG_FIELD_BYTES, 0, 600)};
    const MsgCmdsSendDef send[] = {{s_send, 2}};
    const MsgCmdsRecvDef recv[] = {{s_recv, 2, HandleCmds}};
    {
        // The client sends small fields and receives large ones.
        CAssertCatcher catcher;
        MsgChannelRegisterCmds(m_channel, MSG_SIDE_CLIENT, 1, send, 1, recv);
        EXPECT_TRUE(catcher.Saw("cmdBytes >= 1 && cmdBytes <= maxFieldBytes"));
    }
    IMsgChannel* channel = Acquire();
    const MsgCmdsSendEntry* slot = MsgChannelFindSendCmds(channel, 3);
    ASSERT_NE(slot, nullptr);  // within the table, empty
    EXPECT_EQ(slot->count, 0u);
    EXPECT_EQ(MsgChannelFindSendCmds(channel, 4), nullptr);
    ASSERT_NE(MsgChannelFindRecvCmds(channel, 4), nullptr);
    EXPECT_EQ(MsgChannelFindRecvCmds(channel, 4)->dispatch, &HandleCmds);
    EXPECT_EQ(MsgChannelFindRecvCmds(channel, 3), nullptr);
    MsgChannelRelease(channel);

    // With bit 7 of the channel number both directions take large fields.
    const uint32_t wide = m_channel | 0x80;
    MsgChannelRegisterCmds(wide, MSG_SIDE_CLIENT, 1, send, 0, nullptr);
    IMsgChannel* wideChannel = MsgChannelAcquire(wide, MSG_SIDE_CLIENT, nullptr);
    ASSERT_NE(wideChannel, nullptr);
    EXPECT_EQ(MsgChannelFindSendCmds(wideChannel, 3)->count, 2u);
    MsgChannelRelease(wideChannel);
    MsgChannelUnregister(wide, MSG_SIDE_CLIENT);
}

TEST_F(MsgChannelTest, BrokenCompactEntriesAreRefused) {
    static const uint32_t s_odd[] = {1, MSG_FIELD(MSG_FIELD_UINT, 0, 3)};
    static const uint32_t s_large[] = {2, MSG_FIELD(MSG_FIELD_BYTES, 0, 4096),
                                       MSG_FIELD(MSG_FIELD_BYTES, 0, 4096),
                                       MSG_FIELD(MSG_FIELD_BYTES, 0, 4096)};
    static const uint32_t s_fine[] = {3, MSG_FIELD(MSG_FIELD_DWORD, 0, 0)};
    const struct {
        MsgCmdsRecvDef recv;
        const char* text;
    } cases[] = {
        {{s_odd, 2, HandleCmds}, "cmdBytes == 1 || cmdBytes == 2 || cmdBytes == 4 || cmdBytes == 8"},
        {{s_large, 4, HandleCmds}, "bytes <= MSG_MAX_BUFFER_SIZE"},
        {{s_fine, 2, nullptr}, "ptr->dispatch"},
        {{s_fine, 0, HandleCmds}, "count"},
    };
    for (const auto& c : cases) {
        CAssertCatcher catcher;
        MsgChannelRegisterCmds(m_channel, MSG_SIDE_CLIENT, 0, nullptr, 1, &c.recv);
        EXPECT_TRUE(catcher.Saw(c.text)) << c.text;
    }
    uint32_t largest = 1;
    IMsgChannel* channel = Acquire(&largest);
    ASSERT_NE(channel, nullptr);
    for (uint32_t id = 0; id < 4; ++id)
        EXPECT_EQ(MsgChannelFindRecvCmds(channel, id), nullptr) << id;
    EXPECT_EQ(largest, 0u);
    MsgChannelRelease(channel);

    const MsgCmdsRecvDef twice[] = {{s_fine, 2, HandleCmds}, {s_fine, 2, HandleCmds}};
    CAssertCatcher catcher;
    MsgChannelUnregister(m_channel, MSG_SIDE_CLIENT);
    MsgChannelRegisterCmds(m_channel, MSG_SIDE_CLIENT, 0, nullptr, 2, twice);
    EXPECT_TRUE(catcher.Saw("!target->count"));
}

TEST(MsgChannelExitTest, DestroyAllReleasesEveryChannel) {
    EXPECT_EXIT(
        {
            SmallDef def(1);
            MsgFieldDef* send[] = {def.fields};
            MsgChannelRegisterSend(900, MSG_SIDE_CLIENT, 1, send);
            IMsgChannel* held = MsgChannelAcquire(900, MSG_SIDE_CLIENT, nullptr);
            MsgChannelDestroyAll();
            const bool gone = !MsgChannelAcquire(900, MSG_SIDE_CLIENT, nullptr);
            const bool kept = held->GetRefCount() == 1;
            MsgChannelRelease(held);
            std::_Exit(gone && kept ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
