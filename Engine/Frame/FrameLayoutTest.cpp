/*
 * Drives the frame layout pass through the public frame calls and checks the rectangles, messages,
 * cached natural sizes and margin results that come out. Frames made through the fixture run one
 * shared procedure, which files what it receives under the frame's id in a global map, so a test
 * sets up answers or hooks there and reads the record afterwards. The usual path is to create
 * frames, place them, advance once, then compare. Screen coordinates grow upwards from the bottom
 * left, and the expected numbers build on the parent at (200, 300).
 */
#include "Engine/Event/EvtOs.h"
#include "Engine/Frame/FrameInt.h"

#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

// Per frame: the natural size it answers, the layout messages it got and
// an action run on each message.
struct Probe {
    Vec2 native{0, 0};
    std::vector<uint32_t> got;
    std::vector<Vec2> asked;  // maxima of the natural-size queries
    // The last adjust message as it arrived, copied before the hook or the default procedure could
    // write to it.
    FrameAdjustRectMsg adjust{};
    std::function<void(uint32_t msgId, void* param)> on;
};
// Filled by the first lookup of an id, whether from a message or from the test. Map references
// survive later insertions, so the procedure may keep one while a hook creates or destroys frames;
// entries go away only in TearDown.
std::map<uint32_t, Probe> s_probes;
// Frame ids in the order their FRAME_MSG_MOVED arrived, across all probes, which the per-frame
// records cannot tell.
std::vector<uint32_t> s_movedOrder;

void ProbeProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Probe& probe = s_probes[hdr->frameId];
    switch (hdr->msgId) {
    case FRAME_MSG_GET_NATIVE_SIZE: {
        // The answer is written before the hook runs, so a hook that destroys the frame does so
        // with a full answer already in the message.
        auto* msg = static_cast<FrameNativeSizeMsg*>(param);
        probe.asked.push_back({msg->maxWidth, msg->maxHeight});
        msg->answer[0] = probe.native.x;
        msg->answer[1] = probe.native.y;
        break;
    }
    case FRAME_MSG_ADJUST_RECT: probe.adjust = *static_cast<FrameAdjustRectMsg*>(param); break;
    case FRAME_MSG_MOVED: s_movedOrder.push_back(hdr->frameId); break;
    default: break;
    }
    // Only these three are recorded, which lets tests compare the whole list exactly without
    // natural-size queries or other traffic in it.
    if (hdr->msgId == FRAME_MSG_SIZED || hdr->msgId == FRAME_MSG_MOVED || hdr->msgId == FRAME_MSG_VISIBLE)
        probe.got.push_back(hdr->msgId);
    // Runs after the recording and before FrameDefProc, so a hook sees the message before the
    // default handling does and the record shows it even when the hook destroys the frame.
    if (probe.on)
        probe.on(hdr->msgId, param);
    FrameDefProc(hdr, param, out);
}

// Float comparison within a few units in the last place, edge by edge. The checks are not fatal,
// so a wrong rectangle reports each bad edge and the test goes on to its cleanup.
void ExpectRect(const FrameRect& expected, const FrameRect& r) {
    EXPECT_FLOAT_EQ(expected.x0, r.x0);
    EXPECT_FLOAT_EQ(expected.y0, r.y0);
    EXPECT_FLOAT_EQ(expected.x1, r.x1);
    EXPECT_FLOAT_EQ(expected.y1, r.y1);
}

using Msgs = std::vector<uint32_t>;

// A screen of 1024 x 768, a full-screen frame under the root and a
// 400 x 400 parent at (200, 300) in it.
class FrameLayoutTest : public testing::Test {
protected:
    void SetUp() override {
        FrameSystemStart(0);
        m_screen = Make(0);
        m_parent = Make(m_screen);
        FrameSetPosAndSize(m_parent, {200, 300}, {400, 400});
        // Lays out the two base frames here, so that their first messages do not mix with those a
        // test provokes: the next Advance clears them.
        Advance();
    }
    void TearDown() override {
        // Stopped before the records are cleared: a message that came during the stop would put an
        // entry back into the map by its lookup and leak it into the next test.
        FrameSystemStop();
        s_probes.clear();
        s_movedOrder.clear();
    }
    uint32_t Make(uint32_t parent, uint32_t style = 0) { return FrameCreate(parent, style, 0, ProbeProc, nullptr); }
    void Advance() {
        // Cleared ahead of the pass, so afterwards the lists hold the messages of this one
        // advance. The natural-size queries are not cleared and pile up until a test clears them
        // itself.
        for (auto& [id, probe] : s_probes)
            probe.got.clear();
        s_movedOrder.clear();
        FrameSystemAdvance(0, 0, 0);
    }
    uint32_t m_screen = 0;
    uint32_t m_parent = 0;
};

TEST_F(FrameLayoutTest, ChildIsPlacedUpwardsFromItsParentsBottomLeft) {
    const uint32_t child = Make(m_parent);
    FrameSetPosAndSize(child, {10, 20}, {100, 50});
    Advance();
    ExpectRect({210, 320, 310, 370}, FrameGetRect(child));
    ExpectRect({0, 0, 1024, 768}, FrameGetRect(m_screen));
    EXPECT_EQ((Msgs{FRAME_MSG_SIZED, FRAME_MSG_MOVED}), s_probes[child].got);
    // Position and size read back relative to the parent, as they were set, while the rectangle
    // above is in screen coordinates: 200 + 10 = 210 and 300 + 20 = 320.
    const Vec2 position = FrameGetPosition(child), size = FrameGetSize(child);
    EXPECT_EQ((Vec2{10, 20}), position);
    EXPECT_EQ((Vec2{100, 50}), size);
}

// Each anchoring reproduces the rectangle it was given, then follows its
// anchored edges when the parent grows to 600 x 500.
TEST_F(FrameLayoutTest, AnchoredEdgesFollowTheParentsSize) {
    struct Case {
        const char* name;
        uint32_t anchors;
        // The parent grows by 200 and 100. Right and top edges move by the full amount, 210 to 410
        // and 320 to 420; a frame with no anchors moves by half, to 310 and 370; one anchored on
        // both sides stretches, its right edge going from 310 to 510.
        FrameRect grown;
    } cases[] = {
        {"left bottom", FRAME_ANCHOR_LEFT | FRAME_ANCHOR_BOTTOM, {210, 320, 310, 370}},
        {"right top", FRAME_ANCHOR_RIGHT | FRAME_ANCHOR_TOP, {410, 420, 510, 470}},
        {"all four", FRAME_ANCHOR_LEFT | FRAME_ANCHOR_RIGHT | FRAME_ANCHOR_BOTTOM | FRAME_ANCHOR_TOP,
         {210, 320, 510, 470}},
        {"centred", 0, {310, 370, 410, 420}},
        {"left right, bottom", FRAME_ANCHOR_LEFT | FRAME_ANCHOR_RIGHT | FRAME_ANCHOR_BOTTOM, {210, 320, 510, 370}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The case before left the parent at 600 x 500. It has to be 400 x 400 again before the
        // child is placed, since the distances to the right and top edges come from the parent's
        // size at that time.
        FrameSetPosAndSize(m_parent, {200, 300}, {400, 400});
        Advance();
        const uint32_t child = Make(m_parent);
        FrameSetPlacement(child, c.anchors, {10, 20}, {100, 50});
        Advance();
        ExpectRect({210, 320, 310, 370}, FrameGetRect(child));
        FrameSetPosAndSize(m_parent, {200, 300}, {600, 500});
        Advance();
        ExpectRect(c.grown, FrameGetRect(child));
        FrameDestroy(child);
    }
}

TEST_F(FrameLayoutTest, BothAnchorsNeverTurnTheRectangleInsideOut) {
    const uint32_t child = Make(m_parent);
    FrameSetPlacement(child, FRAME_ANCHOR_LEFT | FRAME_ANCHOR_RIGHT | FRAME_ANCHOR_BOTTOM, {10, 20}, {100, 50});
    s_probes[child].native = {7, 0};
    // The right edge was placed 290 from the parent's right side. With a width of 50 it would land
    // at 200 + 50 - 290 = -40, left of the left edge at 210, so the width collapses at 210 and the
    // natural 7 gives 203 to 210.
    FrameSetPosAndSize(m_parent, {200, 300}, {50, 400});
    Advance();
    // Collapsed to no width, the natural width takes over, leftwards from
    // the right anchor.
    ExpectRect({203, 320, 210, 370}, FrameGetRect(child));
}

TEST_F(FrameLayoutTest, ZeroSizeTakesTheNaturalSizeAndGrowsAwayFromItsAnchor) {
    struct Case {
        const char* name;
        uint32_t anchors;
        // The zero dimension leaves an edge at the position, and the natural size extends from it
        // away from the anchor. Anchored right at 50, the edge is at 250 and 80 goes leftwards to
        // 170; anchored at the top, the edge is at 320 and 50 goes down to 270.
        Vec2 pos;
        FrameRect expected;
    } cases[] = {
        {"left", FRAME_ANCHOR_LEFT | FRAME_ANCHOR_BOTTOM, {10, 20}, {210, 320, 290, 370}},
        {"right", FRAME_ANCHOR_RIGHT | FRAME_ANCHOR_BOTTOM, {50, 20}, {170, 320, 250, 370}},
        {"top", FRAME_ANCHOR_LEFT | FRAME_ANCHOR_TOP, {10, 20}, {210, 270, 290, 320}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const uint32_t child = Make(m_parent);
        s_probes[child].native = {80, 50};
        const bool top = c.anchors & FRAME_ANCHOR_TOP;
        // Only one dimension is left open. The other is passed on as the maximum of the query, so
        // a frame can answer its height for a known width or the reverse.
        FrameSetPlacement(child, c.anchors, c.pos, top ? Vec2{80, 0} : Vec2{0, 50});
        Advance();
        ExpectRect(c.expected, FrameGetRect(child));
        // The open dimension is asked against the screen.
        ASSERT_FALSE(s_probes[child].asked.empty());
        EXPECT_EQ(top ? (Vec2{80, 768}) : (Vec2{1024, 50}), s_probes[child].asked.back());
        FrameDestroy(child);
    }
}

TEST_F(FrameLayoutTest, NaturalSizeIsCachedPerMaximaUntilInvalidated) {
    const uint32_t id = Make(m_parent);
    s_probes[id].native = {30, 40};
    s_probes[id].asked.clear();
    // A negative maximum means no limit and is asked as 100000, so this call and the next share
    // one cache entry and the frame is queried once.
    EXPECT_EQ((Vec2{30, 40}), FrameGetNativeSizeFit(id, {200, -1}));
    EXPECT_EQ((Vec2{30, 40}), FrameGetNativeSizeFit(id, {200, 100000}));
    EXPECT_EQ((std::vector<Vec2>{{200, 100000}}), s_probes[id].asked);
    // Asks with other maxima than the fitted calls, which makes the second query; after the
    // invalidation the same call has to ask again, the third.
    FrameGetNativeSize(id);
    FrameInvalidateNativeSize(id);
    FrameGetNativeSize(id);
    EXPECT_EQ(3u, s_probes[id].asked.size());
}

TEST_F(FrameLayoutTest, NaturalSizeOfADyingOrNegativeFrameIsNothing) {
    const uint32_t dying = Make(m_parent), negative = Make(m_parent);
    s_probes[dying].native = {30, 40};
    // The frame dies inside its own query. The 30 x 40 it had already answered is dropped and the
    // caller gets zero.
    s_probes[dying].on = [dying](uint32_t msgId, void*) {
        if (msgId == FRAME_MSG_GET_NATIVE_SIZE)
            FrameDestroy(dying);
    };
    EXPECT_EQ((Vec2{0, 0}), FrameGetNativeSize(dying));
    s_probes[negative].native = {-5, 12};
    // Has to exist before the call that asserts. Only the negative dimension is raised to 0; the
    // 12 beside it is kept.
    CAssertCatcher catcher;
    EXPECT_EQ((Vec2{0, 12}), FrameGetNativeSize(negative));
    EXPECT_TRUE(catcher.Saw("nativeSize.x >= 0"));
}

TEST_F(FrameLayoutTest, NativeToParentAndSizeToParentReachTheParent) {
    const uint32_t child = Make(m_parent, FRAME_STYLE_NATIVE_TO_PARENT | FRAME_STYLE_SIZE_TO_PARENT);
    Advance();
    // Fills the parent's cache first, so that the single query counted below can only come from
    // the child's invalidation reaching the parent.
    FrameGetNativeSize(m_parent);
    s_probes[m_parent].asked.clear();
    FrameInvalidateNativeSize(child);
    FrameGetNativeSize(m_parent);
    EXPECT_EQ(1u, s_probes[m_parent].asked.size());
    Advance();
    // Marked dirty by the child: sized again though its size is the same.
    EXPECT_EQ((Msgs{FRAME_MSG_SIZED}), s_probes[m_parent].got);
}

TEST_F(FrameLayoutTest, ModalPopupIsCentredAndPopupsStayOnTheScreen) {
    struct Case {
        const char* name;
        uint32_t style;
        Vec2 pos, size;
        FrameRect expected;
        // The x asked for before the popup is pushed onto the screen but after a modal one is
        // centred: (1024 - 200) / 2 = 412 replaces the 5, while 950 is still reported as 950
        // although the popup ends up at 824.
        float requestedX;
    } cases[] = {
        {"modal popup", FRAME_STYLE_MODAL | FRAME_STYLE_POPUP, {5, 5}, {200, 100}, {412, 334, 612, 434}, 412},
        {"off the right edge", FRAME_STYLE_POPUP, {950, 10}, {200, 100}, {824, 10, 1024, 110}, 950},
        {"below the bottom", FRAME_STYLE_POPUP, {10, -40}, {200, 100}, {10, 0, 210, 100}, 10},
        {"wider than the screen", FRAME_STYLE_POPUP, {-5, 10}, {2000, 100}, {0, 10, 1024, 110}, -5},
    };
    // A popup is shifted whole when it fits: 950 + 200 passes 1024 by 126, so it starts at 824.
    // One 2000 wide cannot fit and is cut to the screen's width.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const uint32_t popup = Make(m_screen, c.style);
        FrameSetPosAndSize(popup, c.pos, c.size);
        Advance();
        ExpectRect(c.expected, FrameGetRect(popup));
        const FrameAdjustRectMsg& adjust = s_probes[popup].adjust;
        EXPECT_EQ(1024, adjust.screen[2]);
        EXPECT_EQ(c.requestedX, adjust.requested[0]);
        FrameDestroy(popup);
    }
}

TEST_F(FrameLayoutTest, AdjustRectMayMoveAPopupButNotTurnItInsideOut) {
    const uint32_t popup = Make(m_screen, FRAME_STYLE_POPUP);
    FrameSetPosAndSize(popup, {10, 10}, {100, 100});
    float wanted[4] = {20, 30, 40, 50};
    s_probes[popup].on = [&wanted](uint32_t msgId, void* param) {
        if (msgId == FRAME_MSG_ADJUST_RECT)
            std::memcpy(static_cast<FrameAdjustRectMsg*>(param)->result, wanted, sizeof(wanted));
    };
    Advance();
    ExpectRect({20, 30, 40, 50}, FrameGetRect(popup));
    // The left edge is now 90 and the right one 40. Such a result is thrown away whole and the
    // frame falls back to its own placement, not to the last good result.
    wanted[0] = 90;
    // The placement itself has not changed, so nothing else would queue the popup and send it the
    // adjust message again.
    FrameInvalidateLayout(popup);
    Advance();
    ExpectRect({10, 10, 110, 110}, FrameGetRect(popup));
}

TEST_F(FrameLayoutTest, MovesBelowATenthSendNothing) {
    const uint32_t child = Make(m_parent);
    FrameSetPosAndSize(child, {10, 20}, {100, 50});
    Advance();
    struct Case {
        float x;
        Msgs got;
    } cases[] = {{10.05f, {}}, {10.15f, {FRAME_MSG_MOVED}}, {10.15f, {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        FrameSetPosAndSize(child, {c.x, 20}, {100, 50});
        Advance();
        EXPECT_EQ(c.got, s_probes[child].got);
    }
    // The height changes and x goes back by 0.15, so both messages are due, the size told before
    // the move.
    FrameSetPosAndSize(child, {10, 20}, {100, 60});
    Advance();
    EXPECT_EQ((Msgs{FRAME_MSG_SIZED, FRAME_MSG_MOVED}), s_probes[child].got);
}

TEST_F(FrameLayoutTest, ScrollMovesTheChildrenClipsThemAndTellsTheirVisibility) {
    const uint32_t child = Make(m_parent);
    FrameSetPosAndSize(child, {0, 0}, {100, 50});
    Advance();
    // The scroll is rounded to whole units, 30 and 40, and added to the children's places; the
    // scrolled frame's own rectangle stays put.
    FrameSetScroll(m_parent, {30.4f, 39.6f});
    Advance();
    ExpectRect({200, 300, 600, 700}, FrameGetRect(m_parent));
    ExpectRect({230, 340, 330, 390}, FrameGetRect(child));
    EXPECT_EQ((Vec2{235, 345}), FrameLocalToScreen(m_parent, {5, 5}));
    EXPECT_EQ((Vec2{5, 5}), FrameScreenToLocal(m_parent, {235, 345}));
    // Puts the child at x -300 to -200, wholly outside the parent's 200 to 600. The visibility
    // message comes before the move, and is sent for hiding and showing alike.
    FrameSetScroll(m_parent, {-500, 0});
    Advance();
    EXPECT_FALSE(FrameIsVisible(child));
    EXPECT_EQ((Msgs{FRAME_MSG_VISIBLE, FRAME_MSG_MOVED}), s_probes[child].got);
    FrameSetScroll(m_parent, {0, 0});
    Advance();
    EXPECT_TRUE(FrameIsVisible(child));
    EXPECT_EQ((Msgs{FRAME_MSG_VISIBLE, FRAME_MSG_MOVED}), s_probes[child].got);
}

TEST_F(FrameLayoutTest, ParentsAreLaidOutBeforeTheChildrenTheyQueue) {
    const uint32_t a = Make(m_parent), b = Make(a), c = Make(b);
    FrameSetPosAndSize(a, {1, 1}, {10, 10});
    FrameSetPosAndSize(b, {1, 1}, {5, 5});
    FrameSetPosAndSize(c, {1, 1}, {2, 2});
    Advance();
    EXPECT_EQ((std::vector<uint32_t>{a, b, c}), s_movedOrder);
    // Only the parent is placed anew, yet the whole chain below moves, each frame after its own
    // parent. The offsets of 1 add up, which puts the innermost at 3.
    FrameSetPosAndSize(m_parent, {0, 0}, {400, 400});
    Advance();
    EXPECT_EQ((std::vector<uint32_t>{m_parent, a, b, c}), s_movedOrder);
    ExpectRect({3, 3, 5, 5}, FrameGetRect(c));
}

// A frame that changes its own size on every FRAME_MSG_SIZED would queue
// itself for ever: the pass leaves it to the next advance.
TEST_F(FrameLayoutTest, FrameThatRequeuesItselfCannotHoldThePass) {
    const uint32_t restless = Make(m_parent), calm = Make(m_parent);
    FrameSetPosAndSize(calm, {1, 1}, {5, 5});
    float width = 10;
    // Each sizing asks for a width one larger, so there is always a real change and the frame goes
    // back into the queue from within the pass.
    s_probes[restless].on = [restless, &width](uint32_t msgId, void*) {
        if (msgId == FRAME_MSG_SIZED)
            FrameSetPosAndSize(restless, {0, 0}, {width += 1, 10});
    };
    FrameSetPosAndSize(restless, {0, 0}, {width, 10});
    Advance();
    // More than one shows that the pass does take up frames queued while it runs; the upper bound
    // shows that it gives up on a frame that never settles.
    const size_t first = std::count(s_probes[restless].got.begin(), s_probes[restless].got.end(), FRAME_MSG_SIZED);
    EXPECT_GT(first, 1u);
    EXPECT_LT(first, 100u);
    EXPECT_TRUE(FrameIdGet(calm)->state & FRAME_STATE_LAID_OUT);
    // The test places nothing here and the record is cleared first, so any message comes from the
    // work left over by the last advance.
    Advance();
    EXPECT_FALSE(s_probes[restless].got.empty());
}

TEST_F(FrameLayoutTest, FrameDestroyedByItsMoveLetsThePassGoOn) {
    const uint32_t doomed = Make(m_parent), next = Make(m_parent);
    // Gives the doomed frame a child of its own, so a whole subtree disappears while the pass is
    // under way.
    Make(doomed);
    s_probes[doomed].on = [doomed](uint32_t msgId, void*) {
        if (msgId == FRAME_MSG_SIZED)
            FrameDestroy(doomed);
    };
    FrameSetPosAndSize(doomed, {0, 0}, {10, 10});
    FrameSetPosAndSize(next, {0, 0}, {10, 10});
    Advance();
    EXPECT_FALSE(FrameIsValid(doomed));
    EXPECT_EQ((Msgs{FRAME_MSG_SIZED, FRAME_MSG_MOVED}), s_probes[next].got);
}

TEST_F(FrameLayoutTest, WindowSizeChangeLaysEveryFrameOutAgain) {
    const uint32_t child = Make(m_parent);
    FrameSetPlacement(child, FRAME_ANCHOR_RIGHT | FRAME_ANCHOR_TOP, {10, 20}, {100, 50});
    Advance();
    const uint32_t size[2] = {1920, 600};
    // The event layer gets the new size first, then the frame system is told of the event with the
    // same data.
    EvtOsUpdateDispatched(EVENT_WINDOW_SIZED, size);
    const EvtRecord sized{0, EVENT_WINDOW_SIZED, 8, nullptr, nullptr};
    FrameOnWindowEvent(&sized, size);
    Advance();
    // The screen keeps its height of 768 units and the width follows the window's shape: 768 *
    // 1920 / 600 = 2457.6. The parent has a fixed place and size, so the child anchored to its
    // right and top stays where it was.
    const Vec2 screen = FrameGetScreenSize();
    EXPECT_FLOAT_EQ(2457.6f, screen.x);
    ExpectRect({0, 0, screen.x, 768}, FrameGetRect(m_screen));
    ExpectRect({210, 320, 310, 370}, FrameGetRect(child));
    EXPECT_EQ((Msgs{FRAME_MSG_SIZED, FRAME_MSG_MOVED}), s_probes[m_screen].got);
    // TearDown does not touch the event layer's window size. Without this reset, the 1920 x 600
    // would carry over into later tests that count on 1024 x 768.
    const uint32_t none[2] = {0, 0};
    EvtOsUpdateDispatched(EVENT_WINDOW_SIZED, none);
}

TEST_F(FrameLayoutTest, BadPlacementsAreRefused) {
    const uint32_t child = Make(m_parent);
    FrameSetPosAndSize(child, {1, 2}, {3, 4});
    struct Case {
        const char* name;
        std::function<void()> call;
        const char* text;
    } cases[] = {
        {"far left", [&] { FrameSetPosAndSize(child, {-3e6f, 0}, {1, 1}); }, "-SIZE_LIMIT <= pos.x && pos.x <= SIZE_LIMIT"},
        {"negative size", [&] { FrameSetPosAndSize(child, {0, 0}, {-1, 1}); }, "size.x >= 0.0f && size.y >= 0.0f"},
        {"huge size", [&] { FrameSetPosAndSize(child, {0, 0}, {1, 3e6f}); }, "size.x <= SIZE_LIMIT && size.y <= SIZE_LIMIT"},
        {"inside out", [&] { FrameSetRect(child, {5, 5, 4, 6}); }, "MathRectIsValid(rect)"},
        {"scroll", [&] { FrameSetScroll(child, {0, 3e6f}); }, "-SIZE_LIMIT <= position.y && position.y <= SIZE_LIMIT"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One per case, so an assertion seen in an earlier case cannot satisfy this one.
        CAssertCatcher catcher;
        c.call();
        EXPECT_TRUE(catcher.Saw(c.text));
        // A refused call leaves the stored placement whole; no advance is needed, as the getters
        // answer with what was set.
        EXPECT_EQ((Vec2{1, 2}), FrameGetPosition(child));
        EXPECT_EQ((Vec2{3, 4}), FrameGetSize(child));
    }
}

TEST_F(FrameLayoutTest, KeepTheSizeOrTheAnchorWhileMoving) {
    const uint32_t child = Make(m_parent);
    FrameSetPosAndSize(child, {10, 20}, {100, 50});
    // Measured down from the parent's top at 700: the top edge lies at 670 and, with the height of
    // 50 kept, the bottom at 620. The next call counts from the bottom left again.
    FrameSetPosFromTop(child, {5, 30});
    Advance();
    ExpectRect({205, 620, 305, 670}, FrameGetRect(child));
    FrameSetPosKeepSize(child, {7, 8});
    Advance();
    ExpectRect({207, 308, 307, 358}, FrameGetRect(child));
    struct Case {
        const char* name;
        uint32_t anchors;
        FrameRect expected;
    } cases[] = {
        {"left bottom", FRAME_ANCHOR_LEFT | FRAME_ANCHOR_BOTTOM, {210, 320, 250, 321}},
        {"right top", FRAME_ANCHOR_RIGHT | FRAME_ANCHOR_TOP, {270, 369, 310, 370}},
        {"centred", 0, {240, 344.5f, 280, 345.5f}},
        {"both", FRAME_ANCHOR_LEFT | FRAME_ANCHOR_RIGHT | FRAME_ANCHOR_BOTTOM | FRAME_ANCHOR_TOP,
         {210, 320, 310, 370}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FrameSetPlacement(child, c.anchors, {10, 20}, {100, 50});
        // The anchored edge, or the centre, stays and the others move: right at 310 with a width
        // of 40 starts at 270, and centred on 260 runs from 240 to 280. A height of 0.5 is raised
        // to 1. With opposite edges anchored the size is not changed.
        FrameSetSizeKeepAnchor(child, {40, 0.5f});
        Advance();
        ExpectRect(c.expected, FrameGetRect(child));
    }
}

TEST_F(FrameLayoutTest, HitTestIsHalfOpenAndInsideTheClipBase) {
    const uint32_t child = Make(m_parent);
    // Reaches from 590 to 690, past the parent's right edge at 600. The point (600, 310) lies
    // within the child but is refused by the parent's bounds; y 350 is refused because the top
    // edge is outside, while the left and bottom edges count as inside.
    FrameSetPosAndSize(child, {390, 0}, {100, 50});
    FrameSetScroll(m_parent, {0, 0});
    Advance();
    CFrame* frame = FrameIdGet(child);
    struct Case {
        float x, y;
        bool hit;
    } cases[] = {{590, 300, true}, {599.9f, 349.9f, true}, {590, 350, false}, {600, 310, false}, {589, 299, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        EXPECT_EQ(c.hit, FrameLayoutHitTest(frame, c.x, c.y) != 0);
    }
}

TEST_F(FrameLayoutTest, MarginsPlaceAtAnEdgeAndConsumeWhatTheFrameTakes) {
    const uint32_t id = Make(m_parent);
    s_probes[id].native = {120, 30};
    struct Case {
        const char* name;
        uint32_t flags;
        uint32_t mask;
        Vec2 given;
        FrameRect placed;  // x, y, width, height
        // Unlike the placed rectangle, these are edges: left, bottom, right, top. Consuming moves
        // the edge the frame sits on, so 120 on the left raises the first from 0 to 120; a frame
        // that fills closes both sides on the middle, 250.
        FrameRect margins;
    } cases[] = {
        {"left bottom", FRAME_MARGINS_PLACE_LEFT | FRAME_MARGINS_PLACE_BOTTOM | FRAME_MARGINS_CONSUME_X, 0, {},
         {0, 0, 120, 30}, {120, 0, 500, 40}},
        {"right top", FRAME_MARGINS_PLACE_RIGHT | FRAME_MARGINS_PLACE_TOP | FRAME_MARGINS_CONSUME_Y, 0, {},
         {380, 10, 120, 30}, {0, 0, 500, 10}},
        {"centred", FRAME_MARGINS_PLACE_CENTER, 0, {}, {190, 5, 120, 30}, {0, 0, 500, 40}},
        {"fill", FRAME_MARGINS_FILL_X | FRAME_MARGINS_FILL_Y | FRAME_MARGINS_CONSUME_X, 0, {},
         {0, 0, 500, 40}, {250, 0, 250, 40}},
        {"given and minimum", FRAME_MARGINS_PLACE_LEFT | FRAME_MARGINS_PLACE_TOP, 0x1 | 0x8, {50, 60},
         {0, -20, 50, 60}, {0, 0, 500, 40}},
        {"minimum below natural", FRAME_MARGINS_PLACE_LEFT | FRAME_MARGINS_PLACE_BOTTOM, 0x2, {100, 0},
         {0, 0, 120, 30}, {0, 0, 500, 40}},
    };
    // With mask 0x1 the given width 50 replaces the natural 120. With 0x8 the given height is a
    // minimum, so 60 wins over 30 and, hung from the top at 40, reaches down to -20. With 0x2 the
    // minimum 100 is below the natural 120, which stays.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FrameRect margins{0, 0, 500, 40};
        // The results start at -1, so a width that was never written back would differ from the
        // expected one.
        FrameMarginsParams params{c.mask, c.given.x, c.given.y, -1, -1, -1, -1};
        FrameSetMargins(id, uint16_t(c.flags), &margins, &params);
        EXPECT_EQ((Vec2{c.placed.x0, c.placed.y0}), FrameGetPosition(id));
        EXPECT_EQ((Vec2{c.placed.x1, c.placed.y1}), FrameGetSize(id));
        EXPECT_EQ((FrameRect{params.resultX, params.resultY, params.resultWidth, params.resultHeight}).x1,
                  c.placed.x1);
        ExpectRect(c.margins, margins);
    }
}

TEST_F(FrameLayoutTest, MarginsWithoutAPlacementAssertAndUseZero) {
    const uint32_t id = Make(m_parent);
    s_probes[id].native = {120, 30};
    FrameSetPosAndSize(id, {7, 7}, {1, 1});
    FrameRect margins{10, 10, 500, 40};
    CAssertCatcher catcher;
    // Without a horizontal flag x becomes 0, not the margins' left edge of 10; the vertical flag
    // still works, 40 - 30 = 10.
    FrameSetMargins(id, FRAME_MARGINS_PLACE_TOP, &margins, nullptr);
    EXPECT_TRUE(catcher.Saw("No horizontal placement flags were specified."));
    EXPECT_EQ((Vec2{0, 10}), FrameGetPosition(id));
    FrameMarginsParams bad{16, 0, 0, 0, 0, 0, 0};
    // The mask is out of range and the call is dropped: placing left would have set x to 10, but
    // it is still 0.
    FrameSetMargins(id, FRAME_MARGINS_PLACE_LEFT | FRAME_MARGINS_PLACE_TOP, &margins, &bad);
    EXPECT_TRUE(catcher.Saw("params->inputMask < FrameMarginsParams::INPUT_ILLEGAL_BIT_FIRST"));
    EXPECT_EQ((Vec2{0, 10}), FrameGetPosition(id));
}

TEST_F(FrameLayoutTest, MeasuringAddsOrWidensTheOccupiedSizeAndMovesNothing) {
    const uint32_t id = Make(m_parent);
    s_probes[id].native = {120, 30};
    FrameSetPosAndSize(id, {7, 7}, {1, 1});
    FrameRect margins{0, 0, 500, 40};
    Vec2 occupied{10, 50};
    // Along the consumed axis the frame's size is added to what is occupied, 10 + 120 = 130.
    // Across it the larger value counts, so 50 stays over 30.
    FrameMarginsMeasure(id, FRAME_MARGINS_PLACE_LEFT | FRAME_MARGINS_PLACE_BOTTOM | FRAME_MARGINS_CONSUME_X,
                        &margins, &occupied, nullptr);
    EXPECT_EQ((Vec2{130, 50}), occupied);
    ExpectRect({120, 0, 500, 40}, margins);
    EXPECT_EQ((Vec2{7, 7}), FrameGetPosition(id));
    struct Case {
        uint32_t flags;
        float amount;
        FrameRect margins;
        Vec2 occupied;
    } cases[] = {
        {FRAME_MARGINS_PLACE_LEFT | FRAME_MARGINS_PLACE_TOP, 30, {30, 0, 500, 10}, {30, 30}},
        {FRAME_MARGINS_PLACE_LEFT | FRAME_MARGINS_PLACE_RIGHT, 300, {300, 0, 300, 40}, {500, 0}},
        {FRAME_MARGINS_PLACE_BOTTOM | FRAME_MARGINS_PLACE_TOP, 5, {0, 5, 500, 35}, {0, 10}},
    };
    // The amount is taken from each flagged side in turn, but never more than is left: 300 from
    // the left of 500 leaves 200 for the right, which makes 500 occupied and both edges meet at
    // 300.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        FrameRect inset{0, 0, 500, 40};
        Vec2 used{0, 0};
        FrameMarginsInsetMeasure(c.flags, &inset, c.amount, &used);
        ExpectRect(c.margins, inset);
        EXPECT_EQ(c.occupied, used);
    }
}

}  // namespace
