/*
 * Drives frame timers through whole system advances and compares what was delivered, in order, as
 * a list of strings. Frames made by the fixture use TimedProc, which logs its messages to s_fired
 * and then runs the action a test put in s_onTimer for that frame. Such actions change timers or
 * destroy frames while the advance is still walking them. Advance empties the log first, so its
 * result covers one step. Log and actions are file-wide, so TearDown clears them for the next
 * test.
 */
#include "Engine/Frame/FrameInt.h"

#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

// "frame:timer:elapsed" for every timer message, "frame:advance" for the
// advance broadcast.
std::vector<std::string> s_fired;
std::map<uint32_t, std::function<void(uint32_t timerId)>> s_onTimer;

void TimedProc(const FrameMsgHdr* hdr, void* param, void* out) {
    if (hdr->msgId == FRAME_MSG_ADVANCE)
        s_fired.push_back(std::to_string(hdr->frameId) + ":advance");
    if (hdr->msgId == FRAME_MSG_TIMER) {
        const auto* msg = static_cast<const FrameTimerMsg*>(param);
        char text[64];
        // %g drops trailing zeros, so 1.25 and 1 appear just like that in the expected strings.
        std::snprintf(text, sizeof(text), "%u:%u:%g", hdr->frameId, msg->timerId, msg->elapsed);
        // Logged before the action runs, so a handler that destroys its own frame still leaves its
        // entry.
        s_fired.push_back(text);
        auto action = s_onTimer.find(hdr->frameId);
        if (action != s_onTimer.end())
            action->second(msg->timerId);
    }
    FrameDefProc(hdr, param, out);
}

class FrameTimerTest : public testing::Test {
protected:
    void SetUp() override { FrameSystemStart(0); }
    void TearDown() override {
        FrameSystemStop();
        s_fired.clear();
        s_onTimer.clear();
    }
    uint32_t Make() { return FrameCreate(0, 0, 0, TimedProc, nullptr); }
    std::vector<std::string> Advance(float seconds) {
        s_fired.clear();
        FrameSystemAdvance(seconds, seconds, seconds);
        return s_fired;
    }
};

using Fired = std::vector<std::string>;

TEST_F(FrameTimerTest, TimersFireOnceAfterTheAdvanceBroadcastWithTheirElapsedTime) {
    const uint32_t id = Make();
    // The advance message goes to frames registered for it. The other tests do not register, so
    // their lists hold timers alone.
    FrameRegisterMsg(id, FRAME_MSG_ADVANCE);
    FrameSetTimer(id, 7, 0);
    FrameSetTimer(id, 8, 1);
    const std::string me = std::to_string(id);
    EXPECT_EQ((Fired{me + ":advance", me + ":7:0.25"}), Advance(0.25f));
    // Timer 8 stands at 0.25 + 0.5 = 0.75 of its 1 second and waits; the next step brings it to
    // 1.25, and the message carries that sum, not the duration.
    EXPECT_EQ((Fired{me + ":advance"}), Advance(0.5f));
    EXPECT_EQ((Fired{me + ":advance", me + ":8:1.25"}), Advance(0.5f));
    EXPECT_EQ((Fired{me + ":advance"}), Advance(5));
}

TEST_F(FrameTimerTest, SameIdRunsTwiceAndKillRemovesEveryOne) {
    const uint32_t a = Make(), b = Make();
    FrameSetTimer(a, 1, 0);
    FrameSetTimer(a, 1, 0);
    FrameSetTimer(b, 1, 0);
    const std::string sa = std::to_string(a), sb = std::to_string(b);
    // Frames fire in the order they got their first timer, and the timers of a frame in the order
    // they were set.
    EXPECT_EQ((Fired{sa + ":1:1", sa + ":1:1", sb + ":1:1"}), Advance(1));
    FrameSetTimer(a, 1, 0);
    FrameSetTimer(a, 2, 0);
    FrameSetTimer(a, 1, 0);
    FrameKillTimer(a, 1);
    EXPECT_EQ((Fired{sa + ":2:1"}), Advance(1));
}

// The handler kills a later timer and sets its own again with no delay:
// the walk skips the killed one and leaves the new one to the next advance.
TEST_F(FrameTimerTest, HandlerChangesDoNotDisturbTheWalkNorKeepItGoing) {
    const uint32_t id = Make();
    FrameSetTimer(id, 1, 0);
    FrameSetTimer(id, 2, 0);
    FrameSetTimer(id, 3, 0);
    s_onTimer[id] = [id](uint32_t timerId) {
        if (timerId == 1) {
            FrameKillTimer(id, 2);
            // If the three timers have serials n+1 to n+3, the walk stops before n+4. The new
            // timer gets exactly n+4, so it waits for the next advance.
            FrameSetTimer(id, 1, 0);
        }
    };
    const std::string me = std::to_string(id);
    EXPECT_EQ((Fired{me + ":1:1", me + ":3:1"}), Advance(1));
    // With the handler still in place timer 1 would set itself again at each advance, and the last
    // list would not be empty.
    s_onTimer.clear();
    EXPECT_EQ((Fired{me + ":1:1"}), Advance(1));
    EXPECT_EQ(Fired{}, Advance(1));
}

TEST_F(FrameTimerTest, DestroyedDuringItsTimerLosesTheRestAndOthersStillFire) {
    const uint32_t doomed = Make(), other = Make(), gone = Make();
    FrameSetTimer(doomed, 1, 0);
    FrameSetTimer(doomed, 2, 0);
    FrameSetTimer(other, 3, 0);
    FrameSetTimer(gone, 4, 0);
    FrameDestroy(gone);
    s_onTimer[doomed] = [doomed](uint32_t) { FrameDestroy(doomed); };
    EXPECT_EQ((Fired{std::to_string(doomed) + ":1:1", std::to_string(other) + ":3:1"}), Advance(1));
    // The ids come back free at this advance; a new frame has no old timers.
    EXPECT_EQ(Fired{}, Advance(1));
    // Two frames, for the two ids that doomed and gone gave back.
    Make();
    Make();
    EXPECT_EQ(Fired{}, Advance(1));
}

TEST_F(FrameTimerTest, NegativeInfiniteAndNanDurationsAreRefused) {
    const uint32_t id = Make();
    struct Case {
        float seconds;
        const char* text;
    } cases[] = {{-1, "seconds >= 0"}, {INFINITY, "seconds < (float)HUGE_VAL"}, {NAN, "seconds >= 0"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seconds);
        // A fresh catcher per case, so a text caught earlier cannot satisfy a later check.
        CAssertCatcher catcher;
        FrameSetTimer(id, 1, c.seconds);
        EXPECT_TRUE(catcher.Saw(c.text));
    }
    // A stored timer of -1 or NaN would fire here: comparing elapsed with NaN is false, which
    // counts as due.
    EXPECT_EQ(Fired{}, Advance(1e30f));
}

}  // namespace
