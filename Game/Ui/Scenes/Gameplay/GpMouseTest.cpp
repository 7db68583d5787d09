/*
 * Drives a CMouse against a fake world that logs the calls it receives as short text lines, such
 * as "zoom 1" or "interact 11". Most tests send presses, moves and releases, then compare the log
 * or the fake selection's fields with what is expected. Take hands over the lines gathered so far
 * and starts the log again, so where it is called decides which steps a check covers. Time moves
 * by hand, through m_timeMs for the length of a press and Advance for the double-click window.
 */
#include "Game/Ui/Scenes/Gameplay/GpMouse.h"

#include "Game/Pref/PrefKeys.h"
#include "Game/Ui/Scenes/Gameplay/GpMouseTestUtil.h"

#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

// The ids differ widely so that a log line such as "timer 100" or "confirm 201 item 33" shows
// which code was passed.
constexpr uint32_t kGpMouseTestScene = 7;
constexpr uint32_t kGpMouseTestTimer = 100;
constexpr uint32_t kGpMouseTestChild = 200;
constexpr uint32_t kGpMouseTestLeft = Ui::Gameplay::GP_MOUSE_BUTTON_LEFT;
constexpr uint32_t kGpMouseTestRight = Ui::Gameplay::GP_MOUSE_BUTTON_RIGHT;
constexpr uint32_t kGpMouseTestFlagLeft = Ui::Gameplay::GP_MOUSE_FLAG_LEFT;
constexpr uint32_t kGpMouseTestFlagRight = Ui::Gameplay::GP_MOUSE_FLAG_RIGHT;

class GpMouseFixture : public ::testing::Test {
protected:
    GpMouseFixture() {
        m_mouse = std::make_unique<Ui::Gameplay::CMouse>(&m_world);
        // One timer code and two child codes, the smallest ranges OnCreate accepts.
        m_mouse->OnCreate(kGpMouseTestScene, kGpMouseTestTimer, kGpMouseTestTimer + 1, kGpMouseTestChild,
                          kGpMouseTestChild + 2);
        // Drops what construction and creation logged, so that a test starts with an empty log.
        m_world.Take();
    }

    void Down(uint32_t button, float x, float y, uint32_t buttons) {
        m_mouse->OnMouseDown(GpMouseTestMsg(button, x, y, buttons));
    }
    void Move(float x, float y, uint32_t buttons) { m_mouse->OnMouseMove(GpMouseTestMsg(0, x, y, buttons)); }
    void Up(uint32_t button, float x, float y, uint32_t buttons) {
        m_mouse->OnMouseUp(GpMouseTestMsg(button, x, y, buttons));
    }
    Vec2 MousePosition() const { return m_mouse->GetMousePosition(); }
    // Searches lines already taken, so that several checks can share one Take.
    bool Saw(const std::vector<std::string>& lines, const std::string& line) {
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }

    CGpMouseTestWorld m_world;
    CGpMouseTestAgent m_agent{11};
    CGpMouseTestAgent m_other{12};
    // Declared last and therefore destroyed first: the destructor of CMouse still calls the world
    // and its selection.
    std::unique_ptr<Ui::Gameplay::CMouse> m_mouse;
};

TEST(GpMouseWheel, StepsKeepTheRemainderForTheNextTurn) {
    struct Case {
        std::vector<int32_t> deltas;
        std::vector<int32_t> steps;
    };
    const Case cases[] = {
        {{119}, {0}},
        {{240}, {2}},
        {{-120}, {-1}},
        {{119, 1}, {0, 1}},
        {{30, 30, 30, 30, 30}, {0, 0, 0, 1, 0}},
        {{-60, -60, -60}, {0, -1, 0}},
        {{250, 110}, {2, 1}},
        // A turn the other way starts afresh.
        {{100, -100, -20}, {0, 0, -1}},
        {{-100, 119}, {0, 0}},
    };
    // The remainder starts at zero for each case and is carried from delta to delta within it.
    // Five turns of 30 reach 120 on the fourth, which makes the one step and leaves 0, so the
    // fifth again gives none. For 100, -100, -20 the change of direction drops the 100, and -100
    // with -20 then makes one step back.
    for (const Case& c : cases) {
        int32_t remainder = 0;
        std::vector<int32_t> steps;
        for (const int32_t delta : c.deltas)
            steps.push_back(Ui::Gameplay::GpMouseWheelSteps(delta, &remainder));
        EXPECT_EQ(steps, c.steps) << "first delta " << c.deltas.front();
    }
}

TEST_F(GpMouseFixture, WheelZoomsTheCameraInWholeStepsOnly) {
    // Half a notch makes no step and no call; the second half completes it.
    m_mouse->OnWheel(60);
    EXPECT_TRUE(m_world.Take().empty());
    m_mouse->OnWheel(60);
    EXPECT_EQ(m_world.Take(), std::vector<std::string>{"zoom 1"});
    m_world.m_camera = false;
    // Two whole notches turned while the camera is away are lost, and nothing is logged for them
    // later.
    m_mouse->OnWheel(240);
    m_mouse->OnCapturedMove(kGpMouseTestFlagRight, {3, 4});
    EXPECT_TRUE(m_world.Take().empty());
    m_world.m_camera = true;
    m_mouse->OnCapturedMove(kGpMouseTestFlagRight, {3, -4});
    EXPECT_EQ(m_world.Take(), std::vector<std::string>{"look 4 3,-4"});
}

// The screen is 1024 wide: a press turns into a drag past 2 pixels and stops
// counting as a click at 10.
TEST_F(GpMouseFixture, RightPressClicksOrDragsByDistanceAndTime) {
    struct Case {
        float moved;
        uint32_t heldMs;
        bool drag;
        bool interacts;
    };
    // The moves of 1.9 and 2.1 stand on either side of the drag limit, 9.9 and 10.1 on either side
    // of the click limit, and 250 and 251 ms around the time a dragged press may last and still
    // click. The row held for 900 ms moved a single pixel, so no drag began and its length does
    // not matter.
    const Case cases[] = {
        {0, 50, false, true},  {1.9f, 50, false, true},  {2.1f, 50, true, true},
        {9.9f, 250, true, true}, {9.9f, 251, true, false}, {1.0f, 900, false, true},
        {10.1f, 50, true, false}, {40, 50, true, false},
    };
    // All rows run on the same mouse, so each release also has to leave no press or drag behind
    // for the next row.
    for (const Case& c : cases) {
        m_world.m_selection.m_hover = &m_agent;
        Down(kGpMouseTestRight, 100, 100, kGpMouseTestFlagRight);
        Move(100 + c.moved, 100, kGpMouseTestFlagRight);
        // The clock moves between press and release, which is the span ReleaseClick measures.
        m_world.m_timeMs += c.heldMs;
        Up(kGpMouseTestRight, 100 + c.moved, 100, 0);
        const std::vector<std::string> lines = m_world.Take();
        // A drag shows as three lines: its camera flag going on, the right button captured, and
        // the flag going off at the release.
        EXPECT_EQ(Saw(lines, "flag 9 on"), c.drag) << c.moved;
        EXPECT_EQ(Saw(lines, "capture 2"), c.drag) << c.moved;
        EXPECT_EQ(Saw(lines, "flag 9 off"), c.drag) << c.moved;
        EXPECT_EQ(Saw(lines, "interact 11"), c.interacts) << c.moved << " " << c.heldMs;
    }
}

TEST_F(GpMouseFixture, DragTurnsTheCameraFromThePressOnAndNeedsTheCamera) {
    Down(kGpMouseTestRight, 100, 100, kGpMouseTestFlagRight);
    // One unit on each axis is a distance of about 1.4, still under the limit of 2.
    Move(101, 101, kGpMouseTestFlagRight);
    EXPECT_FALSE(m_world.Saw("capture 2"));
    // The way since the press, in window pixels (two a screen unit).
    Move(103, 99, kGpMouseTestFlagRight);
    EXPECT_TRUE(m_world.Saw("look 4 6,-2"));
    // A left press while captured has no position: the last one stands;
    // with the camera looking it is captured as well.
    m_world.m_controllerLook = true;
    // The drag is already running, so PressCamera captures the second button at once. Since the
    // right flag is set too, the press does not go through PressLeft.
    Down(kGpMouseTestLeft, INFINITY, INFINITY, kGpMouseTestFlagLeft | kGpMouseTestFlagRight);
    EXPECT_EQ(MousePosition(), (Vec2{103, 99}));
    // An infinite position passed on would have reached the selection's cursor as well.
    EXPECT_TRUE(std::isfinite(m_world.m_selection.m_cursor.x));
    EXPECT_TRUE(m_world.Saw("capture 0"));
    // The right button is still down after this, so the drag goes on; the next release ends it.
    Up(kGpMouseTestLeft, INFINITY, INFINITY, kGpMouseTestFlagRight);
    Up(kGpMouseTestRight, INFINITY, INFINITY, 0);
    EXPECT_TRUE(m_world.Saw("flag 9 off"));
    m_world.Take();
    m_world.m_controllerLook = false;
    // Without a camera even a move of 40 starts no drag.
    m_world.m_camera = false;
    Down(kGpMouseTestRight, 100, 100, kGpMouseTestFlagRight);
    Move(140, 100, kGpMouseTestFlagRight);
    Up(kGpMouseTestRight, 140, 100, 0);
    const std::vector<std::string> lines = m_world.Take();
    EXPECT_FALSE(Saw(lines, "capture 2"));
    EXPECT_FALSE(Saw(lines, "flag 9 on"));
}

TEST_F(GpMouseFixture, ClickInteractsWithTheAgentUnderThePressOnlyForTheRightButton) {
    // The press agent wins over the agent hovered at the release.
    m_world.m_selection.m_hover = &m_agent;
    Down(kGpMouseTestRight, 10, 10, kGpMouseTestFlagRight);
    m_world.m_selection.m_hover = &m_other;
    Up(kGpMouseTestRight, 10, 10, 0);
    EXPECT_TRUE(m_world.Saw("interact 11"));
    EXPECT_FALSE(m_world.Saw("interact 12"));
    m_world.Take();
    // Without a press agent the hovered one at the release.
    m_world.m_selection.m_hover = nullptr;
    Down(kGpMouseTestRight, 10, 10, kGpMouseTestFlagRight);
    m_world.m_selection.m_hover = &m_other;
    Up(kGpMouseTestRight, 10, 10, 0);
    EXPECT_TRUE(m_world.Saw("interact 12"));
    m_world.Take();
    // A left press with mouse look is a camera press but never interacts.
    m_world.m_controllerLook = true;
    // The release comes from the left button, which ReleaseClick does not turn into an
    // interaction.
    Down(kGpMouseTestLeft, 10, 10, kGpMouseTestFlagLeft);
    Up(kGpMouseTestLeft, 10, 10, 0);
    EXPECT_FALSE(m_world.Saw("interact 12"));
    // The click waits for the last of both buttons.
    m_world.Take();
    // The left press joins a press already pending. Releasing the right button settles nothing
    // while the left is held, and the last release is then a left one, so neither interacts.
    Down(kGpMouseTestRight, 10, 10, kGpMouseTestFlagRight);
    Down(kGpMouseTestLeft, 10, 10, kGpMouseTestFlagRight | kGpMouseTestFlagLeft);
    Up(kGpMouseTestRight, 10, 10, kGpMouseTestFlagLeft);
    EXPECT_FALSE(m_world.Saw("interact 12"));
    Up(kGpMouseTestLeft, 10, 10, 0);
    EXPECT_FALSE(m_world.Saw("interact 12"));
}

// A long drag ends its press: the next click is a press of its own.
TEST_F(GpMouseFixture, ClickAfterALongDragTakesItsOwnAgent) {
    m_world.m_selection.m_hover = &m_agent;
    Down(kGpMouseTestRight, 100, 100, kGpMouseTestFlagRight);
    // Five pixels lie between the two limits: a drag starts but the press stays pending. Only the
    // release after 1000 ms rules the click out, and it has to clear the pending press itself.
    Move(105, 100, kGpMouseTestFlagRight);
    m_world.m_timeMs += 1000;
    Up(kGpMouseTestRight, 105, 100, 0);
    m_world.m_selection.m_hover = &m_other;
    m_world.Take();
    Down(kGpMouseTestRight, 300, 300, kGpMouseTestFlagRight);
    // Measured from the new press the way is zero. Against the old press at 100, 100 it would be
    // far past the limit and start a drag.
    Move(300, 300, kGpMouseTestFlagRight);
    Up(kGpMouseTestRight, 300, 300, 0);
    const std::vector<std::string> lines = m_world.Take();
    EXPECT_FALSE(Saw(lines, "flag 9 on"));
    EXPECT_TRUE(Saw(lines, "interact 12"));
}

TEST_F(GpMouseFixture, InteractionGoesToTheServiceThenLocksAndAttacksHostiles) {
    struct Case {
        bool serviceTakes;
        bool selectable;
        bool hostile;
        bool locked;
        bool attacks;
    };
    // The rows follow the order of Interact: the service takes the agent and nothing more happens,
    // the agent cannot be selected, it is locked but not attackable, and last it is both locked
    // and attacked.
    const Case cases[] = {
        {true, true, true, false, false},
        {false, false, true, false, false},
        {false, true, false, true, false},
        {false, true, true, true, true},
    };
    for (const Case& c : cases) {
        // Cleared for each row, since a lock left by the one before would pass for a result of
        // this one.
        m_world.m_selection.m_locked = nullptr;
        m_world.m_selection.m_hover = &m_agent;
        m_world.m_interactionTakes = c.serviceTakes ? &m_agent : nullptr;
        m_world.m_selection.m_unselectable = c.selectable ? nullptr : &m_agent;
        m_world.m_hostile = c.hostile ? &m_agent : nullptr;
        Down(kGpMouseTestRight, 10, 10, kGpMouseTestFlagRight);
        Up(kGpMouseTestRight, 10, 10, 0);
        EXPECT_EQ(m_world.m_selection.m_locked == &m_agent, c.locked);
        EXPECT_EQ(m_world.Saw("attack 11"), c.attacks);
        m_world.Take();
    }
}

TEST_F(GpMouseFixture, LeftPressLocksTheHoverAndDoubleClickInteractsWithPreference) {
    struct Case {
        bool pref;
        float gap;
        bool interacts;
    };
    // The window of 0.5 seconds has 0.2 left after a gap of 0.3, and nothing after 0.6.
    const Case cases[] = {
        {true, 0.3f, true},
        {false, 0.3f, false},
        {true, 0.6f, false},
    };
    for (const Case& c : cases) {
        // A world and mouse of its own for each row, so that no double-click window or lock
        // carries over from the row before.
        CGpMouseTestWorld world;
        Ui::Gameplay::CMouse mouse(&world);
        mouse.OnCreate(kGpMouseTestScene, kGpMouseTestTimer, kGpMouseTestTimer + 1, kGpMouseTestChild,
                       kGpMouseTestChild + 2);
        world.m_prefs = c.pref ? 1ull << PREF_FLAG_DOUBLE_CLICK_TO_INTERACT : 0;
        world.m_selection.m_hover = &m_agent;
        mouse.OnMouseDown(GpMouseTestMsg(kGpMouseTestLeft, 5, 5, kGpMouseTestFlagLeft));
        EXPECT_EQ(world.m_selection.m_locked, &m_agent);
        EXPECT_TRUE(world.Saw("timer 100"));
        EXPECT_TRUE(world.Saw("unfocus"));
        mouse.OnMouseUp(GpMouseTestMsg(kGpMouseTestLeft, 5, 5, 0));
        // Released before the timer fired, so the timer is stopped.
        EXPECT_TRUE(world.Saw("kill 100"));
        mouse.Advance(c.gap);
        // Leaves only the second press in the log for the check on interaction.
        world.Take();
        mouse.OnMouseDown(GpMouseTestMsg(kGpMouseTestLeft, 5, 5, kGpMouseTestFlagLeft));
        EXPECT_EQ(world.Saw("interact 11"), c.interacts) << c.pref << " " << c.gap;
    }
}

TEST_F(GpMouseFixture, ThirdPressAfterADoubleClickStartsANewWindow) {
    m_world.m_prefs = 1ull << PREF_FLAG_DOUBLE_CLICK_TO_INTERACT;
    m_world.m_selection.m_hover = &m_agent;
    // The first press opens the window, the second falls inside it and interacts, and the third
    // finds it used up and opens a new one. One interaction is therefore expected after three
    // presses, and the press that follows makes the next.
    for (int press = 0; press < 3; ++press) {
        Down(kGpMouseTestLeft, 5, 5, kGpMouseTestFlagLeft);
        Up(kGpMouseTestLeft, 5, 5, 0);
        m_mouse->Advance(0.1f);
    }
    const std::vector<std::string> lines = m_world.Take();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "interact 11"), 1);
    Down(kGpMouseTestLeft, 5, 5, kGpMouseTestFlagLeft);
    EXPECT_TRUE(m_world.Saw("interact 11"));
}

TEST_F(GpMouseFixture, LeftClickOnNothingClearsTheLockedAndSkillTarget) {
    struct Case {
        float releaseX;
        bool hover;
        bool clears;
    };
    // Near means less than 2 pixels on this screen: 51.9 is 1.9 away and clears, 52.1 is not near.
    // In the last row the agent under the cursor keeps the targets.
    const Case cases[] = {{50, false, true}, {51.9f, false, true}, {52.1f, false, false}, {50, true, false}};
    for (const Case& c : cases) {
        m_world.m_selection.m_hover = c.hover ? &m_agent : nullptr;
        Down(kGpMouseTestLeft, 50, 50, kGpMouseTestFlagLeft);
        // Set after the press, because a press on a hovered agent locks that agent itself and
        // would overwrite the value.
        m_world.m_selection.m_locked = &m_other;
        m_world.m_selection.m_skillTarget = &m_other;
        Up(kGpMouseTestLeft, c.releaseX, 50, 0);
        EXPECT_EQ(m_world.m_selection.m_locked == nullptr, c.clears) << c.releaseX;
        EXPECT_EQ(m_world.m_selection.m_skillTarget == nullptr, c.clears) << c.releaseX;
    }
}

TEST_F(GpMouseFixture, PressTellsMovementAndLookAndClosesTheFirstChild) {
    Down(kGpMouseTestRight, 512, 384, kGpMouseTestFlagRight);
    EXPECT_FALSE(m_world.m_leftLook);
    // The middle of a 1024 by 768 screen is 0, 0 in normalized coordinates, and its far corner
    // further down is 1, 1.
    EXPECT_EQ(m_world.m_selection.m_cursor, (Vec2{0, 0}));
    const std::vector<std::string> down = m_world.Take();
    EXPECT_TRUE(Saw(down, "move down 2 4"));
    // Child 200 is the first child code; the confirmation at 201 is not closed by a press.
    EXPECT_TRUE(Saw(down, "destroy child 200"));
    Up(kGpMouseTestRight, 768, 192, 0);
    EXPECT_TRUE(m_world.Saw("move up 2 0"));
    Down(kGpMouseTestLeft, 1024, 768, kGpMouseTestFlagLeft);
    EXPECT_TRUE(m_world.m_leftLook);
    EXPECT_EQ(m_world.m_selection.m_cursor, (Vec2{1, 1}));
    Up(kGpMouseTestLeft, 1024, 768, 0);
    EXPECT_FALSE(m_world.m_leftLook);
}

TEST_F(GpMouseFixture, ActionChaseFollowsTheSelectionAndInteractsOnArrival) {
    // Goes through the setter, which notifies the mouse; that notification sets the chase flag and
    // target on the camera.
    m_world.m_selection.SetActionChaseSelection(&m_agent);
    EXPECT_EQ(m_world.Take(), (std::vector<std::string>{"flag 0 on", "chase 11"}));
    // The agent is being chased but is not yet the interaction selection, so nothing happens.
    m_mouse->Advance(0.1f);
    EXPECT_TRUE(m_world.Take().empty());
    m_world.m_selection.m_interaction = &m_agent;
    m_mouse->Advance(0.1f);
    // The interaction comes first. Clearing the chase then notifies the mouse again, which
    // switches the flag off and removes the target.
    EXPECT_EQ(m_world.Take(), (std::vector<std::string>{"interact 11", "flag 0 off", "chase -"}));
    EXPECT_EQ(m_world.m_selection.m_actionChase, nullptr);
    // A chase agent that vanished without an event is reported and ends it.
    m_world.m_selection.SetActionChaseSelection(&m_agent);
    // Written straight to the field, so the mouse hears nothing and still believes a chase is
    // running.
    m_world.m_selection.m_actionChase = nullptr;
    CAssertCatcher asserts;
    m_mouse->Advance(0.1f);
    m_mouse->Advance(0.1f);
    // The first Advance reports the lost agent and switches the chase off; the second finds
    // nothing to do.
    EXPECT_EQ(asserts.Count(), 1u);
    EXPECT_TRUE(asserts.Saw("actionChaseSelection"));
}

TEST_F(GpMouseFixture, DragQueryAnswers) {
    struct Case {
        uint32_t kind;
        uint32_t flags;
        uint32_t item;
        uint32_t answer;
    };
    // A value that is not among the answers, so that an effect left untouched can be told from one
    // written as 0.
    constexpr uint32_t kUnset = 99;
    // A skill answers 1 or 0 by its flag alone. An item answers 4 when foreign and 1 when the
    // inventory holds it. Item 34 is not held and kind 6 is not known, so both leave the effect as
    // it was.
    const Case cases[] = {
        {4, 1, 0, 1}, {4, 0, 0, 0}, {5, 1, 0, 4}, {5, 0, 33, 1}, {5, 0, 34, kUnset}, {6, 0, 33, kUnset},
    };
    m_world.m_inventoryItem = 33;
    for (const Case& c : cases) {
        Ui::Gameplay::GpDragData data = {c.flags, c.item};
        uint32_t answer = kUnset;
        FrameDragMsg msg = {};
        msg.kind = c.kind;
        msg.data = &data;
        msg.effectOut = &answer;
        m_mouse->OnDragQuery(msg);
        EXPECT_EQ(answer, c.answer) << c.kind << " " << c.flags << " " << c.item;
    }
}

TEST_F(GpMouseFixture, DroppedItemIsDestroyedOnlyAfterTheConfirmation) {
    m_world.m_inventoryItem = 33;
    Ui::Gameplay::GpDragData data = {0, 33};
    FrameDragMsg drop = {};
    drop.kind = Ui::Gameplay::GP_DRAG_KIND_ITEM;
    drop.data = &data;
    m_mouse->OnDrop(drop);
    EXPECT_EQ(m_world.Take(), std::vector<std::string>{"confirm 201 item 33"});
    FrameNotifyMsg notify = {};
    notify.childCode = kGpMouseTestChild + 1;
    // Not the confirming id, but it comes from a child of the part, so the result is still 1.
    notify.notifyId = 2;
    EXPECT_EQ(m_mouse->OnChildNotify(notify), 1u);
    // The box answered another way: the item is forgotten.
    notify.notifyId = 3;
    EXPECT_EQ(m_mouse->OnChildNotify(notify), 1u);
    EXPECT_TRUE(m_world.Take().empty());
    m_mouse->OnDrop(drop);
    m_world.Take();
    // The same confirm as before now destroys the item, because the second drop has set it again.
    EXPECT_EQ(m_mouse->OnChildNotify(notify), 1u);
    EXPECT_EQ(m_world.Take(), std::vector<std::string>{"destroy item 33"});
    // Code 202 is the end of the half-open range and so belongs to someone else.
    notify.childCode = kGpMouseTestChild + 2;
    EXPECT_EQ(m_mouse->OnChildNotify(notify), 0u);
    // An item that is no longer in a bag or the equipment is not offered.
    m_world.m_itemLocation = 5;
    m_mouse->OnDrop(drop);
    EXPECT_TRUE(m_world.Take().empty());
}

TEST_F(GpMouseFixture, DropsThatNoQueryAnsweredAreReported) {
    CAssertCatcher asserts;
    Ui::Gameplay::GpDragData data = {0, 34};
    FrameDragMsg drop = {};
    drop.kind = Ui::Gameplay::GP_DRAG_KIND_ITEM;
    drop.data = &data;
    // Each of the three drops stops at a different check: an item the inventory does not hold, an
    // unknown kind, and an item drop without data. None opens a confirmation.
    m_mouse->OnDrop(drop);
    drop.kind = 6;
    m_mouse->OnDrop(drop);
    drop.kind = Ui::Gameplay::GP_DRAG_KIND_ITEM;
    drop.data = nullptr;
    m_mouse->OnDrop(drop);
    EXPECT_EQ(asserts.Count(), 3u);
    EXPECT_TRUE(asserts.Saw("msg.userData"));
    EXPECT_TRUE(m_world.Take().empty());
}

TEST_F(GpMouseFixture, TimerAndCreateChecks) {
    EXPECT_EQ(m_mouse->OnTimer(kGpMouseTestTimer + 1), 0u);
    m_world.m_selection.m_hover = nullptr;
    Down(kGpMouseTestLeft, 5, 5, kGpMouseTestFlagLeft);
    // The timer fires while the button is still held, so the release has nothing left to kill.
    EXPECT_EQ(m_mouse->OnTimer(kGpMouseTestTimer), 1u);
    Up(kGpMouseTestLeft, 5, 5, 0);
    EXPECT_FALSE(m_world.Saw("kill 100"));
    {
        CAssertCatcher asserts;
        // Firing again with no timer queued is reported, yet the timer is still claimed as the
        // part's own.
        EXPECT_EQ(m_mouse->OnTimer(kGpMouseTestTimer), 1u);
        EXPECT_TRUE(asserts.Saw("m_actionChaseTimerIsQueued"));
    }
    struct Case {
        uint32_t scene, timerFirst, timerTerm, childFirst, childTerm;
        const char* text;
    };
    // Each row breaks one condition: no scene frame, an empty timer range, an empty child range,
    // and a child range of 1 where 2 are needed.
    const Case cases[] = {
        {0, 1, 2, 1, 3, "sceneFrameId"},
        {7, 2, 2, 1, 3, "allocatedTimerCodesFirst < allocatedTimerCodesTerm"},
        {7, 1, 2, 3, 3, "allocatedChildCodesFirst < allocatedChildCodesTerm"},
        {7, 1, 2, 1, 2, "CHILDREN <= (allocatedChildCodesTerm - allocatedChildCodesFirst)"},
    };
    for (const Case& c : cases) {
        CGpMouseTestWorld world;
        Ui::Gameplay::CMouse mouse(&world);
        CAssertCatcher asserts;
        mouse.OnCreate(c.scene, c.timerFirst, c.timerTerm, c.childFirst, c.childTerm);
        EXPECT_TRUE(asserts.Saw(c.text)) << c.text;
        // An empty log shows that the mouse was not enabled for a refused frame; with no scene
        // frame stored, the timer is not claimed either.
        EXPECT_TRUE(world.Take().empty()) << c.text;
        EXPECT_EQ(mouse.OnTimer(c.timerFirst), 0u);
    }
}

TEST_F(GpMouseFixture, SubscribesForItsLifeAndClearsTheCameraFlags) {
    EXPECT_EQ(m_world.m_selection.m_notify.size(), 1u);
    m_mouse->OnMouseMovedAnywhere();
    EXPECT_EQ(m_world.Take(), std::vector<std::string>{"pref 21 off"});
    // Destroying the mouse ends its subscription and clears both flags, although neither a chase
    // nor a drag was running.
    m_mouse.reset();
    EXPECT_TRUE(m_world.m_selection.m_notify.empty());
    EXPECT_EQ(m_world.Take(), (std::vector<std::string>{"flag 0 off", "flag 9 off"}));
}

}  // namespace
