/*
 * Exercises Event::CQueue on its own, with no event context behind it. Tests post records and
 * drain them through a helper that walks Take, Next and Finish, then compare the copies with what
 * was posted. One test drives the Reader by hand, because it has to put a record back and post
 * again between Next and Finish. Another posts from several threads while the main thread drains.
 * Refused posts show as a 0 result, and posts that are too large also raise an assertion, which
 * CAssertCatcher records.
 */
#include "Engine/Event/EvtQueue.h"

#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <cstring>
#include <thread>
#include <string>
#include <vector>

namespace {

// The payload is a copy because Next answers a pointer into a queue node, and Finish may free that
// node or keep it for later posts.
struct EvtQueueTestRecord {
    uint32_t id;
    bool live;
    std::vector<uint8_t> payload;
};

// Null from Next means the end, so an empty payload must still come back as a non-null pointer;
// otherwise the loop would stop early at a record without bytes.
std::vector<EvtQueueTestRecord> EvtQueueTestDrain(Event::CQueue& queue) {
    std::vector<EvtQueueTestRecord> records;
    Event::CQueue::Reader reader;
    queue.Take(&reader);
    uint32_t id = 0;
    uint32_t bytes = 0;
    bool live = false;
    while (const void* data = queue.Next(&reader, &id, &bytes, &live)) {
        const auto* p = static_cast<const uint8_t*>(data);
        records.push_back({id, live, std::vector<uint8_t>(p, p + bytes)});
    }
    queue.Finish(&reader);
    return records;
}

// Steps of 7 modulo 256 repeat only after 256 bytes, so shifted or swapped data shows up in a
// comparison. Seed 1 gives 1, 8, 15; seed 2 differs from it at each index.
std::vector<uint8_t> EvtQueueTestBytes(uint32_t bytes, uint8_t seed) {
    std::vector<uint8_t> data(bytes);
    for (uint32_t i = 0; i < bytes; ++i)
        data[i] = uint8_t(seed + i * 7);
    return data;
}

}  // namespace

TEST(EvtQueue, RecordsComeBackInPostingOrderWithTheirLiveMark) {
    Event::CQueue queue;
    // Three 3,000-byte records do not fit one 8 KiB node: the third starts a new one.
    const std::vector<uint8_t> a = EvtQueueTestBytes(3000, 1), b = EvtQueueTestBytes(3000, 2),
                               c = EvtQueueTestBytes(3001, 3);
    // The two pieces, 1000 and 2000 bytes, must read back as one 3000-byte payload equal to a. The
    // queue does not hold a payload to the id's size in the stream table.
    EXPECT_EQ(queue.Post(EVENT_KEY_DOWN, 1000, a.data(), 2000, a.data() + 1000, true), 1u);
    EXPECT_EQ(queue.Post(EVENT_KEY_UP, uint32_t(b.size()), b.data(), 0, nullptr, false), 1u);
    // The odd length tests the rounding: 3001 + 4 = 3005 becomes 3008. The first two records take
    // 6008 bytes, and 6008 + 3008 = 9016 is more than 8192.
    EXPECT_EQ(queue.Post(EVENT_CHAR, uint32_t(c.size()), c.data(), 0, nullptr, true), 1u);
    EXPECT_EQ(queue.Post(EVENT_ADVANCE, 0, nullptr, 0, nullptr, false), 1u);
    EXPECT_FALSE(queue.IsEmpty());
    // Heads of 4 bytes, records rounded up to 4.
    EXPECT_EQ(queue.PendingBytes(), 3004u + 3004u + 3008u + 4u);

    const std::vector<EvtQueueTestRecord> records = EvtQueueTestDrain(queue);
    ASSERT_EQ(records.size(), 4u);
    EXPECT_EQ(records[0].id, EVENT_KEY_DOWN);
    EXPECT_TRUE(records[0].live);
    EXPECT_EQ(records[0].payload, a);
    EXPECT_EQ(records[1].id, EVENT_KEY_UP);
    EXPECT_FALSE(records[1].live);
    EXPECT_EQ(records[1].payload, b);
    EXPECT_EQ(records[2].payload, c);
    EXPECT_TRUE(records[3].payload.empty());
    EXPECT_TRUE(queue.IsEmpty());
    EXPECT_EQ(queue.PendingBytes(), 0u);

    // Emptied nodes are reused.
    EXPECT_EQ(queue.Post(EVENT_CHAR, uint32_t(c.size()), c.data(), 0, nullptr, true), 1u);
    EXPECT_EQ(EvtQueueTestDrain(queue).at(0).payload, c);
}

TEST(EvtQueue, AGatheredPostIsOneQueuedRecord) {
    Event::CQueue queue;
    // PostQueued has no live argument, so the mark expected on the record below can only come from
    // the queue.
    queue.SetLive(true);
    const std::vector<uint8_t> p0 = EvtQueueTestBytes(5000, 10), p1 = EvtQueueTestBytes(5000, 20),
                               p2 = EvtQueueTestBytes(5000, 30);
    const uint32_t bytes[] = {5000, 5000, 5000};
    const void* const data[] = {p0.data(), p1.data(), p2.data()};
    // The arguments are source 7, then code 99, while the payload starts with the code. The record
    // is 12 + 15000 = 15012 bytes, more than an 8 KiB node, and must still arrive whole.
    EXPECT_EQ(queue.PostQueued(7, 99, 3, bytes, data), 1u);

    const std::vector<EvtQueueTestRecord> records = EvtQueueTestDrain(queue);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].id, EVENT_QUEUED);
    EXPECT_TRUE(records[0].live);
    ASSERT_EQ(records[0].payload.size(), 15012u);
    EvtPostHeader header;
    // The bytes are copied into a real header object, so the vector's storage need not be read
    // through a pointer of another type.
    std::memcpy(&header, records[0].payload.data(), sizeof(header));
    EXPECT_EQ(header.code, 99u);
    EXPECT_EQ(header.source, 7u);
    EXPECT_EQ(header.bytes, 15000u);
    std::vector<uint8_t> joined = p0;
    joined.insert(joined.end(), p1.begin(), p1.end());
    joined.insert(joined.end(), p2.begin(), p2.end());
    EXPECT_EQ(std::vector<uint8_t>(records[0].payload.begin() + 12, records[0].payload.end()),
              joined);
}

TEST(EvtQueue, PostsBeyondTheRecordCountAreRefused) {
    // Large enough for each piece that could be read in good faith, up to 0x10000 bytes. The
    // 0xFFFFFFFF case has no such backing, so it must be refused before anything is copied.
    const std::vector<uint8_t> big(0x20000, 0xAB);
    struct Case {
        uint32_t bytes;
        uint32_t bytes2;
        uint32_t expected;
    };
    // 0xFFFF is the last size that fits. The pairs reach 0x10000 only as a sum, and 0xFFFFFFFF + 2
    // would be 1 in 32 bits and look acceptable.
    const Case cases[] = {
        {0xFFFF, 0, 1},
        {0x10000, 0, 0},
        {0xFFFF, 1, 0},
        {0x8000, 0x8000, 0},
        {0xFFFFFFFFu, 2, 0},  // the sum must not wrap
    };
    for (const Case& c : cases) {
        Event::CQueue queue;
        CAssertCatcher catcher;
        const uint32_t result =
            queue.Post(EVENT_QUEUED, c.bytes, big.data(), c.bytes2, big.data(), true);
        EXPECT_EQ(result, c.expected) << c.bytes << "+" << c.bytes2;
        EXPECT_EQ(catcher.Count(), c.expected ? 0u : 1u);
        if (!c.expected) {
            EXPECT_TRUE(catcher.Saw("payload <= EVT_RECORD_PAYLOAD_MAX"));
            EXPECT_TRUE(queue.IsEmpty());
        }
    }

    // A gathered post counts its 12-byte post header too.
    for (const uint32_t total : {EVT_POST_MAX_BYTES, EVT_POST_MAX_BYTES + 1}) {
        Event::CQueue queue;
        CAssertCatcher catcher;
        // With a count of one, the addresses of total and data serve as one-element arrays.
        const void* data = big.data();
        const uint32_t expected = total <= EVT_POST_MAX_BYTES ? 1u : 0u;
        EXPECT_EQ(queue.PostQueued(1, 2, 1, &total, &data), expected);
        EXPECT_EQ(queue.IsEmpty(), expected == 0);
        EXPECT_EQ(catcher.Count(), 1u - expected);
    }
}

TEST(EvtQueue, TheClosingRecordRefusesEveryLaterPost) {
    Event::CQueue queue;
    const uint32_t value = 5;
    EXPECT_EQ(queue.Post(EVENT_KEY_DOWN, 4, &value, 0, nullptr, true), 1u);
    // The closing record itself is accepted; the queue closes behind it, so a second EVENT_DESTROY
    // is refused like any other post.
    EXPECT_EQ(queue.Post(EVENT_DESTROY, 0, nullptr, 0, nullptr, true), 1u);
    EXPECT_TRUE(queue.IsClosed());
    EXPECT_EQ(queue.Post(EVENT_KEY_DOWN, 4, &value, 0, nullptr, true), 0u);
    EXPECT_EQ(queue.Post(EVENT_DESTROY, 0, nullptr, 0, nullptr, true), 0u);
    const void* data = &value;
    const uint32_t bytes = 4;
    EXPECT_EQ(queue.PostQueued(1, 1, 1, &bytes, &data), 0u);

    // Closing stops posts, not reading: both records accepted before it still drain.
    const std::vector<EvtQueueTestRecord> records = EvtQueueTestDrain(queue);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[1].id, EVENT_DESTROY);
}

TEST(EvtQueue, ARecordPutBackStaysAheadOfLaterPosts) {
    Event::CQueue queue;
    const uint32_t values[] = {1, 2, 3};
    for (const uint32_t& v : values)
        queue.Post(EVENT_SYNC_MARK, 4, &v, 0, nullptr, false);

    Event::CQueue::Reader reader;
    queue.Take(&reader);
    uint32_t id = 0, bytes = 0;
    bool live = true;
    ASSERT_NE(queue.Next(&reader, &id, &bytes, &live), nullptr);
    const void* second = queue.Next(&reader, &id, &bytes, &live);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(*static_cast<const uint32_t*>(second), 2u);
    // The id, size and mark must be those Next just answered. Record 1 stays consumed, while 2
    // becomes the next unread record ahead of 3.
    queue.PutBack(&reader, id, bytes, live);
    // A post while the reader holds the nodes goes into a fresh node.
    const uint32_t late = 4;
    queue.Post(EVENT_SYNC_MARK, 4, &late, 0, nullptr, false);
    queue.Finish(&reader);

    std::vector<uint32_t> order;
    for (const EvtQueueTestRecord& record : EvtQueueTestDrain(queue)) {
        uint32_t v;
        std::memcpy(&v, record.payload.data(), 4);
        order.push_back(v);
    }
    EXPECT_EQ(order, (std::vector<uint32_t>{2, 3, 4}));
}

TEST(EvtQueue, PostsFromManyThreadsAllArrive) {
    Event::CQueue queue;
    constexpr uint32_t THREADS = 4, POSTS = 2000;
    std::vector<std::thread> threads;
    for (uint32_t t = 0; t < THREADS; ++t) {
        threads.emplace_back([&queue, t] {
            for (uint32_t i = 0; i < POSTS; ++i) {
                // The array is gone after each turn, so the post must have copied it before
                // returning. The pair names the poster and its running number.
                const uint32_t value[2] = {t, i};
                const void* data = value;
                const uint32_t bytes = sizeof(value);
                queue.PostQueued(t, 0, 1, &bytes, &data);
            }
        });
    }
    std::vector<uint32_t> next(THREADS, 0);
    uint32_t seen = 0;
    // Draining starts while the posters are still running, so Take meets posts in progress. The
    // loop ends after 4 * 2000 = 8000 records, in however many batches they come.
    while (seen < THREADS * POSTS) {
        for (const EvtQueueTestRecord& record : EvtQueueTestDrain(queue)) {
            uint32_t value[2];
            std::memcpy(value, record.payload.data() + sizeof(EvtPostHeader), sizeof(value));
            // Checked before the value is used as an index into next.
            ASSERT_LT(value[0], THREADS);
            EXPECT_EQ(value[1], next[value[0]]++);  // each poster's order holds
            ++seen;
        }
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_TRUE(queue.IsEmpty());
}
