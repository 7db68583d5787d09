/*
 * Checks the scheduler through fake requests that log their names in m_starts, so that the order
 * of starts can be compared with an expected list. A fake stays active until the test calls
 * RequestDone for it, or finishes inside its own Start when made instant. Each fixture test ends
 * with nothing queued or active, since the scheduler's destructor asserts both. The other tests
 * cover destruction with work left, the sort key and the block CRC.
 */
#include "Services/File3/FileScheduler.h"

#include "Services/Crc/Crc.h"
#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// A request that records when it starts; it ends when the test says so, or
// at once inside Start when `instant` is set.
class CFakeRequest final : public File::IIoRequest {
public:
    CFakeRequest(File::CArchiveScheduler* scheduler, uint64_t key, std::vector<int>* starts,
                 int name, bool instant = false)
        : m_scheduler(scheduler), m_key(key), m_starts(starts), m_name(name), m_instant(instant) {}

    void Start(File::ReadDecoder* decoder, uint8_t** buffers) override {
        m_decoder = decoder;
        m_buffers = buffers;
        m_starts->push_back(m_name);
        if (m_instant)
            m_scheduler->RequestDone(this);
    }
    void SetSchedulerEntry(File::CSchedulerNode* node) override { m_entry = node; }
    File::CSchedulerNode* GetSchedulerEntry() override { return m_entry; }
    uint64_t GetSortKey() override { return m_key; }

    File::ReadDecoder* m_decoder = nullptr;
    uint8_t** m_buffers = nullptr;

private:
    File::CArchiveScheduler* m_scheduler;
    uint64_t m_key;
    std::vector<int>* m_starts;
    int m_name;
    bool m_instant;
    File::CSchedulerNode* m_entry = nullptr;
};

class FileScheduler : public ::testing::Test {
protected:
    CFakeRequest* Add(uint64_t key, int name, bool instant = false) {
        // Each fake has its own allocation, so the pointers held by the queue and the test stay
        // valid when the vector grows.
        m_requests.push_back(std::make_unique<CFakeRequest>(&m_scheduler, key, &m_starts, name,
                                                            instant));
        return m_requests.back().get();
    }

    // Declared first and so destroyed last, after the requests: a node left in the queue would
    // lead the destructor to a request that is gone.
    File::CArchiveScheduler m_scheduler;
    std::vector<int> m_starts;
    std::vector<std::unique_ptr<CFakeRequest>> m_requests;
};

}  // namespace

TEST_F(FileScheduler, RunsOneRequestAtATimeInPositionOrder) {
    CFakeRequest* first = Add(500, 0);
    // An idle scheduler starts a request at once, whatever its key, so 500 runs before the smaller
    // keys.
    m_scheduler.Enqueue(first);
    EXPECT_EQ(first, m_scheduler.GetActiveRequest());
    EXPECT_EQ(nullptr, first->GetSchedulerEntry());
    // Queued behind the active request: by key, equal keys in arrival order.
    const uint64_t keys[] = {300, 0xFFFFFFFFFFFFFFFFull, 100, 300, 200};
    for (int i = 0; i < 5; ++i)
        m_scheduler.Enqueue(Add(keys[i], i + 1));
    EXPECT_EQ(std::vector<int>{0}, m_starts);
    for (size_t i = 0; i < m_requests.size(); ++i)
        m_scheduler.RequestDone(m_scheduler.GetActiveRequest());
    // Names are i + 1, so by key: 100 is 3, 200 is 5, the two 300s are 1 and 4 in arrival order,
    // and the all-ones key is 2.
    EXPECT_EQ((std::vector<int>{0, 3, 5, 1, 4, 2}), m_starts);
    EXPECT_EQ(nullptr, m_scheduler.GetActiveRequest());
}

TEST_F(FileScheduler, EveryRequestGetsTheSharedDecoderAndBufferPair) {
    CFakeRequest* a = Add(1, 0);
    CFakeRequest* b = Add(2, 1);
    m_scheduler.Enqueue(a);
    m_scheduler.Enqueue(b);
    m_scheduler.RequestDone(a);
    ASSERT_TRUE(a->m_decoder && a->m_buffers);
    EXPECT_EQ(a->m_decoder, b->m_decoder);
    EXPECT_EQ(a->m_buffers, b->m_buffers);
    // Two separate 64 KiB buffers, each with free bytes in front.
    uint8_t* first = b->m_buffers[0];
    uint8_t* second = b->m_buffers[1];
    EXPECT_GE(second - first, File::READ_BLOCK_BUFFER_BYTES + File::READ_BLOCK_HEADROOM_BYTES);
    // Touches the outermost bytes of each buffer, headroom included, and the last output byte, so
    // that too small an allocation shows up under a memory checker.
    first[-int(File::READ_BLOCK_HEADROOM_BYTES)] = 1;
    first[File::READ_BLOCK_BUFFER_BYTES - 1] = 2;
    second[-int(File::READ_BLOCK_HEADROOM_BYTES)] = 3;
    second[File::READ_BLOCK_BUFFER_BYTES - 1] = 4;
    b->m_decoder->output[File::READ_DECODER_OUTPUT_BYTES - 1] = 5;
    m_scheduler.RequestDone(b);
}

TEST_F(FileScheduler, PromoteMovesAQueuedRequestToTheHead) {
    m_scheduler.Enqueue(Add(1, 0));
    m_scheduler.Enqueue(Add(10, 1));
    m_scheduler.Enqueue(Add(20, 2));
    CFakeRequest* last = Add(30, 3);
    m_scheduler.Enqueue(last);
    // The queue holds 1, 2, 3 at this point, as 0 started on arrival; it becomes 3, 1, 2.
    m_scheduler.Promote(last);
    // Promoting the active request changes nothing.
    m_scheduler.Promote(m_scheduler.GetActiveRequest());
    for (int i = 0; i < 4; ++i)
        m_scheduler.RequestDone(m_scheduler.GetActiveRequest());
    EXPECT_EQ((std::vector<int>{0, 3, 1, 2}), m_starts);
}

TEST_F(FileScheduler, RemoveTakesAQueuedRequestOff) {
    m_scheduler.Enqueue(Add(1, 0));
    CFakeRequest* removed = Add(5, 1);
    m_scheduler.Enqueue(removed);
    m_scheduler.Enqueue(Add(9, 2));
    EXPECT_TRUE(m_scheduler.Remove(removed));
    EXPECT_EQ(nullptr, removed->GetSchedulerEntry());
    EXPECT_FALSE(m_scheduler.Remove(removed));
    // The active request's node was freed when it was popped, so it counts as not queued.
    EXPECT_FALSE(m_scheduler.Remove(m_scheduler.GetActiveRequest()));
    m_scheduler.RequestDone(m_scheduler.GetActiveRequest());
    m_scheduler.RequestDone(m_scheduler.GetActiveRequest());
    EXPECT_EQ((std::vector<int>{0, 2}), m_starts);
}

TEST_F(FileScheduler, RequestsThatEndInsideStartDoNotNest) {
    // A long run of requests that finish at once (empty files) is worked off
    // in a loop, not by recursion.
    CFakeRequest* blocker = Add(0, -1);
    // Holds the scheduler so that the instant requests pile up behind it.
    m_scheduler.Enqueue(blocker);
    // Descending keys: each one goes to the head of the queue.
    const int count = 200000;
    // The walk in Enqueue then stops at its first comparison, which keeps filling the queue linear
    // in count.
    for (int i = 0; i < count; ++i)
        m_scheduler.Enqueue(Add(uint64_t(count - i), i, true));
    // Sets off the whole run: each instant request asks the one Dispatch loop for another round.
    m_scheduler.RequestDone(blocker);
    EXPECT_EQ(size_t(count) + 1, m_starts.size());
    // Entry 0 is the blocker. The smallest key, 1, belongs to the last request added, and the
    // largest to name 0.
    EXPECT_EQ(count - 1, m_starts[1]);
    EXPECT_EQ(0, m_starts.back());
    EXPECT_EQ(nullptr, m_scheduler.GetActiveRequest());
}

TEST_F(FileScheduler, DoneOfARequestThatIsNotActiveIsRefused) {
    CFakeRequest* active = Add(1, 0);
    CFakeRequest* queued = Add(2, 1);
    m_scheduler.Enqueue(active);
    m_scheduler.Enqueue(queued);
    {
        CAssertCatcher catcher;
        // The catcher records the assertion and lets execution go on, so the early return in
        // RequestDone is exercised too.
        m_scheduler.RequestDone(queued);
        EXPECT_EQ(std::vector<std::string>{"request == m_activeRequest"}, catcher.Texts());
    }
    EXPECT_EQ(active, m_scheduler.GetActiveRequest());
    m_scheduler.RequestDone(active);
    m_scheduler.RequestDone(queued);
}

TEST(FileSchedulerLife, DestroyingWithWorkLeftIsAnAssertion) {
    std::vector<int> starts;
    auto* scheduler = new File::CArchiveScheduler;
    CFakeRequest active(scheduler, 1, &starts, 0);
    CFakeRequest queued(scheduler, 2, &starts, 1);
    scheduler->Enqueue(&active);
    scheduler->Enqueue(&queued);
    CAssertCatcher catcher;
    // Both assertions are recorded in the order the destructor makes them, and it then goes on to
    // clear the queue.
    delete scheduler;
    EXPECT_EQ((std::vector<std::string>{"m_queue.Head() == NULL", "m_activeRequest == NULL"}),
              catcher.Texts());
    // The queued request no longer points into the freed queue.
    EXPECT_EQ(nullptr, queued.GetSchedulerEntry());
}

TEST(FileSchedulerKeys, SortKeyCarriesTheArchiveIndexInItsTopByte) {
    EXPECT_EQ(0x0000000012345678ull, File::ReadSortKey(0, 0x12345678));
    EXPECT_EQ(0x0700000012345678ull, File::ReadSortKey(7, 0x12345678));
    // An empty stream's offset of all ones sorts last within its archive.
    EXPECT_EQ(0x00FFFFFFFFFFFFFFull, File::ReadSortKey(0, ~0ull));
    EXPECT_EQ(0xFFFFFFFFFFFFFFFFull, File::ReadSortKey(255, ~0ull));
}

TEST(FileSchedulerKeys, BlockCrcWord) {
    uint8_t block[13] = {'1', '2', '3', '4', '5', '6', '7', '8', '9'};
    // The published CRC-32C check value of "123456789", little-endian.
    const uint32_t check = 0xE3069283;
    // Stores 83 92 06 E3, the order in which ReadBlockCrcMatches puts the word together.
    for (unsigned i = 0; i < 4; ++i)
        block[9 + i] = uint8_t(check >> (8 * i));
    EXPECT_TRUE(File::ReadBlockCrcMatches(block, 13));
    // One bit of the data flips while the stored word stays as it was.
    block[4] ^= 0x10;
    EXPECT_FALSE(File::ReadBlockCrcMatches(block, 13));
    // An empty run's CRC is 0; fewer than 4 bytes hold no CRC word.
    const uint8_t zero[4] = {};
    EXPECT_TRUE(File::ReadBlockCrcMatches(zero, 4));
    EXPECT_FALSE(File::ReadBlockCrcMatches(zero, 3));
    EXPECT_FALSE(File::ReadBlockCrcMatches(zero, 0));
}
