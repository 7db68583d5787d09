#include "Engine/Audio/AuCue.h"

#include "Engine/Audio/AuTestClock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

using namespace Audio;

namespace {

struct AuTestCue {
    int32_t kind;
    Token64 token;
    float value;
    bool operator==(const AuTestCue&) const = default;
};

// Records every cue; optionally refuses cues or posts one to a queue from
// inside HandleCue.
class CAuTestHandler final : public ICueHandler {
public:
    bool CanHandleCues() override { return ready; }
    void HandleCue(int32_t kind, Token64 token, float value) override {
        cues.push_back({kind, token, value});
        // Bounded, so that a queue that delivered its own new cues at once
        // fails the test instead of hanging it.
        if (repost && cues.size() < 50)
            repost->Post(kind, token + 1, value, repostDelay);
    }

    std::vector<Token64> Tokens() const {
        std::vector<Token64> tokens;
        for (const AuTestCue& cue : cues)
            tokens.push_back(cue.token);
        return tokens;
    }

    bool ready = true;
    CCueQueue* repost = nullptr;
    float repostDelay = 0.0f;
    std::vector<AuTestCue> cues;
};

class AuCueQueueTest : public ::testing::Test {
protected:
    CAuTestClock m_clock;
    CAuTestHandler m_handler;
    CCueQueue m_queue{&m_handler};
};

TEST_F(AuCueQueueTest, DeliversByDueTimeAndEqualTimesInPostingOrder) {
    m_queue.Post(1, 10, 0.5f, 0.3f);
    m_queue.Post(2, 11, 0.0f, 0.1f);
    m_queue.Post(3, 12, 0.0f, 0.1f);
    m_queue.Post(4, 13, 0.0f, 0.2f);
    m_queue.Post(5, 14, 0.0f, 0.0f);
    m_queue.Post(6, 15, 0.0f, 0.1f);
    EXPECT_EQ(m_queue.Count(), 6u);
    m_clock.Pass(1000);
    m_queue.Process();
    EXPECT_EQ(m_handler.Tokens(), (std::vector<Token64>{14, 11, 12, 15, 13, 10}));
    EXPECT_EQ(m_handler.cues.back(), (AuTestCue{1, 10, 0.5f}));
    EXPECT_TRUE(m_queue.IsEmpty());
}

TEST_F(AuCueQueueTest, ACueIsDueOnceItsDelayHasPassed) {
    struct Case {
        float delay;
        uint32_t notYetMs;  // a pass this long after posting keeps the cue
        uint32_t dueMs;     // one this long after posting delivers it
    };
    const Case cases[] = {
        {2.5f, 2499, 2500},
        {0.0019f, 0, 1},  // truncated to 1 ms
        {0.0f, 0, 0},     // a delay of 0 is due in the next pass
    };
    for (const Case& c : cases) {
        CAuTestClock clock(5000);
        CAuTestHandler handler;
        CCueQueue queue(&handler);
        queue.Post(1, 1, 0.0f, c.delay);
        if (c.notYetMs) {
            clock.Pass(c.notYetMs);
            queue.Process();
            EXPECT_TRUE(handler.cues.empty()) << c.delay;
        } else if (c.dueMs) {
            queue.Process();  // the pass it was posted in
            EXPECT_TRUE(handler.cues.empty()) << c.delay;
        }
        clock.Pass(c.dueMs - c.notYetMs);
        queue.Process();
        EXPECT_EQ(handler.cues.size(), 1u) << c.delay;
    }
}

TEST_F(AuCueQueueTest, OrderSurvivesTheWrapOfTheClock) {
    CAuTestClock clock(0xFFFFFF00u);
    CAuTestHandler handler;
    CCueQueue queue(&handler);
    queue.Post(1, 1, 0.0f, 0.5f);  // due after the wrap
    queue.Post(1, 2, 0.0f, 0.1f);  // due before it
    clock.Pass(200);
    queue.Process();
    EXPECT_EQ(handler.Tokens(), (std::vector<Token64>{2}));
    clock.Pass(200);
    clock.Pass(200);
    queue.Process();
    EXPECT_EQ(handler.Tokens(), (std::vector<Token64>{2, 1}));
}

TEST_F(AuCueQueueTest, AHandlerThatIsNotReadyKeepsItsCues) {
    m_handler.ready = false;
    m_queue.Post(1, 1, 0.0f, 0.0f);
    m_queue.Post(1, 2, 0.0f, 0.05f);
    m_clock.Pass(100);
    m_queue.Process();
    EXPECT_TRUE(m_handler.cues.empty());
    EXPECT_EQ(m_queue.Count(), 2u);
    m_handler.ready = true;
    m_clock.Pass(100);
    m_queue.Process();
    EXPECT_EQ(m_handler.Tokens(), (std::vector<Token64>{1, 2}));
}

TEST_F(AuCueQueueTest, AHandlerThatCuesItselfWaitsForTheNextPass) {
    m_handler.repost = &m_queue;
    m_queue.Post(1, 100, 0.0f, 0.0f);
    m_queue.Process();  // would never end if its own cue were delivered at once
    EXPECT_EQ(m_handler.Tokens(), (std::vector<Token64>{100}));
    EXPECT_EQ(m_queue.Count(), 1u);
    m_clock.Pass(30);
    m_queue.Process();
    EXPECT_EQ(m_handler.Tokens(), (std::vector<Token64>{100, 101}));
    // Even a cue posted into the past waits; the due cues of the pass go on.
    m_handler.repostDelay = -10.0f;
    m_queue.Post(2, 200, 0.0f, 0.0f);
    m_clock.Pass(30);
    m_queue.Process();
    EXPECT_EQ(m_handler.Tokens(), (std::vector<Token64>{100, 101, 102, 200}));
    EXPECT_EQ(m_queue.Count(), 2u);
    m_handler.repost = nullptr;
    m_clock.Pass(30);
    m_queue.Process();
    EXPECT_EQ(m_handler.Tokens(), (std::vector<Token64>{100, 101, 102, 200, 103, 201}));
}

TEST_F(AuCueQueueTest, EmptyingPlayCuesOnlyKeepsTheOthersInOrder) {
    const int64_t bytes = AudioObjectBytesGet();
    m_queue.Post(AUDIO_CUE_PLAY, 1, 0.0f, 0.0f);
    m_queue.Post(7, 2, 0.0f, 0.2f);  // a stop
    m_queue.Post(AUDIO_CUE_PLAY, 3, 0.0f, 0.1f);
    m_queue.Post(8, 4, 0.0f, 0.1f);  // a pause
    EXPECT_GT(AudioObjectBytesGet(), bytes);
    m_queue.Empty(true);
    EXPECT_EQ(m_queue.Count(), 2u);
    m_clock.Pass(150);
    m_queue.Process();
    EXPECT_EQ(m_handler.Tokens(), (std::vector<Token64>{4}));
    m_queue.Empty();
    EXPECT_TRUE(m_queue.IsEmpty());
    EXPECT_EQ(AudioObjectBytesGet(), bytes);  // every cue went back to its pool
}

TEST_F(AuCueQueueTest, AHandlerMayEmptyItsOwnQueueMidPass) {
    class CClearingHandler final : public ICueHandler {
    public:
        bool CanHandleCues() override { return true; }
        void HandleCue(int32_t kind, Token64 token, float value) override {
            tokens.push_back(token);
            queue->Post(AUDIO_CUE_PLAY, 50, 0.0f, 0.0f);
            queue->Post(9, 60, 0.0f, 0.0f);
            if (token == 1)
                queue->Empty(true);
        }
        CCueQueue* queue = nullptr;
        std::vector<Token64> tokens;
    } handler;
    CCueQueue queue(&handler);
    handler.queue = &queue;
    queue.Post(9, 1, 0.0f, 0.0f);
    queue.Post(AUDIO_CUE_PLAY, 2, 0.0f, 0.0f);
    queue.Post(9, 3, 0.0f, 0.0f);
    queue.Process();
    EXPECT_EQ(handler.tokens, (std::vector<Token64>{1, 3}));
    EXPECT_EQ(queue.Count(), 3u);  // 60 from cue 1, and 50 and 60 from cue 3
    queue.SetHandler(nullptr);
    m_clock.Pass(10);
    queue.Process();  // without a handler due cues are dropped
    EXPECT_TRUE(queue.IsEmpty());
}

TEST_F(AuCueQueueTest, NothingIsPostedWhileTheEngineDoesNotRun) {
    AudioEngineSetRunning(false);
    m_queue.Post(1, 1, 0.0f, 0.0f);
    EXPECT_TRUE(m_queue.IsEmpty());
    AudioEngineSetRunning(true);
}

TEST_F(AuCueQueueTest, DelaysOutOfRangeStayOrdered) {
    m_queue.Post(1, 1, 0.0f, 1e30f);
    m_queue.Post(1, 2, 0.0f, std::nanf(""));
    m_queue.Post(1, 3, 0.0f, -1e30f);
    m_clock.Pass(10);
    m_queue.Process();
    EXPECT_EQ(m_handler.Tokens(), (std::vector<Token64>{3, 2}));
    EXPECT_EQ(m_queue.Count(), 1u);
}

TEST_F(AuCueQueueTest, TwoThreadsPostWhileTheUpdateThreadProcesses) {
    constexpr int kPerThread = 2000;
    std::atomic<int> finished{0};
    auto post = [&](Token64 base) {
        for (int i = 0; i < kPerThread; ++i)
            m_queue.Post(1, base + Token64(i), 0.0f, 0.0f);
        finished.fetch_add(1);
    };
    std::thread first(post, 0);
    std::thread second(post, 100000);
    // Ends once both posters are done and everything they posted arrived.
    while (finished.load() < 2 || !m_queue.IsEmpty())
        m_queue.Process();
    first.join();
    second.join();
    ASSERT_EQ(m_handler.cues.size(), size_t(2 * kPerThread));
    // Each thread's cues arrive in its own posting order.
    Token64 next[2] = {0, 100000};
    for (const AuTestCue& cue : m_handler.cues) {
        Token64& expected = next[cue.token >= 100000];
        ASSERT_EQ(cue.token, expected);
        ++expected;
    }
}

}  // namespace
