#include "Engine/Controls/CtlScroll.h"
#include "Engine/Controls/CtlScrollInt.h"

#include "Engine/Frame/FrameMouseTestFrames.h"
#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

// What the owner heard, {notification, param}, and the hooks a class stacked
// on the bar saw, {message, old value}.
using CtlScrollTestLog = std::vector<std::pair<uint32_t, uint32_t>>;
CtlScrollTestLog s_ctlScrollNotes;
CtlScrollTestLog s_ctlScrollHooks;
// The owner's answer to a notification.
std::function<void(const FrameNotifyMsg&)> s_ctlScrollOnNotify;
// The stacked class's own geometry (instead of the look's) and its actions.
std::map<uint32_t, std::function<FrameRect(const FrameRect&)>> s_ctlScrollGeometry;
std::map<uint32_t, std::function<void()>> s_ctlScrollActions;

void CtlScrollTestOwnerProc(const FrameMsgHdr* hdr, void* param, void* out) {
    if (hdr->msgId == FRAME_MSG_CHILD_NOTIFY) {
        const auto& msg = *static_cast<const FrameNotifyMsg*>(param);
        if (msg.notifyId >= FRAME_NOTIFY_EX) {
            s_ctlScrollNotes.emplace_back(msg.notifyId, msg.param);
            if (s_ctlScrollOnNotify) {
                const auto on = s_ctlScrollOnNotify;
                on(msg);
            }
        }
    }
    FrameDefProc(hdr, param, out);
}

// A class stacked on the scroll bar: logs the hooks, answers the geometry it
// is given and runs an action per message first; the rest passes on.
void CtlScrollTestLayerProc(const FrameMsgHdr* hdr, void* param, void* out) {
    if (hdr->msgId == FRAME_MSG_GET_BASE_CLASS) {
        *static_cast<FrameClassQuery*>(param)->baseProcOut = CtlScrollProc;
        return;
    }
    if (const auto action = s_ctlScrollActions.find(hdr->msgId); action != s_ctlScrollActions.end()) {
        const auto run = action->second;
        run();
        if (!FrameIsValid(hdr->frameId))
            return;
    }
    if (hdr->msgId >= CTL_SCROLL_MSG_HOVER_CHANGED && hdr->msgId <= CTL_SCROLL_MSG_PRESSED_CHANGED)
        s_ctlScrollHooks.emplace_back(hdr->msgId, *static_cast<const uint32_t*>(param));
    if (const auto part = s_ctlScrollGeometry.find(hdr->msgId); part != s_ctlScrollGeometry.end()) {
        *static_cast<FrameRect*>(out) = part->second(*static_cast<const FrameRect*>(param));
        return;
    }
    FrameDefProc(hdr, param, out);
}

constexpr Vec2 CTL_SCROLL_TEST_ORIGIN = {100, 100};
constexpr Vec2 CTL_SCROLL_TEST_SIZE = {20, 300};

bool CtlScrollTestSameRect(const FrameRect& a, const FrameRect& b) {
    return a.x0 == b.x0 && a.y0 == b.y0 && a.x1 == b.x1 && a.y1 == b.y1;
}

std::string CtlScrollTestPieces(const std::vector<CtlScrollPiece>& pieces) {
    std::string text;
    for (const CtlScrollPiece& p : pieces) {
        char line[96];
        std::snprintf(line, sizeof(line), "%u %08X {%g %g %g %g}\n", p.layer, p.color, p.rect.x0, p.rect.y0,
                      p.rect.x1, p.rect.y1);
        text += line;
    }
    return text;
}

// A 1024 x 768 screen; bars are 20 x 300 at (100, 100) of an owner that
// fills it, stacked under the logging class. Points are in bar coordinates:
// for a vertical 20 x 300 bar its arrows are {0, 0, 20, 20} and
// {0, 280, 20, 300}, its track {5, 0, 15, 300}, the track 260 long between
// the arrows; with range {0, 100} and page 20 the thumb is 64 long,
// {0, 216, 20, 280} at position 0 and {0, 118, 20, 182} at 40.
class CtlScrollTest : public FrameMouseTestBase {
protected:
    void SetUp() override {
        FrameMouseTestBase::SetUp();
        m_owner = FrameCreate(s_frameMouseTestTop, 0, 0, CtlScrollTestOwnerProc, nullptr);
        FrameSetRect(m_owner, {0, 0, m_screen.x, m_screen.y});
    }
    void TearDown() override {
        FrameMouseTestBase::TearDown();
        s_ctlScrollNotes.clear();
        s_ctlScrollHooks.clear();
        s_ctlScrollOnNotify = nullptr;
        s_ctlScrollGeometry.clear();
        s_ctlScrollActions.clear();
    }
    // A bar laid out with its range, page and position, the thumb there; the
    // logs start empty.
    uint32_t MakeBar(CtlScrollRange range, uint32_t page, uint32_t position = 0, uint32_t style = 0,
                     Vec2 size = CTL_SCROLL_TEST_SIZE) {
        m_horizontal = style & CTL_SCROLL_STYLE_HORIZONTAL;
        m_size = m_horizontal ? Vec2{size.y, size.x} : size;
        const uint32_t id = FrameCreate(m_owner, style, 7, CtlScrollTestLayerProc, nullptr);
        FrameSetPosAndSize(id, CTL_SCROLL_TEST_ORIGIN, m_size);
        CtlScrollSetRange(id, range);
        CtlScrollSetPage(id, page);
        CtlScrollSetPositionNow(id, position);
        Advance();
        Step(1.0f);  // a position the range moved has glided there
        s_ctlScrollNotes.clear();
        s_ctlScrollHooks.clear();
        return id;
    }
public:
    // A point in bar coordinates on the screen.
    Vec2 At(Vec2 bar) const {
        const Vec2 local = m_horizontal ? Vec2{m_size.x - bar.y, bar.x} : bar;
        return CTL_SCROLL_TEST_ORIGIN + local;
    }
    void MoveTo(Vec2 bar, uint32_t buttons = 0) const { Move(At(bar), buttons); }
    void Press(Vec2 bar) const {
        MoveTo(bar);
        Down(0, At(bar), 1);
    }
    void Release(Vec2 bar) const { Up(0, At(bar), 0); }
    static void Step(float seconds) { FrameSystemAdvance(seconds, seconds, seconds); }

protected:
    static CtlScrollTestLog TakeNotes() { return std::exchange(s_ctlScrollNotes, {}); }
    static CtlScrollTestLog TakeHooks() { return std::exchange(s_ctlScrollHooks, {}); }
    // The owner scrolls as the scroll view does with a step of 10: it sets
    // each step, page and new position animated.
    static void OwnerScrolls(uint32_t bar) {
        s_ctlScrollOnNotify = [bar](const FrameNotifyMsg& msg) {
            const uint32_t q = CtlScrollGetPosition(bar), p = CtlScrollGetPage(bar);
            const uint32_t next[] = {q + 10, q - 10, q + p - 10, q - p + 10, msg.param};
            CtlScrollSetPosition(bar, next[msg.notifyId - CTL_SCROLL_NOTIFY_STEP_FORWARD]);
        };
    }

    uint32_t m_owner = 0;
    bool m_horizontal = false;
    Vec2 m_size{};
};

TEST_F(CtlScrollTest, ANewBarHasPageOneNothingToScrollAndTheNaturalSize) {
    const uint32_t bar = FrameCreate(m_owner, 0, 0, CtlScrollProc, nullptr);
    EXPECT_EQ(CtlScrollGetPage(bar), 1u);
    EXPECT_EQ(CtlScrollGetPosition(bar), 0u);
    EXPECT_EQ(CtlScrollGetAnimatedPosition(bar), 0u);
    const CtlScrollRange range = CtlScrollGetRange(bar);
    EXPECT_EQ(range.min, 0u);
    EXPECT_EQ(range.max, 0u);
    EXPECT_EQ(CtlScrollGetHoverAction(bar), CTL_SCROLL_ACTION_NONE);
    EXPECT_EQ(CtlScrollGetPressedAction(bar), CTL_SCROLL_ACTION_NONE);
    EXPECT_EQ(CtlScrollGetUserValue(bar), 0u);
    CtlScrollSetUserValue(bar, 0xC0FFEE);
    EXPECT_EQ(CtlScrollGetUserValue(bar), 0xC0FFEEu);
    const Vec2 natural = FrameGetNativeSize(bar);
    EXPECT_EQ(natural.x, CTL_SCROLL_NATURAL_SIZE);
    EXPECT_EQ(natural.y, CTL_SCROLL_NATURAL_SIZE);
    EXPECT_TRUE(FrameHasClass(bar, CtlScrollBaseProc));
    // Able to scroll now, it lights nothing the cursor was never on.
    FrameSetPosAndSize(bar, {0, 0}, CTL_SCROLL_TEST_SIZE);
    Advance();
    CtlScrollSetRange(bar, {0, 100});
    EXPECT_EQ(CtlScrollGetHoverAction(bar), CTL_SCROLL_ACTION_NONE);
}

// The bar has no notify target: each of its two classes asserts "0".
TEST_F(CtlScrollTest, ACreateWithANotifyTargetIsAsserted) {
    CAssertCatcher catcher;
    const uint32_t bar = FrameCreate(m_owner, FRAME_STYLE_NOTIFY, 0, CtlScrollProc, nullptr);
    EXPECT_EQ(catcher.Texts(), (std::vector<std::string>{"0", "0"}));
    EXPECT_EQ(CtlScrollGetPage(bar), 1u);
}

TEST_F(CtlScrollTest, ThePositionIsClampedToTheRangeLessThePage) {
    struct Case {
        CtlScrollRange range;
        uint32_t page;
        uint32_t value;
        uint32_t expected;
    };
    const Case cases[] = {
        {{0, 100}, 20, 95, 80},
        {{0, 100}, 20, 30, 30},
        {{10, 100}, 20, 5, 10},
        {{10, 100}, 20, 0, 10},
        {{0, 100}, 200, 50, 0},   // the page covers the range
        {{0, 100}, 100, 50, 0},   // the page is the range
        {{40, 60}, 200, 50, 0},   // 0 even below the minimum
        {{0, 0}, 1, 7, 0},        // an empty range
        {{10, 10}, 0, 10, 0},     // empty even without a page
        {{0, 100}, 0, 100, 100},  // no page: the maximum itself
        {{0, 100}, 20, uint32_t(-1), 80},
        {{0, 100}, 20, uint32_t(-5), 80},
        {{0, UINT32_MAX}, 1, UINT32_MAX, UINT32_MAX - 1},
    };
    for (const bool animated : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::to_string(c.range.min) + ".." + std::to_string(c.range.max) + " page " +
                         std::to_string(c.page) + " value " + std::to_string(c.value));
            const uint32_t bar = MakeBar(c.range, c.page);
            const uint32_t before = CtlScrollGetAnimatedPosition(bar);
            if (animated)
                CtlScrollSetPosition(bar, c.value);
            else
                CtlScrollSetPositionNow(bar, c.value);
            EXPECT_EQ(CtlScrollGetPosition(bar), c.expected);
            // Set at once, the gliding value (a float) is there too;
            // animated, it starts from where it was.
            if (c.expected < 1u << 24) {
                EXPECT_EQ(CtlScrollGetAnimatedPosition(bar), animated ? before : c.expected);
            }
            FrameDestroy(bar);
        }
    }
}

// Each change of page or range clamps the position again; a range turned
// inside out is refused.
TEST_F(CtlScrollTest, PageAndRangeChangesClampThePositionAgain) {
    const uint32_t bar = MakeBar({0, 100}, 20, 80);
    struct Step {
        std::function<void()> change;
        uint32_t position;
        std::vector<std::string> asserts;
    };
    const Step steps[] = {
        {[bar] { CtlScrollSetPage(bar, 50); }, 50, {}},
        {[bar] { CtlScrollSetRange(bar, {20, 90}); }, 40, {}},
        {[bar] { CtlScrollSetRange(bar, {0, 40}); }, 0, {}},  // the page covers it
        {[bar] { CtlScrollSetRange(bar, {70, 30}); }, 0, {"range.min <= range.max"}},
        {[bar] { CtlScrollSetPage(bar, 10); }, 0, {}},
        {[bar] { CtlScrollSetPositionNow(bar, 35); }, 30, {}},
    };
    for (const Step& step : steps) {
        CAssertCatcher catcher;
        step.change();
        EXPECT_EQ(CtlScrollGetPosition(bar), step.position);
        EXPECT_EQ(catcher.Texts(), step.asserts);
    }
    const CtlScrollRange range = CtlScrollGetRange(bar);
    EXPECT_EQ(range.min, 0u);
    EXPECT_EQ(range.max, 40u);
    EXPECT_EQ(CtlScrollGetPage(bar), 10u);
}

TEST_F(CtlScrollTest, MalformedMessagesAreAssertedAndChangeNothing) {
    const uint32_t bar = MakeBar({0, 100}, 20, 40);
    struct Case {
        const char* name;
        std::function<void()> send;
        const char* assertion;
    };
    const Case cases[] = {
        {"range inside out", [bar] { CtlScrollSetRange(bar, {9, 8}); }, "range.min <= range.max"},
        {"target inside out", [bar] { CtlScrollShowRange(bar, {90, 80}); }, "targetRange.max >= targetRange.min"},
        {"setter without a word", [bar] { FrameSendMsg(bar, CTL_SCROLL_MSG_SET_POSITION, nullptr, nullptr); },
         "param"},
        {"getter without an out word", [bar] { FrameSendMsg(bar, CTL_SCROLL_MSG_GET_PAGE, nullptr, nullptr); },
         "out"},
        {"range getter without a record", [bar] { FrameSendMsg(bar, CTL_SCROLL_MSG_GET_RANGE, nullptr, nullptr); },
         "out"},
        {"geometry without a rectangle",
         [bar] { FrameSendMsg(bar, CTL_SCROLL_MSG_THUMB_RECT, nullptr, nullptr); }, "param && out"},
    };
    for (const Case& c : cases) {
        CAssertCatcher catcher;
        c.send();
        EXPECT_EQ(catcher.Texts(), std::vector<std::string>{c.assertion}) << c.name;
        EXPECT_EQ(CtlScrollGetPosition(bar), 40u) << c.name;
        EXPECT_EQ(CtlScrollGetRange(bar).max, 100u) << c.name;
        EXPECT_TRUE(TakeNotes().empty()) << c.name;
    }
    // Messages past the bar's own pass through without effect.
    uint32_t word = 5;
    FrameSendMsg(bar, CTL_SCROLL_MSG_THUMB_RECT + 1, &word, &word);
    EXPECT_EQ(word, 5u);
}

// Range {0, 1000}, page 100, position 300: the page shows 300 to 400.
TEST_F(CtlScrollTest, BringingARangeIntoViewMovesThePageAsLittleAsItTakes) {
    struct Case {
        CtlScrollRange target;
        uint32_t position;  // afterwards; 300 when nothing moved
        bool notified;
    };
    const Case cases[] = {
        {{350, 380}, 300, false},  // inside
        {{300, 400}, 300, false},  // exactly the page
        {{200, 500}, 300, false},  // beyond it on both sides
        {{250, 320}, 250, true},   // before it and shorter: its start
        {{100, 350}, 250, true},   // before it and longer: its end
        {{380, 450}, 350, true},   // after it and shorter: its end
        {{380, 600}, 380, true},   // after it and longer: its start
        {{950, 1000}, 900, true},  // clamped to the last position
        {{0, 0}, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.target.min) + ".." + std::to_string(c.target.max));
        const uint32_t bar = MakeBar({0, 1000}, 100, 300);
        CtlScrollShowRange(bar, c.target);
        EXPECT_EQ(CtlScrollGetPosition(bar), c.position);
        const CtlScrollTestLog expected =
            c.notified ? CtlScrollTestLog{{CTL_SCROLL_NOTIFY_POSITION, c.position}} : CtlScrollTestLog{};
        EXPECT_EQ(TakeNotes(), expected);
        // The thumb glides there.
        EXPECT_EQ(CtlScrollGetAnimatedPosition(bar), 300u);
        FrameDestroy(bar);
    }
}

// Each element acts once at its press: the arrows step, the track halves
// page, the thumb only takes hold. The same in a horizontal bar, whose
// position 0 is at its left end.
TEST_F(CtlScrollTest, APressOnEachElementTellsTheOwnerOnce) {
    struct Case {
        Vec2 at;  // bar coordinates, position 40
        uint32_t pressed;
        CtlScrollTestLog notes;
    };
    const Case cases[] = {
        {{10, 10}, CTL_SCROLL_ACTION_LOW_ARROW, {{CTL_SCROLL_NOTIFY_STEP_FORWARD, 0}}},
        {{10, 290}, CTL_SCROLL_ACTION_HIGH_ARROW, {{CTL_SCROLL_NOTIFY_STEP_BACK, 0}}},
        {{10, 60}, CTL_SCROLL_ACTION_LOW_TRACK, {{CTL_SCROLL_NOTIFY_PAGE_FORWARD, 0}}},
        {{10, 230}, CTL_SCROLL_ACTION_HIGH_TRACK, {{CTL_SCROLL_NOTIFY_PAGE_BACK, 0}}},
        {{10, 150}, CTL_SCROLL_ACTION_THUMB, {}},
        {{1, 150}, CTL_SCROLL_ACTION_THUMB, {}},  // the thumb is as wide as the bar
        {{1, 60}, CTL_SCROLL_ACTION_NONE, {}},    // beside the track: no hit
        {{19, 230}, CTL_SCROLL_ACTION_NONE, {}},
    };
    for (const uint32_t style : {0u, CTL_SCROLL_STYLE_HORIZONTAL}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::to_string(style) + " at " + std::to_string(c.at.x) + ", " + std::to_string(c.at.y));
            const uint32_t bar = MakeBar({0, 100}, 20, 40, style);
            Press(c.at);
            EXPECT_EQ(CtlScrollGetPressedAction(bar), c.pressed);
            EXPECT_EQ(CtlScrollGetHoverAction(bar), c.pressed);
            EXPECT_EQ(TakeNotes(), c.notes);
            Release(c.at);
            EXPECT_EQ(CtlScrollGetPressedAction(bar), CTL_SCROLL_ACTION_NONE);
            EXPECT_TRUE(TakeNotes().empty());
            FrameDestroy(bar);
            Advance();
        }
    }
}

TEST_F(CtlScrollTest, TheHoverFollowsTheCursorAndTellsTheTopClass) {
    const uint32_t bar = MakeBar({0, 100}, 20, 40);
    struct Step {
        Vec2 at;
        uint32_t buttons;
        uint32_t hover;
    };
    const Step steps[] = {
        {{10, 10}, 0, CTL_SCROLL_ACTION_LOW_ARROW},   {{10, 60}, 0, CTL_SCROLL_ACTION_LOW_TRACK},
        {{10, 150}, 0, CTL_SCROLL_ACTION_THUMB},      {{10, 230}, 0, CTL_SCROLL_ACTION_HIGH_TRACK},
        {{10, 290}, 0, CTL_SCROLL_ACTION_HIGH_ARROW}, {{10, 320}, 0, CTL_SCROLL_ACTION_NONE},  // off the bar
        {{10, 290}, 0, CTL_SCROLL_ACTION_HIGH_ARROW}, {{2, 60}, 0, CTL_SCROLL_ACTION_NONE},  // beside the track
    };
    uint32_t hover = CTL_SCROLL_ACTION_NONE;
    for (const Step& step : steps) {
        MoveTo(step.at, step.buttons);
        EXPECT_EQ(CtlScrollGetHoverAction(bar), step.hover) << step.at.y;
        EXPECT_EQ(TakeHooks(), (CtlScrollTestLog{{CTL_SCROLL_MSG_HOVER_CHANGED, hover}})) << step.at.y;
        hover = step.hover;
    }
    // While one element is held no other lights up; the held one does while
    // the cursor is on it.
    Press({10, 10});
    EXPECT_EQ(TakeHooks(), (CtlScrollTestLog{{CTL_SCROLL_MSG_HOVER_CHANGED, CTL_SCROLL_ACTION_NONE},
                                             {CTL_SCROLL_MSG_PRESSED_CHANGED, CTL_SCROLL_ACTION_NONE}}));
    EXPECT_EQ(TakeNotes(), (CtlScrollTestLog{{CTL_SCROLL_NOTIFY_STEP_FORWARD, 0}}));
    MoveTo({10, 60}, 1);
    EXPECT_EQ(CtlScrollGetHoverAction(bar), CTL_SCROLL_ACTION_NONE);
    MoveTo({10, 12}, 1);
    EXPECT_EQ(CtlScrollGetHoverAction(bar), CTL_SCROLL_ACTION_LOW_ARROW);
    Release({10, 12});
    EXPECT_EQ(CtlScrollGetHoverAction(bar), CTL_SCROLL_ACTION_LOW_ARROW);
    TakeHooks();
    // A page that covers the range ends the hover; nothing lights up or
    // presses until it scrolls again, and then only what the cursor is on.
    CtlScrollSetPage(bar, 100);
    EXPECT_EQ(CtlScrollGetHoverAction(bar), CTL_SCROLL_ACTION_NONE);
    MoveTo({10, 150});
    Press({10, 150});
    EXPECT_EQ(CtlScrollGetHoverAction(bar), CTL_SCROLL_ACTION_NONE);
    EXPECT_EQ(CtlScrollGetPressedAction(bar), CTL_SCROLL_ACTION_NONE);
    Release({10, 150});
    EXPECT_TRUE(TakeNotes().empty());
    MoveTo({10, 10});
    MoveTo({10, 400});  // the cursor leaves the bar
    CtlScrollSetPage(bar, 20);
    EXPECT_EQ(CtlScrollGetHoverAction(bar), CTL_SCROLL_ACTION_NONE);
}

// Steps of 1/32 s: a held element acts at its press, again after 0.5 s
// (step 16), then at the first step 0.1 s after each (every fourth).
TEST_F(CtlScrollTest, AHeldArrowOrTrackHalfRepeatsWhileTheCursorStaysOnIt) {
    struct Element {
        Vec2 at;
        uint32_t action, notifyId;
    };
    const Element elements[] = {{{10, 10}, CTL_SCROLL_ACTION_LOW_ARROW, CTL_SCROLL_NOTIFY_STEP_FORWARD},
                                {{10, 290}, CTL_SCROLL_ACTION_HIGH_ARROW, CTL_SCROLL_NOTIFY_STEP_BACK},
                                {{10, 60}, CTL_SCROLL_ACTION_LOW_TRACK, CTL_SCROLL_NOTIFY_PAGE_FORWARD}};
    for (const Element& e : elements) {
        SCOPED_TRACE(e.notifyId);
        const uint32_t bar = MakeBar({0, 100}, 20, 40);
        Press(e.at);
        const auto actingSteps = [&](int steps) {
            std::vector<int> acted;
            for (int step = 1; step <= steps; ++step) {
                Step(1.0f / 32);
                for (const auto& note : TakeNotes()) {
                    EXPECT_EQ(note.first, e.notifyId);
                    acted.push_back(step);
                }
            }
            return acted;
        };
        EXPECT_EQ(TakeNotes(), (CtlScrollTestLog{{e.notifyId, 0}}));
        EXPECT_EQ(actingSteps(29), (std::vector<int>{16, 20, 24, 28}));
        // Off the element the repeat pauses; the element stays pressed and
        // acts at the first step back on it.
        MoveTo({10, 250}, 1);
        EXPECT_EQ(CtlScrollGetHoverAction(bar), CTL_SCROLL_ACTION_NONE);
        EXPECT_TRUE(actingSteps(8).empty());
        EXPECT_EQ(CtlScrollGetPressedAction(bar), e.action);
        MoveTo(e.at, 1);
        EXPECT_EQ(actingSteps(4), (std::vector<int>{1}));
        Release(e.at);
        EXPECT_TRUE(actingSteps(20).empty());
        FrameDestroy(bar);
        Advance();
    }
}

// Press at 240 on the thumb {216, 280}: its centre 248 lies 8 above. Its
// centre runs from 52 (the last position, 80) to 248 (position 0); the
// owner sets each new position, at once while the thumb is held.
TEST_F(CtlScrollTest, DraggingTheThumbAsksForPositionsAlongTheTrack) {
    const uint32_t bar = MakeBar({0, 100}, 20, 0);
    OwnerScrolls(bar);
    Press({10, 240});
    EXPECT_EQ(CtlScrollGetPressedAction(bar), CTL_SCROLL_ACTION_THUMB);
    EXPECT_TRUE(TakeNotes().empty());
    struct Move {
        float y;
        uint32_t asked;  // ~0: nothing asked
    };
    const Move moves[] = {
        {140.0f, 41},   // centre 148: 80 - 80 * 96 / 196 = 40.8
        {140.5f, ~0u},  // 40.6: less than 1 from 41
        {0.0f, 80},     // held at the low end
        {-50.0f, ~0u},
        {500.0f, 0},  // and at the high end
        {139.0f, 41},
        {250.0f, 0},
    };
    for (const Move& move : moves) {
        SCOPED_TRACE(move.y);
        MoveTo({10, move.y}, 1);
        // The owner's answer glides nowhere: the position is there at once.
        const std::pair<uint32_t, uint32_t> asked{CTL_SCROLL_NOTIFY_POSITION, move.asked};
        const CtlScrollTestLog expected = move.asked == ~0u ? CtlScrollTestLog{} : CtlScrollTestLog{asked, asked};
        EXPECT_EQ(TakeNotes(), expected);
        if (move.asked != ~0u) {
            EXPECT_EQ(CtlScrollGetPosition(bar), move.asked);
            EXPECT_EQ(CtlScrollGetAnimatedPosition(bar), move.asked);
        }
    }
    // A held thumb does not repeat; released, the thumb glides again.
    Step(1.0f);
    EXPECT_TRUE(TakeNotes().empty());
    Release({10, 250});
    EXPECT_EQ(CtlScrollGetPressedAction(bar), CTL_SCROLL_ACTION_NONE);
    CtlScrollSetPosition(bar, 60);
    EXPECT_EQ(CtlScrollGetAnimatedPosition(bar), 0u);
    Step(1.0f / 60);
    EXPECT_GT(CtlScrollGetAnimatedPosition(bar), 0u);
    EXPECT_LT(CtlScrollGetAnimatedPosition(bar), 60u);
}

// A page or range change while the thumb is held drags it again; a page
// that covers the range lets go of it first and asks for nothing.
TEST_F(CtlScrollTest, ExtentChangesWhileTheThumbIsHeld) {
    const uint32_t bar = MakeBar({0, 100}, 20, 0);
    Press({10, 248});  // the thumb's centre
    CtlScrollSetRange(bar, {0, 200});
    // The held centre at 248 still means position 0 of the new range;
    // moved to 150 it means (180 - 0) * (248 - 150) / 196 = 90.
    EXPECT_TRUE(TakeNotes().empty());
    MoveTo({10, 150}, 1);
    EXPECT_EQ(TakeNotes(), (CtlScrollTestLog{{CTL_SCROLL_NOTIFY_POSITION, 90}}));
    CtlScrollSetPage(bar, 100);  // (200 - 100) / 2 = 50 now
    EXPECT_EQ(TakeNotes(), (CtlScrollTestLog{{CTL_SCROLL_NOTIFY_POSITION, 50}}));
    TakeHooks();
    CtlScrollSetPage(bar, 250);
    EXPECT_EQ(CtlScrollGetPressedAction(bar), CTL_SCROLL_ACTION_NONE);
    EXPECT_EQ(CtlScrollGetHoverAction(bar), CTL_SCROLL_ACTION_NONE);
    EXPECT_TRUE(TakeNotes().empty());
    EXPECT_EQ(TakeHooks(), (CtlScrollTestLog{{CTL_SCROLL_MSG_PRESSED_CHANGED, CTL_SCROLL_ACTION_THUMB}}));
    // Released with it, the thumb glides again.
    CtlScrollSetPage(bar, 20);
    CtlScrollSetPosition(bar, 100);
    EXPECT_EQ(CtlScrollGetAnimatedPosition(bar), 0u);
    Release({10, 150});
}

TEST_F(CtlScrollTest, TheWheelStepsBackForAPositiveDeltaAndForwardOtherwise) {
    const uint32_t bar = MakeBar({0, 100}, 20, 40);
    const std::pair<int32_t, uint32_t> cases[] = {{120, CTL_SCROLL_NOTIFY_STEP_BACK},
                                                  {1, CTL_SCROLL_NOTIFY_STEP_BACK},
                                                  {-120, CTL_SCROLL_NOTIFY_STEP_FORWARD},
                                                  {0, CTL_SCROLL_NOTIFY_STEP_FORWARD}};
    for (const auto& [delta, notifyId] : cases) {
        Mouse(EVENT_OS_MOUSE_WHEEL, uint32_t(delta), At({10, 60}), 0);
        EXPECT_EQ(TakeNotes(), (CtlScrollTestLog{{notifyId, 0}})) << delta;
    }
    EXPECT_EQ(CtlScrollGetPosition(bar), 40u);
}

// Set animated, the position is there at once and the thumb glides to it in
// steps of 1/60 s; the owner hears of each whole number the gliding value
// reaches. Set at once, it hears once.
TEST_F(CtlScrollTest, TheThumbGlidesToANewPosition) {
    const uint32_t bar = MakeBar({0, 1000}, 100, 0);
    CtlScrollSetPosition(bar, 500);
    EXPECT_EQ(CtlScrollGetPosition(bar), 500u);
    EXPECT_EQ(CtlScrollGetAnimatedPosition(bar), 0u);
    EXPECT_TRUE(TakeNotes().empty());
    EXPECT_EQ(TakeHooks(), (CtlScrollTestLog{{CTL_SCROLL_MSG_POSITION_CHANGED, 0}}));
    uint32_t previous = 0;
    int arrived = 0;
    for (int step = 1; step <= 60; ++step) {
        Step(1.0f / 60);
        const uint32_t now = CtlScrollGetAnimatedPosition(bar);
        ASSERT_GE(now, previous) << step;
        ASSERT_LE(now, 500u) << step;
        const CtlScrollTestLog notes = TakeNotes(), hooks = TakeHooks();
        if (now == previous) {
            EXPECT_TRUE(notes.empty()) << step;
            EXPECT_TRUE(hooks.empty()) << step;
        } else {
            EXPECT_EQ(notes, (CtlScrollTestLog{{CTL_SCROLL_NOTIFY_POSITION, 500}})) << step;
            EXPECT_EQ(hooks, (CtlScrollTestLog{{CTL_SCROLL_MSG_ANIMATED_CHANGED, previous}})) << step;
        }
        if (now == 500 && !arrived)
            arrived = step;
        previous = now;
    }
    // Critically damped at 0.08 s: 500 (1 + 25 t) e^-25t is below 0.5 after
    // 0.37 s.
    EXPECT_GT(arrived, 10);
    EXPECT_LE(arrived, 24);
    // A step of no time (a paused game) moves nothing.
    CtlScrollSetPosition(bar, 700);
    {
        CAssertCatcher catcher;
        Step(0.0f);
        EXPECT_EQ(catcher.Count(), 0u);
    }
    EXPECT_EQ(CtlScrollGetAnimatedPosition(bar), 500u);
    CtlScrollSetPositionNow(bar, 200);
    EXPECT_EQ(CtlScrollGetAnimatedPosition(bar), 200u);
    EXPECT_EQ(TakeNotes(), (CtlScrollTestLog{{CTL_SCROLL_NOTIFY_POSITION, 200}}));
    Step(1.0f / 60);
    EXPECT_TRUE(TakeNotes().empty());
}

// The owner scrolling as the scroll view does: a held page-forward pages
// until the end.
TEST_F(CtlScrollTest, AnOwnerThatScrollsReachesTheEndByHoldingTheTrack) {
    const uint32_t bar = MakeBar({0, 100}, 20, 0);
    OwnerScrolls(bar);
    Press({10, 30});
    EXPECT_EQ(CtlScrollGetPosition(bar), 10u);
    for (int step = 0; step < 64; ++step)
        Step(1.0f / 32);
    EXPECT_EQ(CtlScrollGetPosition(bar), 80u);
    EXPECT_EQ(CtlScrollGetAnimatedPosition(bar), 80u);
    Release({10, 30});
}

// The owner, or a class stacked on the bar, may destroy it from any hook or
// notification; nothing touches it afterwards.
TEST_F(CtlScrollTest, TheBarMayDieInEveryHookAndNotification) {
    struct Case {
        const char* name;
        uint32_t hook;      // destroys in this hook, or
        uint32_t notifyId;  // at the second notification of this id
        std::function<void(CtlScrollTest& test, uint32_t bar)> act;
    };
    const auto pressArrow = [](CtlScrollTest& t, uint32_t) { t.Press({10, 10}); };
    const auto setNow = [](CtlScrollTest&, uint32_t bar) { CtlScrollSetPositionNow(bar, 30); };
    const Case cases[] = {
        {"position hook", CTL_SCROLL_MSG_POSITION_CHANGED, 0, setNow},
        {"animated hook", CTL_SCROLL_MSG_ANIMATED_CHANGED, 0, setNow},
        {"hover hook", CTL_SCROLL_MSG_HOVER_CHANGED, 0, pressArrow},
        {"pressed hook", CTL_SCROLL_MSG_PRESSED_CHANGED, 0, pressArrow},
        {"geometry", CTL_SCROLL_MSG_THUMB_RECT, 0, pressArrow},
        {"repeat", 0, CTL_SCROLL_NOTIFY_STEP_FORWARD, [](CtlScrollTest& t, uint32_t bar) {
             t.Press({10, 10});
             Step(0.5f);
         }},
        {"glide", 0, CTL_SCROLL_NOTIFY_POSITION, [](CtlScrollTest&, uint32_t bar) {
             for (int step = 0; step < 4 && FrameIsValid(bar); ++step) {
                 CtlScrollSetPosition(bar, 30u - step);
                 Step(1.0f / 60);
             }
         }},
        {"drag", 0, CTL_SCROLL_NOTIFY_POSITION, [](CtlScrollTest& t, uint32_t) {
             t.Press({10, 150});
             t.MoveTo({10, 60}, 1);
             t.MoveTo({10, 10}, 1);
         }},
        {"show range", 0, CTL_SCROLL_NOTIFY_POSITION, [](CtlScrollTest&, uint32_t bar) {
             CtlScrollShowRange(bar, {0, 5});
             CtlScrollShowRange(bar, {90, 100});
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const uint32_t bar = MakeBar({0, 100}, 20, 40);
        if (c.hook)
            s_ctlScrollActions[c.hook] = [bar] { FrameDestroy(bar); };
        int heard = 0;
        if (c.notifyId)
            s_ctlScrollOnNotify = [bar, &heard, id = c.notifyId](const FrameNotifyMsg& msg) {
                if (msg.notifyId == id && ++heard == 2)
                    FrameDestroy(bar);
            };
        CAssertCatcher catcher;
        c.act(*this, bar);
        EXPECT_FALSE(FrameIsValid(bar));
        Up(0, At({10, 10}), 0);
        Step(1.0f / 60);
        EXPECT_EQ(catcher.Texts(), std::vector<std::string>{});
        s_ctlScrollActions.clear();
        s_ctlScrollOnNotify = nullptr;
    }
}

// A class stacked above reshapes the bar: without arrows the whole length is
// track, and the thumb, 64 long, sits against the top at position 0.
TEST_F(CtlScrollTest, AClassStackedAboveReshapesTheBar) {
    s_ctlScrollGeometry[CTL_SCROLL_MSG_LOW_ARROW_RECT] = [](const FrameRect& bar) {
        return FrameRect{bar.x0, bar.y0, bar.x1, bar.y0};
    };
    s_ctlScrollGeometry[CTL_SCROLL_MSG_HIGH_ARROW_RECT] = [](const FrameRect& bar) {
        return FrameRect{bar.x0, bar.y1, bar.x1, bar.y1};
    };
    const uint32_t bar = MakeBar({0, 100}, 20, 0);
    CtlScrollGeometry g;
    ASSERT_TRUE(CtlScrollMeasure(bar, &g));
    EXPECT_TRUE(CtlScrollTestSameRect(g.thumb, {0, 236, 20, 300}));
    Press({10, 10});
    EXPECT_EQ(TakeNotes(), (CtlScrollTestLog{{CTL_SCROLL_NOTIFY_PAGE_FORWARD, 0}}));
    Release({10, 10});
    Press({10, 290});
    EXPECT_EQ(CtlScrollGetPressedAction(bar), CTL_SCROLL_ACTION_THUMB);
    Release({10, 290});
    EXPECT_EQ(CtlScrollTestPieces(CtlScrollLookPieces(bar)), "0 FF404040 {5 0 15 268}\n"
                                                            "0 FF404040 {5 268 15 300}\n"
                                                            "1 FFA08080 {0 236 20 300}\n");
}

// A class above that leaves a part unanswered is asserted; the part is then
// empty, so the thumb can be neither hit nor drawn.
TEST_F(CtlScrollTest, AnUnansweredPartIsAssertedAndEmpty) {
    s_ctlScrollGeometry[CTL_SCROLL_MSG_THUMB_RECT] = [](const FrameRect&) { return FrameRect{0, 0, -1, -1}; };
    CAssertCatcher catcher;
    const uint32_t bar = MakeBar({0, 100}, 20, 0);
    Press({10, 250});
    EXPECT_EQ(CtlScrollGetPressedAction(bar), CTL_SCROLL_ACTION_HIGH_TRACK);
    Release({10, 250});
    EXPECT_EQ(CtlScrollLookPieces(bar).size(), 4u);
    EXPECT_GT(catcher.Count(), 0u);
    for (const std::string& text : catcher.Texts())
        EXPECT_EQ(text, "MathRectIsValid(voSubclassRect)");
}

// What the default look draws in each state, in bar coordinates.
TEST_F(CtlScrollTest, TheLookDrawsEachElementInItsState) {
    struct Case {
        const char* name;
        CtlScrollRange range;
        uint32_t page, position;
        Vec2 size;
        std::function<void(CtlScrollTest& test, uint32_t bar)> act;
        std::string pieces;
    };
    const auto none = [](CtlScrollTest&, uint32_t) {};
    const auto moveTo = [](Vec2 at) { return [at](CtlScrollTest& t, uint32_t) { t.MoveTo(at); }; };
    const auto press = [](Vec2 at) { return [at](CtlScrollTest& t, uint32_t) { t.Press(at); }; };
    const Case cases[] = {
        {"idle", {0, 100}, 20, 40, CTL_SCROLL_TEST_SIZE, none,
         "0 FF404040 {5 0 15 150}\n0 FF404040 {5 150 15 300}\n1 FF808080 {0 0 20 20}\n"
         "1 FF808080 {0 280 20 300}\n1 FF808080 {0 118 20 182}\n"},
        {"arrow hovered", {0, 100}, 20, 40, CTL_SCROLL_TEST_SIZE, moveTo({10, 10}),
         "0 FF404040 {5 0 15 150}\n0 FF404040 {5 150 15 300}\n1 FFA08080 {0 0 20 20}\n"
         "1 FF808080 {0 280 20 300}\n1 FF808080 {0 118 20 182}\n"},
        {"arrow pressed", {0, 100}, 20, 40, CTL_SCROLL_TEST_SIZE, press({10, 290}),
         "0 FF404040 {5 0 15 150}\n0 FF404040 {5 150 15 300}\n1 FF808080 {0 0 20 20}\n"
         "1 FFC06060 {0 280 20 300}\n1 FF808080 {0 118 20 182}\n"},
        {"arrow pressed, cursor elsewhere", {0, 100}, 20, 40, CTL_SCROLL_TEST_SIZE,
         [](CtlScrollTest& t, uint32_t) {
             t.Press({10, 290});
             t.MoveTo({10, 60}, 1);
         },
         "0 FF404040 {5 0 15 150}\n0 FF404040 {5 150 15 300}\n1 FF808080 {0 0 20 20}\n"
         "1 FFA08080 {0 280 20 300}\n1 FF808080 {0 118 20 182}\n"},
        {"track pressed", {0, 100}, 20, 40, CTL_SCROLL_TEST_SIZE, press({10, 60}),
         "0 FF202020 {5 0 15 150}\n0 FF404040 {5 150 15 300}\n1 FF808080 {0 0 20 20}\n"
         "1 FF808080 {0 280 20 300}\n1 FF808080 {0 118 20 182}\n"},
        {"track pressed, cursor elsewhere", {0, 100}, 20, 40, CTL_SCROLL_TEST_SIZE,
         [](CtlScrollTest& t, uint32_t) {
             t.Press({10, 60});
             t.MoveTo({10, 250}, 1);
         },
         "0 FF404040 {5 0 15 150}\n0 FF404040 {5 150 15 300}\n1 FF808080 {0 0 20 20}\n"
         "1 FF808080 {0 280 20 300}\n1 FF808080 {0 118 20 182}\n"},
        {"thumb hovered", {0, 100}, 20, 40, CTL_SCROLL_TEST_SIZE, moveTo({10, 150}),
         "0 FF404040 {5 0 15 150}\n0 FF404040 {5 150 15 300}\n1 FF808080 {0 0 20 20}\n"
         "1 FF808080 {0 280 20 300}\n1 FFA08080 {0 118 20 182}\n"},
        {"thumb pressed, cursor elsewhere", {0, 100}, 20, 40, CTL_SCROLL_TEST_SIZE,
         [](CtlScrollTest& t, uint32_t) {
             t.Press({10, 150});
             t.MoveTo({30, 150}, 1);
         },
         "0 FF404040 {5 0 15 150}\n0 FF404040 {5 150 15 300}\n1 FF808080 {0 0 20 20}\n"
         "1 FF808080 {0 280 20 300}\n1 FFC06060 {0 118 20 182}\n"},
        // The page covers the range: the arrows collapse, the thumb is
        // empty in the middle, nothing lights up.
        {"nothing to scroll", {0, 100}, 200, 0, CTL_SCROLL_TEST_SIZE, moveTo({10, 10}),
         "0 FF404040 {5 0 15 150}\n0 FF404040 {5 150 15 300}\n"},
        {"position 0", {0, 100}, 20, 0, CTL_SCROLL_TEST_SIZE, none,
         "0 FF404040 {5 0 15 248}\n0 FF404040 {5 248 15 300}\n1 FF808080 {0 0 20 20}\n"
         "1 FF808080 {0 280 20 300}\n1 FF808080 {0 216 20 280}\n"},
        {"the last position", {0, 100}, 20, 80, CTL_SCROLL_TEST_SIZE, none,
         "0 FF404040 {5 0 15 52}\n0 FF404040 {5 52 15 300}\n1 FF808080 {0 0 20 20}\n"
         "1 FF808080 {0 280 20 300}\n1 FF808080 {0 20 20 84}\n"},
        // The range need not start at 0: its minimum is at the top.
        {"from a minimum", {100, 200}, 20, 100, CTL_SCROLL_TEST_SIZE, none,
         "0 FF404040 {5 0 15 248}\n0 FF404040 {5 248 15 300}\n1 FF808080 {0 0 20 20}\n"
         "1 FF808080 {0 280 20 300}\n1 FF808080 {0 216 20 280}\n"},
        {"to a maximum", {100, 200}, 20, 180, CTL_SCROLL_TEST_SIZE, none,
         "0 FF404040 {5 0 15 52}\n0 FF404040 {5 52 15 300}\n1 FF808080 {0 0 20 20}\n"
         "1 FF808080 {0 280 20 300}\n1 FF808080 {0 20 20 84}\n"},
        // Gliding from past the end of a range that shrank, the thumb
        // stays on the track.
        {"gliding into a shorter range", {0, 100}, 20, 80, CTL_SCROLL_TEST_SIZE,
         [](CtlScrollTest&, uint32_t bar) { CtlScrollSetRange(bar, {0, 50}); },
         "0 FF404040 {5 0 15 72}\n0 FF404040 {5 72 15 300}\n1 FF808080 {0 0 20 20}\n"
         "1 FF808080 {0 280 20 300}\n1 FF808080 {0 20 20 124}\n"},
        {"a long page", {0, 100}, 60, 0, CTL_SCROLL_TEST_SIZE, none,
         "0 FF404040 {5 0 15 202}\n0 FF404040 {5 202 15 300}\n1 FF808080 {0 0 20 20}\n"
         "1 FF808080 {0 280 20 300}\n1 FF808080 {0 124 20 280}\n"},
        // A short thumb is drawn 64 long, one longer than the track is cut.
        {"a short page", {0, 10000}, 100, 0, CTL_SCROLL_TEST_SIZE, none,
         "0 FF404040 {5 0 15 248}\n0 FF404040 {5 248 15 300}\n1 FF808080 {0 0 20 20}\n"
         "1 FF808080 {0 280 20 300}\n1 FF808080 {0 216 20 280}\n"},
        {"a short track", {0, 100}, 20, 0, {20, 100}, none,
         "0 FF404040 {5 0 15 50}\n0 FF404040 {5 50 15 100}\n1 FF808080 {0 0 20 20}\n"
         "1 FF808080 {0 80 20 100}\n1 FF808080 {0 20 20 80}\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const uint32_t bar = MakeBar(c.range, c.page, c.position, 0, c.size);
        c.act(*this, bar);
        EXPECT_EQ(CtlScrollTestPieces(CtlScrollLookPieces(bar)), c.pieces);
        Up(0, At({30, 400}), 0);
        MoveTo({30, 400});
        FrameDestroy(bar);
        Advance();
    }
}

// A horizontal bar turns each quad a quarter turn; a quad with its own
// rotation pivot cannot be turned.
TEST_F(CtlScrollTest, AHorizontalBarRefusesAQuadWithItsOwnPivot) {
    const uint32_t bar = MakeBar({0, 100}, 20, 0, CTL_SCROLL_STYLE_HORIZONTAL);
    EXPECT_TRUE(CtlScrollTestSameRect(CtlScrollGetBarRect(bar), {0, 0, 20, 300}));
    const Vec2 point = CtlScrollToBar(bar, {10, 5});
    EXPECT_EQ(point.x, 5.0f);
    EXPECT_EQ(point.y, 290.0f);
    FrameContentParams params;
    params.Init();
    params.SetLayer(1);
    params.SetModelRect({0, 0, 20, 20});
    params.SetRotationPivot(0.5f, {10, 10});
    CAssertCatcher catcher;
    CtlScrollSetContent(bar, params);
    EXPECT_EQ(catcher.Texts(), std::vector<std::string>{"!actualParams.IsModelRotationCenterSpecified()"});
}

TEST(CtlScrollVisualTest, EachElementShowsItsState) {
    struct Case {
        uint32_t action, hover, pressed, visual;
    };
    const Case cases[] = {
        {CTL_SCROLL_ACTION_LOW_ARROW, 0, 0, CTL_SCROLL_VISUAL_NORMAL},
        {CTL_SCROLL_ACTION_LOW_ARROW, CTL_SCROLL_ACTION_LOW_ARROW, 0, CTL_SCROLL_VISUAL_HOVERED},
        {CTL_SCROLL_ACTION_LOW_ARROW, CTL_SCROLL_ACTION_LOW_ARROW, CTL_SCROLL_ACTION_LOW_ARROW,
         CTL_SCROLL_VISUAL_PRESSED},
        {CTL_SCROLL_ACTION_LOW_ARROW, 0, CTL_SCROLL_ACTION_LOW_ARROW, CTL_SCROLL_VISUAL_HOVERED},
        {CTL_SCROLL_ACTION_LOW_ARROW, CTL_SCROLL_ACTION_THUMB, 0, CTL_SCROLL_VISUAL_NORMAL},
        {CTL_SCROLL_ACTION_LOW_TRACK, 0, CTL_SCROLL_ACTION_LOW_TRACK, CTL_SCROLL_VISUAL_HOVERED},
        {CTL_SCROLL_ACTION_THUMB, 0, CTL_SCROLL_ACTION_THUMB, CTL_SCROLL_VISUAL_PRESSED},
        {CTL_SCROLL_ACTION_THUMB, CTL_SCROLL_ACTION_THUMB, 0, CTL_SCROLL_VISUAL_HOVERED},
        {CTL_SCROLL_ACTION_THUMB, 0, CTL_SCROLL_ACTION_HIGH_ARROW, CTL_SCROLL_VISUAL_NORMAL},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CtlScrollVisualState(c.action, c.hover, c.pressed), c.visual)
            << c.action << " " << c.hover << " " << c.pressed;
}

}  // namespace
