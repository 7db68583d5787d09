/*
 * Checks the per-thread records, the id groups and the rate history through their public
 * functions. The first fixture supplies a context for the calling thread; the second replaces the
 * clock so that bucket times are exact. Group counters, totals and history outlive a single test,
 * so tests drain them, compare with an earlier reading or move the clock far ahead.
 */
#include "Services/Msg/MsgProp.h"

#include "Core/Common/Prop.h"
#include "Tests/AssertCatcher.h"
#include "Tests/TestPropContext.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

// A client context of the calling thread, with its message context.
class MsgPropTest : public CTestPropContext {
protected:
    // The pointer is only stored and compared, so a made-up address will do.
    static MsgConn* FakeConn(uintptr_t value) { return reinterpret_cast<MsgConn*>(value); }
};

TEST_F(MsgPropTest, ThreadsWithoutAContextHaveNone) {
    EXPECT_NE(MsgPropGetAllocator(), nullptr);
    EXPECT_NE(m_context->slots[PROP_SLOT_MSG], nullptr);
    std::thread([] {
        EXPECT_EQ(MsgPropGetAllocator(), nullptr);
        EXPECT_EQ(MsgPropGetSendTable(), nullptr);
        EXPECT_EQ(MsgPropGetRecvTable(), nullptr);
        MsgPerfCountSent(3, 10);  // counts nowhere, harmlessly
    }).join();
}

TEST_F(MsgPropTest, ServerConnectionSlot) {
    MsgPropSetConn(FakeConn(0x100));
    EXPECT_EQ(MsgPropGetConn(), FakeConn(0x100));
    {
        // The mismatched clear asserts; the catcher records the text, and the stored connection
        // must remain.
        CAssertCatcher catcher;
        MsgPropClearConn(FakeConn(0x200), 0);
        EXPECT_TRUE(catcher.Saw("prop->msgConns[playerId] == msgConn"));
        EXPECT_EQ(MsgPropGetConn(), FakeConn(0x100));
    }
    MsgPropClearConn(FakeConn(0x100), 0);
    // Reading an emptied entry asserts too, so the catcher has to exist before the call.
    CAssertCatcher catcher;
    EXPECT_EQ(MsgPropGetConn(), nullptr);
    EXPECT_TRUE(catcher.Saw("msgConn"));
}

TEST_F(MsgPropTest, PerIdTablesGrowAndCount) {
    MsgPerfCountSent(5, 40);
    MsgPerfCountSent(5, 2);
    MsgPerfCountReceived(2, 7);
    const TFArray<MsgPerfEntry>& sent = *MsgPropGetSendTable();
    // Id 5 needs entries 0 to 5, hence a count of six.
    ASSERT_EQ(sent.Count(), 6u);
    EXPECT_EQ(sent[5].messages, 2u);
    EXPECT_EQ(sent[5].bytes, 42u);
    EXPECT_EQ(sent[4].messages, 0u);
    TFArray<MsgPerfEntry>& received = *MsgPropGetRecvTable();
    ASSERT_EQ(received.Count(), 3u);
    EXPECT_EQ(received[2].bytes, 7u);
    MsgPerfResetReceived();
    EXPECT_EQ(received[2].messages, 0u);
    EXPECT_EQ(received[2].bytes, 0u);
    EXPECT_EQ(sent[5].messages, 2u);
}

TEST_F(MsgPropTest, ReceivedIdsCountInTheirGroup) {
    TFArray<float> groups;
    MsgPerfReadGroups(groups);  // starts from zero
    // Ids 0 and 5 fall below the bound 6, 6 and 7 below 8, and 259 below 260. Both 260s move on to
    // group 4, while 494 and 65535 share the last group.
    for (uint32_t id : {0u, 5u, 6u, 7u, 259u, 260u, 260u, 494u, 65535u})
        MsgPerfCountReceived(id, 1);
    groups.Free();
    MsgPerfReadGroups(groups);
    ASSERT_EQ(groups.Count(), uint32_t(MSG_PERF_GROUPS));
    EXPECT_EQ(groups[0], 2.0f);
    EXPECT_EQ(groups[1], 2.0f);
    EXPECT_EQ(groups[3], 1.0f);
    EXPECT_EQ(groups[4], 2.0f);
    EXPECT_EQ(groups[31], 2.0f);
    // A second read gives zeros; a longer array keeps its length.
    TFArray<float> longer;
    longer.SetCount(40);
    MsgPerfReadGroups(longer);
    EXPECT_EQ(longer.Count(), 40u);
    for (unsigned i = 0; i < MSG_PERF_GROUPS; ++i)
        EXPECT_EQ(longer[i], 0.0f) << i;
}

// The history under a clock of the test's own, far from any other test's.
class MsgPerfHistoryTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The step of 16,777,216 ms is far longer than the 4096 ms window, so slots filled by
        // earlier tests of this fixture are too old to count.
        s_now += 0x01000000;
        MsgPerfSetClock(Now);
    }
    void TearDown() override { MsgPerfSetClock(nullptr); }

    static uint32_t Now() { return s_now; }
    // Times are offsets from the test's base, not from the last call: At(512) and then At(1024)
    // ends at base + 1024. Offsets must stay below 0x01000000.
    static void At(uint32_t ms) { s_now = s_base() + ms; }
    static uint32_t s_base() { return s_now & ~uint32_t(0xFFFFFF); }

    static inline uint32_t s_now = 0x10000000;
};

TEST_F(MsgPerfHistoryTest, RateOverTheLastSeconds) {
    const uint32_t totalBefore = MsgPerfGetTotal(MSG_PERF_SENT);
    At(0);
    // Adding zero bytes still opens a slot for time 0, the starting point of the rate below.
    MsgPerfAddBytes(MSG_PERF_SENT, 0);
    // Calls within one 512 ms bucket share its slot: ten of them leave the
    // first slot in the eight-slot history.
    for (uint32_t bucket = 1; bucket <= 2; ++bucket) {
        for (uint32_t step = 0; step < 5; ++step) {
            At(bucket * 512 + step * 100);
            MsgPerfAddBytes(MSG_PERF_SENT, 200);
        }
    }
    At(1024 + 400);
    // The time 1424 rounds down to bucket 1024, so the 2000 bytes are divided by 1024 ms, not
    // 1424, giving 1953.
    EXPECT_EQ(MsgPerfGetRate(MSG_PERF_SENT), 2000u * 1000 / 1024);
    EXPECT_EQ(MsgPerfGetTotal(MSG_PERF_SENT) - totalBefore, 2000u);
    // The other direction saw nothing.
    EXPECT_EQ(MsgPerfGetRate(MSG_PERF_RECEIVED), 0u);

    // The time 6024 lies in bucket 5632, which makes the two older slots 5632 and 5120 ms old,
    // both outside the window.
    At(1024 + 5000);
    EXPECT_EQ(MsgPerfGetRate(MSG_PERF_SENT), 0u);
}

TEST_F(MsgPerfHistoryTest, OnlyTheCurrentBucketGivesNoRate) {
    At(0);
    MsgPerfAddBytes(MSG_PERF_RECEIVED, 100);
    // Times 0 and 100 share a bucket, and the rate needs an older slot to compare with.
    At(100);
    MsgPerfAddBytes(MSG_PERF_RECEIVED, 100);
    EXPECT_EQ(MsgPerfGetRate(MSG_PERF_RECEIVED), 0u);
}

TEST_F(MsgPerfHistoryTest, UnknownDirectionAsserts) {
    const uint32_t totals[] = {MsgPerfGetTotal(0), MsgPerfGetTotal(1)};
    CAssertCatcher catcher;
    MsgPerfAddBytes(2, 100);
    EXPECT_TRUE(catcher.Saw("direction < MSG_PERF_DIRECTIONS"));
    EXPECT_EQ(MsgPerfGetRate(2), 0u);
    EXPECT_EQ(MsgPerfGetTotal(0), totals[0]);
    EXPECT_EQ(MsgPerfGetTotal(1), totals[1]);
}

}  // namespace
