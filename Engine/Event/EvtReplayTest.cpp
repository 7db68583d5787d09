/*
 * Drives a replay context through EvtFrame and checks which key events reach a handler. One test
 * posts events straight into the replay queue, the other feeds raw stream bytes through a
 * CStreamReplay. Both use the handler that appends to the two static vectors, so each run clears
 * the key list before it creates its context. Frames are stepped with the context's own lastTick,
 * so no time has to pass.
 */
#include "Engine/Event/EvtContext.h"
#include "Engine/Event/EvtStream.h"

#include "Tests/LogCatcher.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

std::vector<uint32_t> s_evtReplayKeys;
std::vector<uint32_t> s_evtReplayFlags;

void EvtReplayTestKey(const EvtRecord* record, const void* payload) {
    uint32_t key;
    std::memcpy(&key, payload, 4);
    s_evtReplayKeys.push_back(key);
    s_evtReplayFlags.push_back(record->flags);
}

// EvtAddHandler works on the current context, so the new one is made current just for that call.
// With a null source the test fills the replay queue itself.
Event::CContext* EvtReplayTestContext(Event::IReplaySource* source) {
    EvtContextDesc desc;
    desc.flags = EVT_CONTEXT_REPLAY | EVT_CONTEXT_REPLAY_UNPACED;
    desc.replaySource = source;
    Event::CContext* context = EvtCreateContext(desc);
    PropContextSet(context->propContext);
    EvtAddHandler(EVENT_KEY_DOWN, EvtReplayTestKey, 0);
    PropContextSet(nullptr);
    return context;
}

void EvtReplayTestPostKey(Event::CQueue* queue, uint32_t key) {
    const uint32_t payload[4] = {key, 0, 0, 0};
    queue->Post(EVENT_KEY_DOWN, sizeof(payload), payload, 0, nullptr, true);
}

}  // namespace

TEST(EvtReplay, ASyncMarkHoldsTheReplayUntilItIsSet) {
    // Mark 0 does not hold the replay, so one frame delivers both keys. Mark 5 holds key 2 back
    // until EvtMarkSync is called with 5.
    for (const uint32_t mark : {0u, 5u}) {
        s_evtReplayKeys.clear();
        Event::CContext* context = EvtReplayTestContext(nullptr);
        Event::CQueue* queue = EvtGetReplayQueue(context);
        const EvtStartHeader start{1, 100, 0};
        queue->Post(EVENT_START, sizeof(start), &start, 0, nullptr, true);
        EvtReplayTestPostKey(queue, 1);
        queue->Post(EVENT_SYNC_MARK, 4, &mark, 0, nullptr, true);
        EvtReplayTestPostKey(queue, 2);

        EvtFrame(context->lastTick, context);
        if (mark) {
            EXPECT_EQ(s_evtReplayKeys, std::vector<uint32_t>{1});
            EvtFrame(context->lastTick, context);
            EXPECT_EQ(s_evtReplayKeys, std::vector<uint32_t>{1});  // still held
            EvtMarkSync(context, mark);
            EvtFrame(context->lastTick, context);
        }
        EXPECT_EQ(s_evtReplayKeys, (std::vector<uint32_t>{1, 2})) << mark;
        EXPECT_TRUE(queue->IsEmpty());
        EXPECT_EQ(s_evtReplayFlags.back(), EVT_FLAG_REPLAYED | EVT_FLAG_LIVE);
        EvtDestroyContext(context);
        PropContextSet(nullptr);
    }
}

TEST(EvtReplay, ACorruptStreamEndsTheReplayWithALoggedError) {
    std::vector<uint8_t> stream = {0x72, 0x74, 0x76, 0x65, 0xEA, 0x36, 0x00, 0x00};
    // Head byte with the top bit set for live, a two-byte little-endian size of 16, then the start
    // header (1, 100, 0): 19 bytes in all.
    const uint8_t start[] = {0x84, 16, 0, 1, 0, 0, 0, 0, 0, 0, 0, 100, 0, 0, 0, 0, 0, 0, 0};
    stream.insert(stream.end(), start, start + sizeof(start));
    for (uint8_t key : {7, 8}) {
        const uint8_t event[] = {0x80 | 20, key, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
        stream.insert(stream.end(), event, event + sizeof(event));
    }
    // The expected offset is 8 header bytes + 19 + 17 + 17 = 61, where this event begins. It needs
    // 16 payload bytes and has one.
    stream.push_back(0x80 | 20);  // cut short
    stream.push_back(9);

    s_evtReplayKeys.clear();
    CLogCatcher log;
    Event::CStreamReplay* source =
        Event::CStreamReplay::Create(stream.data(), uint32_t(stream.size()), u"cut.evt");
    Event::CContext* context = EvtReplayTestContext(source);
    for (int i = 0; i < 4; ++i)
        EvtFrame(context->lastTick, context);
    EXPECT_EQ(s_evtReplayKeys, (std::vector<uint32_t>{7, 8}));
    EXPECT_EQ(context->recvStream, nullptr);  // destroyed and detached
    EXPECT_TRUE(log.Saw(LOG_SEVERITY_ERROR,
                        u"EvtReplay: 'cut.evt': truncated event at byte 61; replay ends"));
    EvtDestroyContext(context);
    PropContextSet(nullptr);
}
