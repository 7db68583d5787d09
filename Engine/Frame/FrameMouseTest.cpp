/*
 * Drives the mouse half of the frame system with made-up events and checks which frames hear of
 * them. A test builds frames with Make, then sends events through Move, Down, Up or Mouse, which
 * divide positions by m_screen and hand the record to FrameOnMouseEvent. The frames' shared
 * procedure logs the resulting messages in a global list, and Take removes those of one id, so a
 * later Take of that id sees just what came since. Two tests skip the events and call
 * FrameMouseHitTest directly. The tables of elements, actions and native sizes are global too and
 * are emptied in TearDown.
 */
#include "Engine/Frame/FrameMouseTestFrames.h"

#include "Tests/AssertCatcher.h"

#include <limits>

namespace {

using MouseSeen = FrameMouseTestLogged;
constexpr uint32_t MOUSE_ALL = FRAME_MOUSE_ENABLE_ALL;
constexpr uint32_t MOUSE_HOVER = FRAME_MOUSE_ENABLE_HOVER;
constexpr uint32_t MOUSE_BUTTON0 = FRAME_MOUSE_ENABLE_BUTTON0;
constexpr uint32_t MOUSE_WHEEL = FRAME_MOUSE_ENABLE_WHEEL;

// Google Test builds a new fixture object for each TEST_F, so the frame system is started before a
// test and stopped after it, and frame ids don't carry over between tests.
class FrameMouseTest : public FrameMouseTestBase {};

TEST_F(FrameMouseTest, TheHitTestWalksFromTheTopAndSkipsWhatCannotBeHit) {
    // The base frame lies on layer 0 and the four after it on layer 1, so where they overlap the
    // base is hit only if the upper frame lets the mouse through.
    const uint32_t base = Make({0, 0, 400, 400}, MOUSE_ALL, 0, 0, 0);
    const uint32_t hoverOnly = Make({100, 100, 200, 200}, MOUSE_HOVER, 0, 0, 1);
    const uint32_t disabled = Make({250, 250, 350, 350}, MOUSE_ALL, 0, 0, 1);
    const uint32_t hidden = Make({10, 300, 90, 390}, MOUSE_ALL, 0, 0, 1);
    const uint32_t element = Make({300, 10, 390, 90}, MOUSE_ALL, 0, 0, 1);
    const uint32_t tooltip = Make({10, 10, 90, 90}, 0, base, FRAME_STYLE_TOOLTIP);
    // With the full mouse mask on, it is the tool tip style alone that keeps this frame out of the
    // hit test at (50, 50).
    FrameEnableMouse(tooltip, MOUSE_ALL);
    FrameEnable(disabled, false);
    FrameShow(hidden, false);
    // The frame procedure gives this answer only when the preset answer is nonzero, that is inside
    // the rectangle, so a miss stays a miss.
    s_frameMouseTestElements[element] = FRAME_ELEMENT_CAPTION;
    Advance();
    constexpr float INF = std::numeric_limits<float>::infinity();
    struct Case {
        const char* name;
        Vec2 at;
        uint32_t mask;
        uint32_t frame;
        uint32_t element;
    } cases[] = {
        {"the top frame", {150, 150}, MOUSE_HOVER, hoverOnly, 1},
        {"a press falls through a frame without the button", {150, 150}, MOUSE_BUTTON0, base, 1},
        {"a disabled frame is hit for hovering", {300, 300}, MOUSE_HOVER, disabled, 1},
        {"a disabled frame takes no press, nor does the one below", {300, 300}, MOUSE_BUTTON0, 0, 0},
        {"a hidden frame is skipped", {50, 350}, MOUSE_BUTTON0, base, 1},
        {"the tool tip is never hit", {50, 50}, MOUSE_HOVER, base, 1},
        {"the frame's own element", {350, 50}, MOUSE_BUTTON0, element, FRAME_ELEMENT_CAPTION},
        {"outside every frame", {600, 600}, MOUSE_HOVER, 0, 0},
        {"no position yet", {INF, INF}, MOUSE_HOVER, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The event carries fractions of the screen. Infinity divided by the screen size is still
        // infinity, so the last case reaches the hit test as a non-finite position.
        FrameMouseEvent evt{EVT_OS_MOUSE_MOTION, 0, c.at.x / m_screen.x, c.at.y / m_screen.y, 0, 0};
        // Has no starting value: the hit test must write it on a miss as well, since it is read
        // below in all cases.
        CFrame* hit;
        EXPECT_EQ(c.element, FrameMouseHitTest(evt, c.mask, &hit));
        EXPECT_EQ(c.frame, hit ? hit->id : 0);
    }
}

// The modal frame has no mouse flags itself, so it can't be the hit, yet it still blocks what lies
// under it both inside and outside its rectangle.
TEST_F(FrameMouseTest, NothingBelowAModalFrameCanBeHitButWhatItHolds) {
    const uint32_t below = Make({0, 0, 1000, 700}, MOUSE_ALL, 0, 0, 0);
    const uint32_t modal = Make({400, 300, 600, 500}, 0, 0, FRAME_STYLE_MODAL, 1);
    const uint32_t inside = Make({10, 10, 50, 50}, MOUSE_ALL, modal);
    Advance();
    // (100, 100) is over the lower frame and clear of the modal one. (450, 350) is the far corner
    // of the inner frame, 400 + 50 and 300 + 50, so expecting a miss there counts the far edges as
    // outside.
    for (const Vec2 at : {Vec2{100, 100}, Vec2{450, 350}}) {
        FrameMouseEvent evt{EVT_OS_MOUSE_MOTION, 0, at.x / m_screen.x, at.y / m_screen.y, 0, 0};
        CFrame* hit;
        EXPECT_EQ(0u, FrameMouseHitTest(evt, MOUSE_HOVER, &hit)) << at.x;
        EXPECT_EQ(nullptr, hit);
    }
    // (420, 320) is (20, 20) within the modal frame, inside the inner frame's 10 to 50.
    FrameMouseEvent evt{EVT_OS_MOUSE_MOTION, 0, 420 / m_screen.x, 320 / m_screen.y, 0, 0};
    CFrame* hit;
    FrameMouseHitTest(evt, MOUSE_HOVER, &hit);
    EXPECT_EQ(inside, hit ? hit->id : 0);
    static_cast<void>(below);
}

TEST_F(FrameMouseTest, TheMouseOverFrameFollowsTheMovesAndIsBroadcast) {
    const uint32_t a = Make({0, 0, 100, 100}, MOUSE_ALL);
    const uint32_t noHover = Make({200, 0, 300, 100}, MOUSE_ALL & ~MOUSE_HOVER);
    // The listener has no mouse flags and sits away from the moves; it hears of the change only
    // because it registered for the message.
    const uint32_t listener = Make({900, 700, 910, 710}, 0);
    FrameRegisterMsg(listener, FRAME_MSG_MOUSE_OVER_CHANGED);
    Advance();
    Move({50, 50});
    EXPECT_EQ(a, FrameGetMouseOver());
    EXPECT_TRUE(FrameIsMouseOver(a));
    EXPECT_EQ(Take(FRAME_MSG_MOUSE_OVER), (MouseSeen{{a, FRAME_MSG_MOUSE_OVER, 1, 0}}));
    // The pair is {new id, old id}: {a, 0} on entering here, {0, a} on leaving below.
    EXPECT_EQ(Take(FRAME_MSG_MOUSE_OVER_CHANGED), (MouseSeen{{listener, FRAME_MSG_MOUSE_OVER_CHANGED, a, 0}}));
    EXPECT_EQ(Take(FRAME_MSG_MOUSE_MOVE), (MouseSeen{{a, FRAME_MSG_MOUSE_MOVE, EVT_OS_MOUSE_MOTION, 1}}));
    // This point is over a frame that lacks the hover flag, so the mouse is over nothing and no
    // frame gets the move.
    Move({250, 50});
    EXPECT_EQ(0u, FrameGetMouseOver());
    EXPECT_FALSE(FrameIsMouseOver(a));
    EXPECT_EQ(Take(FRAME_MSG_MOUSE_OVER), (MouseSeen{{a, FRAME_MSG_MOUSE_OVER, 0, 0}}));
    EXPECT_EQ(Take(FRAME_MSG_MOUSE_OVER_CHANGED), (MouseSeen{{listener, FRAME_MSG_MOUSE_OVER_CHANGED, 0, a}}));
    EXPECT_TRUE(Take(FRAME_MSG_MOUSE_MOVE).empty());
    static_cast<void>(noHover);
    Move({50, 50});
    const uint32_t leave = 0;
    // The leave record has a size of 0 and no position, and still clears the mouse-over frame
    // without a further move.
    Dispatch(EVENT_OS_MOUSE_LEAVE, &leave, 0);
    EXPECT_EQ(0u, FrameGetMouseOver());
}

TEST_F(FrameMouseTest, ACaptureKeepsThePressedFrameUntilTheRelease) {
    const uint32_t a = Make({0, 0, 100, 100}, MOUSE_ALL);
    const uint32_t b = Make({200, 0, 300, 100}, MOUSE_ALL);
    Advance();
    Move({50, 50});
    // The last argument is the mask of buttons held after the event, one bit per button: button 0
    // gives 1, button 1 gives 2, button 3 gives 8.
    Down(0, {50, 50}, 1);
    Move({250, 50}, 1);
    EXPECT_EQ(a, FrameGetMouseOver());
    Up(0, {250, 50}, 0);
    EXPECT_EQ(Take(FRAME_MSG_MOUSE_DOWN), (MouseSeen{{a, FRAME_MSG_MOUSE_DOWN, 0, 1}}));
    // Both moves go to the pressed frame; the second has inside 0 because the cursor is then over
    // the other frame.
    EXPECT_EQ(Take(FRAME_MSG_MOUSE_MOVE), (MouseSeen{{a, FRAME_MSG_MOUSE_MOVE, EVT_OS_MOUSE_MOTION, 1},
                                                {a, FRAME_MSG_MOUSE_MOVE, EVT_OS_MOUSE_MOTION, 0}}));
    EXPECT_EQ(Take(FRAME_MSG_MOUSE_UP), (MouseSeen{{a, FRAME_MSG_MOUSE_UP, 0, 0}}));
    // The release itself hands the mouse-over to the frame under the cursor. No move is sent to
    // that frame, as the list of moves above shows.
    EXPECT_EQ(b, FrameGetMouseOver());
    EXPECT_EQ(0u, FrameIdGet(a)->buttonState);
    EXPECT_FALSE(FrameMouseHasCapture());
}

TEST_F(FrameMouseTest, ADoubleClickIsASecondPressWithItsFlag) {
    const uint32_t a = Make({0, 0, 100, 100}, MOUSE_ALL);
    Advance();
    Click({50, 50});
    Down(0, {50, 50}, 1, 1);
    const MouseSeen pressesAndReleases{{a, FRAME_MSG_MOUSE_DOWN, 0, 1}, {a, FRAME_MSG_MOUSE_UP, 0, 1},
                                  {a, FRAME_MSG_MOUSE_DOWN, 0, 1}};
    MouseSeen seen;
    // Presses and releases are picked from the whole log, since a Take for each id would lose
    // their order relative to each other.
    for (const FrameMouseTestSeen& entry : TakeAll())
        if (entry.msgId == FRAME_MSG_MOUSE_DOWN || entry.msgId == FRAME_MSG_MOUSE_UP)
            seen.push_back(entry);
    EXPECT_EQ(seen, pressesAndReleases);
    // Flags of the move, the first press, its release and the second press.
    EXPECT_EQ(s_frameMouseTestFlags, (std::vector<uint32_t>{0, 0, 0, 1}));
}

// The distance is the straight line from the last position that was broadcast, not from the last
// move. After (0.5, 0.5), 0.529 is 0.029 away and stays quiet, while 0.531 is 0.031 away and is
// sent, though it is a step of just 0.002. From (0.5, 0.531), offsets of 0.021 and 0.021 make
// 0.0297, too little; 0.022 and 0.022 make 0.0311, enough.
TEST_F(FrameMouseTest, TheMovedBroadcastWaitsForThreePercentOfTheScreen) {
    const uint32_t listener = Make({0, 0, 1, 1}, 0);
    FrameRegisterMsg(listener, FRAME_MSG_MOUSE_MOVED);
    struct Case {
        float x, y;  // normalised
        bool broadcast;
    } cases[] = {{0.5f, 0.5f, true}, {0.52f, 0.5f, false}, {0.5f, 0.529f, false}, {0.5f, 0.531f, true},
                 {0.521f, 0.51f, false}, {0.522f, 0.509f, true}};
    for (const Case& c : cases) {
        Move({c.x * m_screen.x, c.y * m_screen.y});
        EXPECT_EQ(Take(FRAME_MSG_MOUSE_MOVED).size(), c.broadcast ? 1u : 0u) << c.x << " " << c.y;
    }
    // A press is broadcast even though the cursor hasn't moved since the last broadcast.
    Down(0, {0.522f * m_screen.x, 0.509f * m_screen.y}, 1);
    EXPECT_EQ(Take(FRAME_MSG_MOUSE_MOVED).size(), 1u);
}

TEST_F(FrameMouseTest, TheWheelFallsThroughToAFrameThatTakesItUnlessAModalFrameLiesBetween) {
    const uint32_t view = Make({0, 0, 400, 400}, MOUSE_WHEEL | MOUSE_HOVER, 0, 0, 0);
    // This child covers the point but takes no wheel, so the message goes on to its parent.
    Make({50, 50, 150, 150}, MOUSE_HOVER, view);
    Advance();
    const int32_t delta = -120;
    // The signed delta travels in an unsigned word; the cast keeps its bits, and the expected
    // entry uses the same cast.
    Mouse(EVENT_OS_MOUSE_WHEEL, uint32_t(delta), {100, 100}, 0);
    EXPECT_EQ(Take(FRAME_MSG_MOUSE_WHEEL), (MouseSeen{{view, FRAME_MSG_MOUSE_WHEEL, uint32_t(delta), 1}}));
    // The modal frame takes no wheel either, but the search ends at it and the view below gets
    // nothing.
    Make({50, 50, 350, 350}, MOUSE_HOVER, 0, FRAME_STYLE_MODAL, 1);
    Advance();
    Mouse(EVENT_OS_MOUSE_WHEEL, uint32_t(delta), {100, 100}, 0);
    EXPECT_TRUE(Take(FRAME_MSG_MOUSE_WHEEL).empty());
}

TEST_F(FrameMouseTest, OutsideRecordsAreDropped) {
    const uint32_t a = Make({0, 0, 1024, 768}, MOUSE_ALL);
    Advance();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const EvtOsMousePayload cases[] = {
        {EVT_OS_MOUSE_MOTION, 0, nan, 0.5f, 0, 0},
        {EVT_OS_MOUSE_MOTION, 0, 0.5f, -inf, 0, 0},
    };
    // The frame under test takes hovering, so a record that got through with a usable position
    // would show up as a mouse-over.
    for (const EvtOsMousePayload& payload : cases) {
        Dispatch(EVENT_OS_MOUSE_MOVE, &payload, sizeof(payload));
        EXPECT_EQ(0u, FrameGetMouseOver());
    }
    const EvtOsMousePayload good{EVT_OS_MOUSE_MOTION, 0, 0.5f, 0.5f, 0, 0};
    // Four bytes short of a full payload, the record is ignored. The same data at full size then
    // hits the frame, so the size alone made the difference.
    Dispatch(EVENT_OS_MOUSE_MOVE, &good, sizeof(good) - 4);
    EXPECT_EQ(0u, FrameGetMouseOver());
    Dispatch(EVENT_OS_MOUSE_MOVE, &good, sizeof(good));
    EXPECT_EQ(a, FrameGetMouseOver());
    {
        CAssertCatcher catcher;
        // Button 5 is out of range: it raises one assert and no frame gets a press. Buttons 3 and
        // 4 are accepted, but become keys.
        Down(5, {10, 10}, 0);
        EXPECT_EQ(1u, catcher.Count());
    }
    EXPECT_TRUE(Take(FRAME_MSG_MOUSE_DOWN).empty());
}

TEST_F(FrameMouseTest, RelativeMovesReachTheCapturesInPixels) {
    const uint32_t a = Make({0, 0, 1024, 768}, MOUSE_ALL);
    Advance();
    Move({10, 10});
    // Captures with button 1, hence the mask 2 that the relative moves below must also carry.
    Down(1, {10, 10}, 2);
    // No window size yet: dropped.
    Mouse(EVENT_OS_MOUSE_RELATIVE, EVT_OS_MOUSE_MOTION, {0.1f * m_screen.x, 0.2f * m_screen.y}, 2);
    EXPECT_TRUE(Take(FRAME_MSG_MOUSE_MOVE_CAPTURED).empty());
    const uint32_t size[2] = {800, 600};
    EvtOsUpdateDispatched(EVENT_WINDOW_SIZED, size);
    {
        CAssertCatcher catcher;
        // Mouse divides by m_screen, so the event holds 0.1 and 0.2 whatever the screen size. Its
        // button mask of 0 disagrees with the held button 1, which raises the assert and drops the
        // move.
        Mouse(EVENT_OS_MOUSE_RELATIVE, EVT_OS_MOUSE_MOTION, {0.1f * m_screen.x, 0.2f * m_screen.y}, 0);
        EXPECT_TRUE(catcher.Saw("evt->buttonState"));
    }
    EXPECT_TRUE(Take(FRAME_MSG_MOUSE_MOVE_CAPTURED).empty());
    s_frameMouseTestActions[{a, FRAME_MSG_MOUSE_MOVE_CAPTURED}] = [] {};
    Mouse(EVENT_OS_MOUSE_RELATIVE, EVT_OS_MOUSE_MOTION, {0.1f * m_screen.x, 0.2f * m_screen.y}, 2);
    // TearDown makes no EvtOs call of its own, so the window size set above is cleared here to
    // keep it from later tests.
    EvtOsReset();
    EXPECT_EQ(Take(FRAME_MSG_MOUSE_MOVE_CAPTURED), (MouseSeen{{a, FRAME_MSG_MOUSE_MOVE_CAPTURED, EVT_OS_MOUSE_MOTION, 0}}));
}

TEST_F(FrameMouseTest, ButtonsThreeAndFourArriveAsKeys) {
    const uint32_t focus = Make({0, 0, 10, 10}, MOUSE_ALL);
    FrameSetFocus(focus);
    // The point lies on a frame that takes all buttons, yet it gets a key and no press: button 3
    // becomes key 110 and button 4 key 111.
    Down(3, {5, 5}, 8);
    Up(3, {5, 5}, 0);
    Down(4, {5, 5}, 16);
    EXPECT_TRUE(Take(FRAME_MSG_MOUSE_DOWN).empty());
    EXPECT_EQ(Take(FRAME_MSG_KEY_DOWN), (MouseSeen{{focus, FRAME_MSG_KEY_DOWN, 110, 0}, {focus, FRAME_MSG_KEY_DOWN, 111, 0}}));
    // One entry, as button 4 is pressed but not released.
    EXPECT_EQ(Take(FRAME_MSG_KEY_UP), (MouseSeen{{focus, FRAME_MSG_KEY_UP, 110, 0}}));
}

// Any handler may destroy the frame it runs for: the step ends there and
// the mouse keeps nothing of the frame.
TEST_F(FrameMouseTest, AFrameDestroyedByItsHandlerStopsTheStep) {
    // A click and a move on the frame send all of these, so whichever is chosen, the frame dies
    // partway through. The element message depends on the caption entry set below, which gives the
    // frame an element to change to.
    const uint32_t messages[] = {FRAME_MSG_MOUSE_OVER, FRAME_MSG_MOUSE_MOVE, FRAME_MSG_MOUSE_DOWN,
                                 FRAME_MSG_MOUSE_UP, FRAME_MSG_TRACK_ELEMENT, FRAME_MSG_HIT_TEST};
    for (const uint32_t msgId : messages) {
        SCOPED_TRACE(msgId);
        const uint32_t a = Make({0, 0, 100, 100}, MOUSE_ALL);
        const uint32_t other = Make({200, 0, 300, 100}, MOUSE_ALL);
        s_frameMouseTestElements[a] = FRAME_ELEMENT_CAPTION;
        Advance();
        s_frameMouseTestActions[{a, msgId}] = [a] { FrameDestroy(a); };
        // When the frame dies early, say on the mouse-over of the first move, the rest of the
        // click and the next move still arrive and must find nothing left of it.
        Click({50, 50});
        Move({60, 60});
        EXPECT_FALSE(FrameIsValid(a));
        EXPECT_FALSE(FrameMouseHasCapture());
        EXPECT_NE(a, FrameGetMouseOver());
        // A full click on the second frame shows that the mouse still works after the loss.
        Click({250, 50});
        EXPECT_EQ(other, FrameGetMouseOver());
        FrameDestroy(other);
        Advance();
        // Actions and elements are keyed by frame id, so they are emptied to keep one round's
        // entries out of the next.
        s_frameMouseTestActions.clear();
        s_frameMouseTestElements.clear();
        TakeAll();
    }
}

TEST_F(FrameMouseTest, DisablingAFrameReleasesItsCaptureAndTheMouseOver) {
    const uint32_t a = Make({0, 0, 100, 100}, MOUSE_ALL);
    Advance();
    Move({50, 50});
    Down(0, {50, 50}, 1);
    TakeAll();
    FrameEnable(a, false);
    // The disabling sends the release itself, with inside 0 although the cursor is over the frame.
    // The real release that follows finds no capture and sends nothing.
    EXPECT_EQ(Take(FRAME_MSG_MOUSE_UP), (MouseSeen{{a, FRAME_MSG_MOUSE_UP, 0, 0}}));
    EXPECT_EQ(0u, FrameGetMouseOver());
    EXPECT_FALSE(FrameMouseHasCapture());
    Up(0, {50, 50}, 0);
    EXPECT_TRUE(Take(FRAME_MSG_MOUSE_UP).empty());
    // A frame that dies of the release its disabling sends stops it there;
    // its destruction releases the other button.
    const uint32_t b = Make({0, 0, 100, 100}, MOUSE_ALL, 0, 0, 1);
    Advance();
    Move({50, 50});
    Down(0, {50, 50}, 1);
    Down(1, {50, 50}, 3);
    // The action runs for both releases, the second time while the frame is already being
    // destroyed, so FrameDestroy must bear being called again for it.
    s_frameMouseTestActions[{b, FRAME_MSG_MOUSE_UP}] = [b] { FrameDestroy(b); };
    TakeAll();
    FrameEnable(b, false);
    EXPECT_FALSE(FrameIsValid(b));
    EXPECT_EQ(Take(FRAME_MSG_MOUSE_UP), (MouseSeen{{b, FRAME_MSG_MOUSE_UP, 0, 0}, {b, FRAME_MSG_MOUSE_UP, 1, 0}}));
    EXPECT_FALSE(FrameMouseHasCapture());
    EXPECT_EQ(0u, FrameGetMouseOver());
}

// The mouse hears of a state change before the frame is told it is no
// longer visible: by then its capture is released and nothing is over it.
TEST_F(FrameMouseTest, AFrameHiddenAndDisabledAtOnceIsReleasedBeforeItHearsItIsHidden) {
    const uint32_t a = Make({0, 0, 100, 100}, MOUSE_ALL);
    Advance();
    Move({50, 50});
    Down(0, {50, 50}, 1);
    TakeAll();
    // Both start at the values the test rejects, so it also fails if the visibility message
    // doesn't come.
    bool heldWhenHidden = true;
    uint32_t overWhenHidden = a;
    s_frameMouseTestActions[{a, FRAME_MSG_VISIBLE}] = [&] {
        heldWhenHidden = FrameMouseHasCapture();
        overWhenHidden = FrameGetMouseOver();
    };
    FrameStateChange(FrameLookup(a), FRAME_STATE_DISABLED | FRAME_STATE_HIDDEN, 0, 0);
    EXPECT_FALSE(heldWhenHidden);
    EXPECT_EQ(overWhenHidden, 0u);
    EXPECT_EQ(Take(FRAME_MSG_MOUSE_UP), (MouseSeen{{a, FRAME_MSG_MOUSE_UP, 0, 0}}));
    // The action refers to locals of this test. It is removed before they go out of scope, because
    // TearDown stops the frame system before it empties the table.
    s_frameMouseTestActions.clear();
}

TEST_F(FrameMouseTest, APressOutsideOrEscapeClosesTheEphemeralFrame) {
    const uint32_t owner = Make({0, 0, 300, 300}, MOUSE_ALL);
    struct Case {
        const char* name;
        Vec2 press;  // x < 0: Escape instead
        bool closes;
    } cases[] = {
        {"a press inside", {110, 110}, false},
        {"a press on its parent", {10, 10}, false},
        {"a press outside", {600, 600}, true},
        {"Escape", {-1, 0}, true},
    };
    // Each round makes its own menu, since two of the cases destroy it. The menu covers 100 to 200
    // of its owner: (110, 110) is in it, (10, 10) is on the owner alone and (600, 600) is outside
    // both.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const uint32_t menu = Make({100, 100, 200, 200}, MOUSE_ALL, owner, FRAME_STYLE_EPHEMERAL);
        Advance();
        if (c.press.x < 0) {
            Key(EVENT_KEY_DOWN, 9);
            Key(EVENT_KEY_UP, 9);
        } else {
            Click(c.press);
        }
        EXPECT_EQ(!c.closes, FrameIsValid(menu));
        if (FrameIsValid(menu))
            FrameDestroy(menu);
        Advance();
    }
    // With no ephemeral frame left there is nothing for Escape to close, so the call reports that
    // it did not use the key.
    EXPECT_FALSE(FrameMouseTakeEscape());
}

TEST_F(FrameMouseTest, ANewEphemeralFrameClosesTheOneItIsNotInside) {
    const uint32_t first = Make({0, 0, 100, 100}, MOUSE_ALL, 0, FRAME_STYLE_EPHEMERAL);
    // As a child of the first frame, this one opens without closing it.
    const uint32_t sub = Make({0, 0, 50, 50}, MOUSE_ALL, first, FRAME_STYLE_EPHEMERAL);
    EXPECT_TRUE(FrameIsValid(first));
    FrameDestroy(sub);
    // The parent is the open one again.
    EXPECT_TRUE(FrameMouseTakeEscape());
    EXPECT_FALSE(FrameIsValid(first));
    // These two are siblings, so creating the second destroys the first at once.
    const uint32_t a = Make({0, 0, 100, 100}, MOUSE_ALL, 0, FRAME_STYLE_EPHEMERAL);
    const uint32_t b = Make({0, 0, 100, 100}, MOUSE_ALL, 0, FRAME_STYLE_EPHEMERAL);
    EXPECT_FALSE(FrameIsValid(a));
    EXPECT_TRUE(FrameIsValid(b));
}

TEST_F(FrameMouseTest, TheToolTipSitsBesideTheCursorOnTheSideWithRoom) {
    const float w = m_screen.x, h = m_screen.y;
    struct Case {
        const char* name;
        FrameRect parent;
        Vec2 cursor;
        Vec2 corner;  // the tool tip's bottom-left corner
    } cases[] = {
        // Natural size 100 x 40: limits min(0.8 w, w - 100), min(0.85 h, h - 40) - 32.
        {"right of and above the cursor", {100, 100, 200, 200}, {150, 150}, {150, 150 + 32}},
        {"left of and below it near the top right", {w - 100, h - 50, w - 10, h - 10}, {w - 50, h - 30},
         {w - 50 - 100, h - 30 - 40 - 32}},
    };
    // On a screen of 1024 by 768 the limits are 819.2 and 620.8. The cursor at (150, 150) is under
    // both, so the corner is at (150, 182). The cursor at (974, 738) is past both, so the tool tip
    // flips to (974 - 100, 738 - 40 - 32), which is (874, 666).
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const uint32_t parent = Make(c.parent, MOUSE_ALL);
        const uint32_t tip = FrameCreate(parent, FRAME_STYLE_TOOLTIP, 0, FrameMouseTestProc, nullptr);
        // The frame procedure returns this when asked for the native size; without an entry the
        // preset answer would be left as it is.
        s_frameMouseTestNative[tip] = {100, 40};
        FrameSetPosAndSize(tip, {0, 0}, {100, 40});
        Advance();
        Move(c.cursor);
        Advance();
        const FrameRect r = FrameGetRect(tip);
        EXPECT_FLOAT_EQ(c.corner.x, r.x0);
        EXPECT_FLOAT_EQ(c.corner.y, r.y0);
        // Destroys the tool tip as well, since it is a child of this frame.
        FrameDestroy(parent);
        Advance();
    }
}

}  // namespace
