/*
 * Drives drags with simulated cursor moves and button presses between two frames, a source and a
 * target, and checks what the frames are told. The base fixture logs messages; a test takes them
 * from the log and compares them or looks for one. Effects and actions set per frame id decide how
 * the target answers and what a message triggers. Tests that loop over cases must release the
 * button and empty the log before the next pass, because the frames and the log carry over.
 */
#include "Engine/Frame/FrameMouseTestFrames.h"

#include "Tests/AssertCatcher.h"

#include <cstring>

namespace {

using DragSeen = FrameMouseTestLogged;
constexpr uint32_t DRAG_ALL = FRAME_MOUSE_ENABLE_ALL;
constexpr uint32_t KIND = 7;
// The source takes no drops itself.
constexpr uint32_t SOURCE_FLAGS = DRAG_ALL & ~FRAME_MOUSE_ENABLE_DROP;

class FrameDragTest : public FrameMouseTestBase {
protected:
    void SetUp() override {
        FrameMouseTestBase::SetUp();
        // The frames leave a gap from x = 100 to 200, so (50, 50) lies in the source alone and
        // (250, 50) in the target alone.
        m_source = Make({0, 0, 100, 100}, SOURCE_FLAGS);
        m_target = Make({200, 0, 300, 100}, DRAG_ALL);
        FrameRegisterMsg(m_source, FRAME_MSG_DRAG_BEGIN);
        Advance();
    }
    // Presses button 0 on the source and starts a drag there.
    void Begin(uint32_t sticky, const void* data = nullptr, size_t bytes = 0) {
        Move({50, 50});
        Down(0, {50, 50}, 1);
        FrameDragBegin(m_source, 0, sticky, KIND, data, bytes);
    }
    // The drag messages since the last call, in order.
    static DragSeen DragMessages() {
        // TakeAll empties the whole log, so messages outside the range are lost too. The range
        // test needs the drag message ids to stay contiguous from DRAG_BEGIN to DRAG_TARGET_MOVE.
        DragSeen seen;
        for (const FrameMouseTestSeen& entry : TakeAll())
            if (entry.msgId >= FRAME_MSG_DRAG_BEGIN && entry.msgId <= FRAME_MSG_DRAG_TARGET_MOVE)
                seen.push_back(entry);
        return seen;
    }

    uint32_t m_source = 0;
    uint32_t m_target = 0;
};

TEST_F(FrameDragTest, ADropReachesTheTargetWithItsEffect) {
    s_frameMouseTestEffects[m_target] = 3;
    Begin(0);
    EXPECT_TRUE(FrameIsDragSource(m_source));
    EXPECT_EQ(KIND, FrameGetDragKind());
    Move({250, 50}, 1);
    EXPECT_TRUE(FrameIsDragOver(m_target));
    EXPECT_EQ(3u, FrameGetDragEffect());
    Up(0, {250, 50}, 0);
    const uint32_t s = m_source, t = m_target;
    // Order matters here. The release asks the target once more, then takes the cursor off it, and
    // the source learns the result before the target does. The closing DRAG_BEGIN with 0 comes
    // last.
    EXPECT_EQ(DragMessages(), (DragSeen{
                                  {s, FRAME_MSG_DRAG_SOURCE_EFFECT, 0, 0},  // nothing under it yet
                                  {s, FRAME_MSG_DRAG_BEGIN, 1, KIND},
                                  {t, FRAME_MSG_DRAG_OVER, 1, 0},
                                  {t, FRAME_MSG_DRAG_TARGET_MOVE, 0, 0},
                                  {s, FRAME_MSG_DRAG_SOURCE_EFFECT, 3, 0},
                                  {t, FRAME_MSG_DRAG_TARGET_MOVE, 0, 0},  // the drop's final effect
                                  {t, FRAME_MSG_DRAG_OVER, 0, 0},
                                  {s, FRAME_MSG_DRAG_SOURCE, 3, 0},
                                  {t, FRAME_MSG_DRAG_TARGET, 3, 0},
                                  {s, FRAME_MSG_DRAG_BEGIN, 0, KIND},
                              }));
    EXPECT_FALSE(FrameIsDragSource(m_source));
    EXPECT_FALSE(FrameIsDragOver(m_target));
    EXPECT_EQ(0u, FrameGetDragKind());
}

TEST_F(FrameDragTest, TheDragEndsAtTheReleaseOrWithStickyModeAtTheNextPress) {
    struct Case {
        uint32_t sticky;
        bool endsAtRelease;
    } cases[] = {{0, true}, {1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sticky);
        Begin(c.sticky);
        Move({250, 50}, 1);
        Up(0, {250, 50}, 0);
        EXPECT_EQ(!c.endsAtRelease, FrameDragIsRunning());
        // With sticky 0 the drag is already over and this is an ordinary press; with sticky 1 it
        // is the press that ends the drag.
        Down(0, {250, 50}, 1);
        EXPECT_FALSE(FrameDragIsRunning());
        Up(0, {250, 50}, 0);
        TakeAll();
    }
}

TEST_F(FrameDragTest, ButtonTwoCancelsALeftButtonDragWithoutADrop) {
    s_frameMouseTestEffects[m_target] = 3;
    Begin(0);
    Move({250, 50}, 1);
    TakeAll();
    // The 5 has bits 0 and 2 set: button 0 is still held while button 2 goes down.
    Down(2, {250, 50}, 5);
    EXPECT_FALSE(FrameDragIsRunning());
    const DragSeen seen = DragMessages();
    // The source hears of the cancel as effect 0, although the target had been answering 3.
    EXPECT_NE(std::find(seen.begin(), seen.end(), FrameMouseTestSeen{m_source, FRAME_MSG_DRAG_SOURCE, 0, 0}),
              seen.end());
    for (const FrameMouseTestSeen& entry : seen)
        EXPECT_NE(FRAME_MSG_DRAG_TARGET, entry.msgId);
}

TEST_F(FrameDragTest, EscapeAndTheSourcesEndCancelTheDrag) {
    // The lambdas capture this rather than an id, so they act on whichever source m_source names
    // at the time. Destroying comes last, and the pass after it would get a fresh source.
    const std::function<void()> ends[] = {
        [] { EXPECT_TRUE(FrameMouseTakeEscape()); },
        [] { FrameDragCancel(); },
        [this] { FrameEnable(m_source, false); },
        [this] { FrameDestroy(m_source); },
    };
    for (const auto& end : ends) {
        s_frameMouseTestEffects[m_target] = 3;
        Begin(0);
        Move({250, 50}, 1);
        end();
        EXPECT_FALSE(FrameDragIsRunning());
        EXPECT_FALSE(FrameIsDragOver(m_target));
        EXPECT_TRUE(Take(FRAME_MSG_DRAG_TARGET).empty());
        // Button 0 is still down after the cancel; letting it go gives the next pass a clean
        // press.
        Up(0, {250, 50}, 0);
        if (!FrameIsValid(m_source)) {
            m_source = Make({0, 0, 100, 100}, SOURCE_FLAGS);
            Advance();
        }
        FrameEnable(m_source, true);
        TakeAll();
    }
}

TEST_F(FrameDragTest, CopiedDataTravelsWithTheDragAndAKeptPointerOnlyDuringIt) {
    const char bytes[] = "payload";
    // A non-zero size asks for a copy: the pointer seen later differs from bytes, but its 8 bytes,
    // terminator included, are equal.
    Begin(0, bytes, sizeof(bytes));
    Move({250, 50}, 1);
    ASSERT_NE(nullptr, s_frameMouseTestData);
    EXPECT_NE(static_cast<const void*>(bytes), s_frameMouseTestData);
    EXPECT_EQ(0, std::memcmp(bytes, s_frameMouseTestData, sizeof(bytes)));
    Up(0, {250, 50}, 0);
    // The end's broadcast carried the copy.
    ASSERT_NE(nullptr, s_frameMouseTestData);
    TakeAll();
    int kept = 0;
    // Size 0 with a pointer hands over the pointer itself, so the very same address must arrive
    // during the drag and null after its end.
    Begin(0, &kept, 0);
    Move({250, 50}, 1);
    EXPECT_EQ(&kept, s_frameMouseTestData);
    Up(0, {250, 50}, 0);
    EXPECT_EQ(nullptr, s_frameMouseTestData);
}

TEST_F(FrameDragTest, ATargetDestroyedByItsMessagesEndsNothingElse) {
    const uint32_t messages[] = {FRAME_MSG_DRAG_OVER, FRAME_MSG_DRAG_TARGET_MOVE, FRAME_MSG_DRAG_TARGET};
    for (const uint32_t msgId : messages) {
        SCOPED_TRACE(msgId);
        // Effects are keyed by frame id and each pass works on a newly made target, so the effect
        // is set again.
        s_frameMouseTestEffects[m_target] = 3;
        const uint32_t target = m_target;
        // The target destroys itself from inside the message under test. The id is captured by
        // value because m_target is replaced at the end of the pass.
        s_frameMouseTestActions[{target, msgId}] = [target] { FrameDestroy(target); };
        Begin(0);
        Move({250, 50}, 1);
        Up(0, {250, 50}, 0);
        EXPECT_FALSE(FrameIsValid(target));
        EXPECT_FALSE(FrameDragIsRunning());
        EXPECT_EQ(nullptr, FrameDragGetTarget());
        s_frameMouseTestActions.clear();
        m_target = Make({200, 0, 300, 100}, DRAG_ALL);
        Advance();
        TakeAll();
    }
}

TEST_F(FrameDragTest, TheDragFrameFollowsTheCursorAndClosesAtTheEnd) {
    Begin(0);
    const uint32_t visual = FrameCursorDragBegin(0, FrameMouseTestProc, nullptr, {20, 10}, {5, 4});
    ASSERT_TRUE(FrameIsValid(visual));
    Move({250, 50}, 1);
    Advance();
    const FrameRect r = FrameGetRect(visual);
    // The last argument is the cursor's place within the visual: 250 - 5 = 245 and 50 - 4 = 46.
    EXPECT_FLOAT_EQ(245, r.x0);
    EXPECT_FLOAT_EQ(46, r.y0);
    EXPECT_FLOAT_EQ(20, r.x1 - r.x0);
    EXPECT_FALSE(Take(FRAME_MSG_DRAG_VISUAL).empty());
    // It is never hit.
    Move({250, 50}, 1);
    // The visual spans x 245 to 265 and y 46 to 56, so it covers the cursor, yet the target
    // beneath must still be found.
    EXPECT_TRUE(FrameIsDragOver(m_target));
    {
        // One visual at a time: a second request asserts, returns 0 and leaves the first in place
        // until the release.
        CAssertCatcher catcher;
        EXPECT_EQ(0u, FrameCursorDragBegin(0, FrameMouseTestProc, nullptr, {20, 10}, {5, 4}));
        EXPECT_TRUE(catcher.Saw("frameProc && !s_dragFrame"));
    }
    Up(0, {250, 50}, 0);
    EXPECT_FALSE(FrameIsValid(visual));
}

TEST_F(FrameDragTest, BeginningWithoutASourceIsRefused) {
    CAssertCatcher catcher;
    FrameDragBegin(0, 0, 0, KIND, nullptr, 0);
    EXPECT_TRUE(catcher.Saw("sourceFrameId"));
    EXPECT_FALSE(FrameDragIsRunning());
    EXPECT_EQ(0u, FrameGetDragEffect());
}

}  // namespace
