#include "Engine/Controls/CtlSlider.h"

#include "Engine/Frame/FrameMouseTestFrames.h"
#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

namespace {

// What the owner heard: {notification, param}.
using CtlSliderTestNotes = std::vector<std::pair<uint32_t, int32_t>>;
CtlSliderTestNotes s_ctlSliderTestNotes;
// The owner's answer to a notification.
std::function<void(const FrameNotifyMsg&)> s_ctlSliderTestOnNotify;

// A part the slider asked to paint.
struct CtlSliderTestPart {
    uint32_t kind;
    FrameRect rect;
    uint32_t layer;
    // Rectangles within float error of each other.
    bool operator==(const CtlSliderTestPart& o) const {
        const auto near = [](float a, float b) { return std::fabs(a - b) < 1e-4f; };
        return kind == o.kind && layer == o.layer && near(rect.x0, o.rect.x0) && near(rect.y0, o.rect.y0) &&
               near(rect.x1, o.rect.x1) && near(rect.y1, o.rect.y1);
    }
};
std::vector<CtlSliderTestPart> s_ctlSliderTestParts;
// The metrics the stacked class answers instead of the slider's.
std::optional<CtlSliderMetrics> s_ctlSliderTestMetrics;

void CtlSliderTestOwnerProc(const FrameMsgHdr* hdr, void* param, void* out) {
    if (hdr->msgId == FRAME_MSG_CHILD_NOTIFY) {
        const auto& msg = *static_cast<const FrameNotifyMsg*>(param);
        if (msg.notifyId >= FRAME_NOTIFY_EX) {
            s_ctlSliderTestNotes.emplace_back(msg.notifyId, int32_t(msg.param));
            if (s_ctlSliderTestOnNotify) {
                const auto on = s_ctlSliderTestOnNotify;
                on(msg);
            }
        }
    }
    FrameDefProc(hdr, param, out);
}

// Stacked on the slider: logs the parts (drawing none) and answers the
// metrics when the test set them.
void CtlSliderTestLayerProc(const FrameMsgHdr* hdr, void* param, void* out) {
    if (hdr->msgId == FRAME_MSG_GET_BASE_CLASS) {
        *static_cast<FrameClassQuery*>(param)->baseProcOut = CtlSliderBaseProc;
        return;
    }
    if (hdr->msgId == FRAME_MSG_PAINT_PART) {
        const auto& msg = *static_cast<const FramePaintPartMsg*>(param);
        if (msg.kind != 0)
            s_ctlSliderTestParts.push_back({msg.kind, {msg.x0, msg.y0, msg.x1, msg.y1}, msg.extra});
        return;
    }
    if (hdr->msgId == CTL_SLIDER_MSG_GET_METRICS && s_ctlSliderTestMetrics) {
        *static_cast<CtlSliderMetrics*>(out) = *s_ctlSliderTestMetrics;
        return;
    }
    FrameDefProc(hdr, param, out);
}

constexpr Vec2 CTL_SLIDER_TEST_ORIGIN = {100, 100};
// With the default metrics the thumb travels 100 units in either slider.
constexpr Vec2 CTL_SLIDER_TEST_HORIZONTAL = {108, 16};
constexpr Vec2 CTL_SLIDER_TEST_VERTICAL = {16, 116};

// Sliders at (100, 100) of an owner that fills the screen; no device, so
// no paint pass ever runs: the mouse works from the frame's own size.
class CtlSliderTest : public FrameMouseTestBase {
protected:
    void SetUp() override {
        FrameMouseTestBase::SetUp();
        m_owner = FrameCreate(s_frameMouseTestTop, 0, 0, CtlSliderTestOwnerProc, nullptr);
        FrameSetRect(m_owner, {0, 0, m_screen.x, m_screen.y});
    }
    void TearDown() override {
        FrameMouseTestBase::TearDown();
        s_ctlSliderTestNotes.clear();
        s_ctlSliderTestOnNotify = nullptr;
        s_ctlSliderTestParts.clear();
        s_ctlSliderTestMetrics.reset();
    }
    // A laid-out slider of the range at the value; the notes start empty.
    uint32_t MakeSlider(CtlSliderRange range, int32_t value = 0, uint32_t style = 0) {
        m_vertical = style & CTL_SLIDER_STYLE_VERTICAL;
        const uint32_t id = FrameCreate(m_owner, style, 7, CtlSliderTestLayerProc, &range);
        FrameSetPosAndSize(id, CTL_SLIDER_TEST_ORIGIN, m_vertical ? CTL_SLIDER_TEST_VERTICAL : CTL_SLIDER_TEST_HORIZONTAL);
        Advance();
        CtlSliderSetValue(id, value);
        s_ctlSliderTestNotes.clear();
        return id;
    }
    // The screen point where the thumb's centre stands at a fraction of the
    // travel, plus extra along the axis.
    Vec2 At(float fraction, float extra = 0) const {
        const float along = (m_vertical ? 8.0f : 4.0f) + 100.0f * fraction + extra;
        return CTL_SLIDER_TEST_ORIGIN + (m_vertical ? Vec2{8, along} : Vec2{along, 8});
    }
    void Press(Vec2 at) const {
        Move(at);
        Down(0, at, 1);
    }
    void Release(Vec2 at) const { Up(0, at, 0); }
    static void Step(float seconds) { FrameSystemAdvance(seconds, seconds, seconds); }
    static void Tap(uint32_t key) {
        Key(EVENT_KEY_DOWN, key);
        Key(EVENT_KEY_UP, key);
    }
    static CtlSliderTestNotes TakeNotes() { return std::exchange(s_ctlSliderTestNotes, {}); }
    // Delivers a paint of the slider's size, as the paint pass would; the
    // parts it asked for.
    static std::vector<CtlSliderTestPart> Paint(uint32_t id) {
        const Vec2 size = FrameGetSize(id);
        FramePaintMsg msg = {size.x, size.y, 0, 0, size.x, size.y, 0, 0};
        FrameDeliver(FrameIdGet(id), FRAME_MSG_PAINT, &msg, nullptr);
        return std::exchange(s_ctlSliderTestParts, {});
    }

    uint32_t m_owner = 0;
    bool m_vertical = false;
};

}  // namespace

// ---- Values and ranges ----

TEST_F(CtlSliderTest, AValueSetReadsBackWithoutNotification) {
    struct Case {
        CtlSliderRange range;
        int32_t value;
    };
    const Case cases[] = {
        {{0, 10}, 3}, {{0, 10}, 0}, {{0, 10}, 10}, {{-5, 5}, -5}, {{-5, 5}, 2}, {{0, 1000}, 999},
        {{INT32_MIN, INT32_MAX}, 0}, {{INT32_MIN, INT32_MAX}, INT32_MIN}, {{INT32_MIN, INT32_MAX}, INT32_MAX},
    };
    for (const Case& c : cases) {
        const uint32_t id = MakeSlider(c.range, c.range.max);
        CtlSliderSetValue(id, c.value);
        EXPECT_EQ(CtlSliderGetValue(id), c.value) << c.range.min << ".." << c.range.max;
        EXPECT_TRUE(TakeNotes().empty());
        FrameDestroy(id);
    }
}

// Dragged to a fraction of the travel, the value is the fraction scaled to
// the range, halves rounding up.
TEST_F(CtlSliderTest, TheValueOfAFractionRoundsHalvesUp) {
    struct Case {
        CtlSliderRange range;
        float fraction;
        int32_t value;
    };
    const Case cases[] = {
        {{0, 10}, 0.25f, 3},   {{0, 10}, 0.125f, 1}, {{0, 10}, 0.75f, 8}, {{0, 10}, 1, 10},
        {{-10, 10}, 0.25f, -5}, {{-10, 10}, 0.375f, -2}, {{-10, 10}, 0.625f, 3}, {{100, 104}, 0.5f, 102},
    };
    for (const Case& c : cases) {
        const uint32_t id = MakeSlider(c.range, c.range.min);
        Press(At(0));
        Move(At(c.fraction), 1);
        EXPECT_EQ(CtlSliderGetValue(id), c.value) << c.fraction;
        Release(At(c.fraction));
        FrameDestroy(id);
    }
}

TEST_F(CtlSliderTest, TheRangeComesFromTheCreateParameterOrMessage72) {
    const uint32_t none = FrameCreate(m_owner, 0, 0, CtlSliderBaseProc, nullptr);
    const CtlSliderRange empty = CtlSliderGetRange(none);
    EXPECT_EQ(empty.min, 0);
    EXPECT_EQ(empty.max, 0);
    const uint32_t id = MakeSlider({-3, 12});
    EXPECT_EQ(CtlSliderGetRange(id).min, -3);
    EXPECT_EQ(CtlSliderGetRange(id).max, 12);
    CtlSliderSetRange(id, {20, 40});
    EXPECT_EQ(CtlSliderGetRange(id).min, 20);
    EXPECT_EQ(CtlSliderGetRange(id).max, 40);
    // The thumb keeps its place, a fifth of the travel; the value follows
    // the range.
    EXPECT_EQ(CtlSliderGetValue(id), 24);
    EXPECT_TRUE(TakeNotes().empty());
}

// A range turned inside out is asserted and kept as the empty range at its
// minimum, from the create parameter as from message 72.
TEST_F(CtlSliderTest, ARangeWithMaxBelowMinIsTheEmptyRangeAtMin) {
    CAssertCatcher asserts;
    CtlSliderRange inverted = {5, -3};
    const uint32_t created = FrameCreate(m_owner, 0, 0, CtlSliderBaseProc, &inverted);
    EXPECT_TRUE(asserts.Saw("range.min <= range.max"));
    EXPECT_EQ(CtlSliderGetRange(created).max, 5);
    asserts.Clear();
    const uint32_t id = MakeSlider({0, 10}, 7);
    CtlSliderSetRange(id, {5, -3});
    EXPECT_EQ(asserts.Texts(), std::vector<std::string>{"range.min <= range.max"});
    EXPECT_EQ(CtlSliderGetRange(id).min, 5);
    EXPECT_EQ(CtlSliderGetRange(id).max, 5);
    EXPECT_EQ(CtlSliderGetValue(id), 5);
}

// An empty range (and an inverted one, kept empty) shows the thumb at the
// start, reads min, steps nothing and measures no length.
TEST_F(CtlSliderTest, AnEmptyRangeNeitherDividesNorSteps) {
    for (const CtlSliderRange range : {CtlSliderRange{5, 5}, CtlSliderRange{5, -3}, CtlSliderRange{0, 0}}) {
        SCOPED_TRACE(range.max);
        CAssertCatcher asserts;
        const uint32_t id = MakeSlider(range, range.min);
        EXPECT_EQ(CtlSliderGetValue(id), range.min);
        FrameSetFocus(id);
        Tap(30);
        Tap(29);
        // A press on the far end of the track.
        Press(At(0.9f));
        Step(2);
        Move(At(0.5f), 1);
        Release(At(0.5f));
        EXPECT_EQ(TakeNotes(), (CtlSliderTestNotes{{CTL_SLIDER_NOTIFY_PRESSED, 0},
                                                   {CTL_SLIDER_NOTIFY_RELEASED, range.min}}));
        // And a drag of the thumb at the start.
        Press(At(0));
        Move(At(0.7f), 1);
        Release(At(0.7f));
        EXPECT_EQ(TakeNotes(), (CtlSliderTestNotes{{CTL_SLIDER_NOTIFY_PRESSED, 0},
                                                   {CTL_SLIDER_NOTIFY_RELEASED, range.min}}));
        EXPECT_EQ(CtlSliderGetValue(id), range.min);
        EXPECT_EQ(FrameGetNativeSize(id), (Vec2{0, 16}));
        const auto parts = Paint(id);
        ASSERT_EQ(parts.size(), 2u);
        EXPECT_EQ(parts[1].rect.x0, 0);
        FrameDestroy(id);
    }
}

// ---- Natural size ----

TEST_F(CtlSliderTest, TheNaturalSizeGivesEachStepHalfTheThickness) {
    constexpr float inf = std::numeric_limits<float>::infinity();
    struct Case {
        uint32_t style;
        CtlSliderRange range;
        std::optional<CtlSliderMetrics> metrics;
        Vec2 size;
    };
    const Case cases[] = {
        {0, {0, 10}, {}, {80, 16}},  // 8 a step
        {CTL_SLIDER_STYLE_VERTICAL, {0, 10}, {}, {8, 40}},  // 4 a step
        {0, {-5, 5}, {}, {80, 16}},
        {0, {0, 10}, CtlSliderMetrics{20, 32, 32}, {160, 32}},
        {0, {0, 10}, CtlSliderMetrics{40, 32, 32}, {200, 40}},  // the track thicker than the thumb
        {CTL_SLIDER_STYLE_VERTICAL, {0, 4}, CtlSliderMetrics{20, 32, 10}, {20, 40}},
        {0, {0, 10}, CtlSliderMetrics{NAN, -5, inf}, {0, 0}},  // metrics that are no size
        {0, {INT32_MIN, INT32_MAX}, {}, {SIZE_LIMIT, 16}},
    };
    for (const Case& c : cases) {
        s_ctlSliderTestMetrics = c.metrics;
        const uint32_t id = MakeSlider(c.range, c.range.min, c.style);
        EXPECT_EQ(FrameGetNativeSize(id), c.size) << c.style << " " << c.range.max;
        FrameDestroy(id);
    }
}

TEST_F(CtlSliderTest, ANewRangeIsMeasuredAgain) {
    const uint32_t id = MakeSlider({0, 10});
    EXPECT_EQ(FrameGetNativeSize(id), (Vec2{80, 16}));
    CtlSliderSetRange(id, {0, 20});
    EXPECT_EQ(FrameGetNativeSize(id), (Vec2{160, 16}));
}

// ---- Paint ----

// The track across the whole length; the thumb where the value (not the
// raw fraction) puts it, both centred across.
TEST_F(CtlSliderTest, ThePartsAreTheTrackAndTheThumbAtTheValue) {
    struct Case {
        uint32_t style;
        float fraction;  // dragged to
        FrameRect track, thumb;
    };
    const Case cases[] = {
        {0, 0, {0, 6, 108, 10}, {0, 0, 8, 16}},
        {0, 0.27f, {0, 6, 108, 10}, {30, 0, 38, 16}},  // value 3
        {0, 1, {0, 6, 108, 10}, {100, 0, 108, 16}},
        {CTL_SLIDER_STYLE_VERTICAL, 0.27f, {6, 0, 10, 116}, {4, 30, 12, 46}},
        {CTL_SLIDER_STYLE_VERTICAL, 1, {6, 0, 10, 116}, {4, 100, 12, 116}},
    };
    for (const Case& c : cases) {
        const uint32_t id = MakeSlider({0, 10}, 0, c.style);
        Press(At(0));
        Move(At(c.fraction), 1);
        EXPECT_EQ(Paint(id), (std::vector<CtlSliderTestPart>{{CTL_SLIDER_PART_TRACK, c.track, CTL_SLIDER_TRACK_LAYER},
                                                              {CTL_SLIDER_PART_THUMB, c.thumb, CTL_SLIDER_THUMB_LAYER}}))
            << c.style << " " << c.fraction;
        Release(At(c.fraction));
        FrameDestroy(id);
    }
}

// A frame no longer than the thumb leaves it no travel: it stays at the
// start whatever the cursor does.
TEST_F(CtlSliderTest, AThumbWithoutTravelStaysAtTheStart) {
    const uint32_t id = MakeSlider({0, 10}, 4);
    FrameSetPosAndSize(id, CTL_SLIDER_TEST_ORIGIN, {6, 16});
    Advance();
    Press(CTL_SLIDER_TEST_ORIGIN + Vec2{3, 8});
    Move(CTL_SLIDER_TEST_ORIGIN + Vec2{200, 8}, 1);
    Release(CTL_SLIDER_TEST_ORIGIN + Vec2{200, 8});
    EXPECT_EQ(TakeNotes(), (CtlSliderTestNotes{{CTL_SLIDER_NOTIFY_PRESSED, 0}, {CTL_SLIDER_NOTIFY_RELEASED, 4}}));
    const auto parts = Paint(id);
    ASSERT_EQ(parts.size(), 2u);
    EXPECT_EQ(parts[1].rect.x0, 0);
    EXPECT_EQ(parts[1].rect.x1, 8);
}

// ---- Dragging ----

// Moves report the value only when its rounding changes; the release snaps
// the thumb onto the value and reports it.
TEST_F(CtlSliderTest, DraggingReportsEachNewValueAndTheReleaseSnaps) {
    for (const uint32_t style : {0u, CTL_SLIDER_STYLE_VERTICAL}) {
        SCOPED_TRACE(style);
        const uint32_t id = MakeSlider({0, 10}, 0, style);
        // Pressed 2 units past the thumb's centre: the offset holds.
        Press(At(0, 2));
        EXPECT_EQ(TakeNotes(), (CtlSliderTestNotes{{CTL_SLIDER_NOTIFY_PRESSED, 0}}));
        struct Move {
            float fraction;
            CtlSliderTestNotes notes;
        };
        const Move moves[] = {
            {0.04f, {}},
            {0.12f, {{CTL_SLIDER_NOTIFY_VALUE, 1}}},
            {0.14f, {}},
            {0.16f, {{CTL_SLIDER_NOTIFY_VALUE, 2}}},
            {0.33f, {{CTL_SLIDER_NOTIFY_VALUE, 3}}},
            {0.34f, {}},
        };
        for (const auto& m : moves) {
            this->Move(At(m.fraction, 2), 1);
            EXPECT_EQ(TakeNotes(), m.notes) << m.fraction;
        }
        Release(At(0.33f, 2));
        EXPECT_EQ(TakeNotes(), (CtlSliderTestNotes{{CTL_SLIDER_NOTIFY_RELEASED, 3}}));
        EXPECT_EQ(CtlSliderGetValue(id), 3);
        // Snapped to 0.3, a press of the track at 0.38 is nearer after a
        // step (0.4); from the unsnapped 0.33 it would not be.
        Press(At(0.38f));
        EXPECT_EQ(TakeNotes(), (CtlSliderTestNotes{{CTL_SLIDER_NOTIFY_PRESSED, 0}, {CTL_SLIDER_NOTIFY_VALUE, 4}}));
        Release(At(0.38f));
        FrameDestroy(id);
    }
}

// The release takes the value at its own point, which the last move need
// not have reported.
TEST_F(CtlSliderTest, TheReleaseTakesTheValueWhereItHappens) {
    const uint32_t id = MakeSlider({0, 10});
    Press(At(0));
    Move(At(0.21f), 1);
    Release(At(0.48f));
    EXPECT_EQ(TakeNotes(), (CtlSliderTestNotes{{CTL_SLIDER_NOTIFY_PRESSED, 0},
                                               {CTL_SLIDER_NOTIFY_VALUE, 2},
                                               {CTL_SLIDER_NOTIFY_RELEASED, 5}}));
    EXPECT_EQ(CtlSliderGetValue(id), 5);
}

// The thumb is hit where it is drawn, centred across a slider taller than
// it (from 12 to 28 in one 40 high); below it lies the track.
TEST_F(CtlSliderTest, TheThumbIsHitWhereItIsDrawn) {
    struct Case {
        float y;
        CtlSliderTestNotes notes;
    };
    const Case cases[] = {
        {13, {{3, 0}, {4, 5}, {5, 5}}},
        {27, {{3, 0}, {4, 5}, {5, 5}}},
        {2, {{3, 0}, {5, 0}}},  // the track: the thumb is at the cursor already
    };
    for (const Case& c : cases) {
        const uint32_t id = MakeSlider({0, 10});
        FrameSetPosAndSize(id, CTL_SLIDER_TEST_ORIGIN, {108, 40});
        Advance();
        Press(CTL_SLIDER_TEST_ORIGIN + Vec2{4, c.y});
        Move(CTL_SLIDER_TEST_ORIGIN + Vec2{54, c.y}, 1);
        Release(CTL_SLIDER_TEST_ORIGIN + Vec2{54, c.y});
        EXPECT_EQ(TakeNotes(), c.notes) << c.y;
        FrameDestroy(id);
    }
}

// Only the primary button presses; hovering moves nothing.
TEST_F(CtlSliderTest, OtherButtonsAndHoveringMoveNothing) {
    const uint32_t id = MakeSlider({0, 10});
    Move(At(0));
    Move(At(0.6f));
    Down(1, At(0.6f), 2);
    Up(1, At(0.6f), 0);
    Step(1);
    EXPECT_TRUE(TakeNotes().empty());
    EXPECT_EQ(CtlSliderGetValue(id), 0);
}

// ---- Stepping while held ----

// A press on the track steps once at once, again after 0.25 s and then
// every 1 / (max - min) s until the thumb reaches the cursor, never past it.
TEST_F(CtlSliderTest, AHeldTrackPressStepsTowardsTheCursor) {
    // The values reported, each with the number of advances of 1/16 s
    // before it (0: at the press).
    using Reports = std::vector<std::pair<int, int32_t>>;
    struct Case {
        CtlSliderRange range;
        int32_t start;
        float fraction;  // pressed at
        Reports reports;
    };
    const Case cases[] = {
        {{0, 8}, 0, 1, {{0, 1}, {4, 2}, {6, 3}, {8, 4}, {10, 5}, {12, 6}, {14, 7}, {16, 8}}},
        {{0, 8}, 0, 0.5f, {{0, 1}, {4, 2}, {6, 3}, {8, 4}}},
        {{0, 8}, 7, 0.1f, {{0, 6}, {4, 5}, {6, 4}, {8, 3}, {10, 2}, {12, 1}}},
        {{0, 4}, 0, 1, {{0, 1}, {4, 2}, {8, 3}, {12, 4}}},
        {{-4, 4}, -4, 0.75f, {{0, -3}, {4, -2}, {6, -1}, {8, 0}, {10, 1}, {12, 2}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fraction);
        const uint32_t id = MakeSlider(c.range, c.start);
        Reports reports;
        Press(At(c.fraction));
        for (int advances = 0; advances <= 32; ++advances) {
            for (const auto& [notifyId, param] : TakeNotes())
                if (notifyId == CTL_SLIDER_NOTIFY_VALUE)
                    reports.emplace_back(advances, param);
            Step(1.0f / 16);
        }
        EXPECT_EQ(reports, c.reports);
        Release(At(c.fraction));
        FrameDestroy(id);
    }
}

TEST_F(CtlSliderTest, TheReleaseStopsTheSteps) {
    const uint32_t id = MakeSlider({0, 8});
    Press(At(1));
    Step(0.25f);
    Release(At(1));
    EXPECT_EQ(TakeNotes(), (CtlSliderTestNotes{{CTL_SLIDER_NOTIFY_PRESSED, 0},
                                               {CTL_SLIDER_NOTIFY_VALUE, 1},
                                               {CTL_SLIDER_NOTIFY_VALUE, 2},
                                               {CTL_SLIDER_NOTIFY_RELEASED, 2}}));
    Step(1);
    EXPECT_TRUE(TakeNotes().empty());
    EXPECT_EQ(CtlSliderGetValue(id), 2);
}

// While the button is held the target follows the cursor.
TEST_F(CtlSliderTest, TheTargetFollowsTheHeldCursor) {
    const uint32_t id = MakeSlider({0, 8});
    Press(At(1));
    Move(At(0.375f), 1);
    for (int i = 0; i < 16; ++i)
        Step(1.0f / 16);
    Release(At(0.375f));
    EXPECT_EQ(TakeNotes(), (CtlSliderTestNotes{{CTL_SLIDER_NOTIFY_PRESSED, 0},
                                               {CTL_SLIDER_NOTIFY_VALUE, 1},
                                               {CTL_SLIDER_NOTIFY_VALUE, 2},
                                               {CTL_SLIDER_NOTIFY_VALUE, 3},
                                               {CTL_SLIDER_NOTIFY_RELEASED, 3}}));
    EXPECT_EQ(CtlSliderGetValue(id), 3);
}

// ---- Keys ----

TEST_F(CtlSliderTest, ArrowKeysStepByOne) {
    struct Case {
        uint32_t key;
        CtlSliderTestNotes notes;
    };
    const Case cases[] = {
        {30, {{CTL_SLIDER_NOTIFY_VALUE, 3}}},  // Right
        {28, {{CTL_SLIDER_NOTIFY_VALUE, 4}}},  // Down
        {29, {{CTL_SLIDER_NOTIFY_VALUE, 3}}},  // Left
        {31, {{CTL_SLIDER_NOTIFY_VALUE, 2}}},  // Up
        {20, {}},                              // Enter
        {31, {{CTL_SLIDER_NOTIFY_VALUE, 1}}},
        {31, {{CTL_SLIDER_NOTIFY_VALUE, 0}}},
        {31, {}},  // at the minimum
    };
    const uint32_t id = MakeSlider({0, 4}, 2);
    FrameSetFocus(id);
    for (const Case& c : cases) {
        Tap(c.key);
        EXPECT_EQ(TakeNotes(), c.notes) << c.key;
    }
    CtlSliderSetValue(id, 4);
    Tap(30);
    EXPECT_TRUE(TakeNotes().empty());
    EXPECT_EQ(CtlSliderGetValue(id), 4);
}

// ---- Faults ----

TEST_F(CtlSliderTest, MissingRecordsAndValuesOutsideTheRangeAreAsserted) {
    const uint32_t id = MakeSlider({0, 10}, 4);
    struct Case {
        uint32_t msgId;
        bool param, out;
        const char* text;
    };
    const Case cases[] = {
        {CTL_SLIDER_MSG_SET_RANGE, false, false, "range"},
        {CTL_SLIDER_MSG_SET_VALUE, false, false, "value"},
        {CTL_SLIDER_MSG_GET_RANGE, false, false, "range"},
        {CTL_SLIDER_MSG_GET_VALUE, false, false, "value"},
    };
    for (const Case& c : cases) {
        CAssertCatcher asserts;
        FrameSendMsg(id, c.msgId, nullptr, nullptr);
        EXPECT_EQ(asserts.Texts(), std::vector<std::string>{c.text}) << c.msgId;
    }
    EXPECT_EQ(CtlSliderGetRange(id).max, 10);
    EXPECT_EQ(CtlSliderGetValue(id), 4);
    // Outside the range: asserted, and the thumb goes to the nearer end.
    struct Outside {
        int32_t value;
        const char* text;
        int32_t result;
    };
    for (const Outside o : {Outside{11, "value <= m_range.max", 10}, Outside{-1, "value >= m_range.min", 0}}) {
        CAssertCatcher asserts;
        CtlSliderSetValue(id, o.value);
        EXPECT_EQ(asserts.Texts(), std::vector<std::string>{o.text});
        EXPECT_EQ(CtlSliderGetValue(id), o.result);
    }
    EXPECT_TRUE(TakeNotes().empty());
}

// An owner that destroys the slider in any of its notifications ends the
// operation there; the frame system then ends the dying slider's press with
// a release, which it reports.
TEST_F(CtlSliderTest, TheOwnerMayDestroyTheSliderInANotification) {
    struct Case {
        uint32_t notifyId;
        float press, move;  // fractions; the thumb starts at 0
        float seconds;
        CtlSliderTestNotes notes;
    };
    const Case cases[] = {
        {CTL_SLIDER_NOTIFY_PRESSED, 0, 0.5f, 0, {{3, 0}}},           // on the thumb
        {CTL_SLIDER_NOTIFY_PRESSED, 0.8f, 0.5f, 0, {{3, 0}}},        // on the track
        {CTL_SLIDER_NOTIFY_VALUE, 0, 0.5f, 0, {{3, 0}, {4, 5}}},     // a drag
        {CTL_SLIDER_NOTIFY_VALUE, 0.8f, 0.8f, 0, {{3, 0}, {4, 1}}},  // the first step
        {CTL_SLIDER_NOTIFY_RELEASED, 0, 0.5f, 0, {{3, 0}, {4, 5}, {5, 5}}},
        {CTL_SLIDER_NOTIFY_RELEASED, 0.8f, 0.8f, 0.25f, {{3, 0}, {4, 1}, {4, 2}, {5, 2}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.notifyId);
        const uint32_t id = MakeSlider({0, 10});
        s_ctlSliderTestOnNotify = [id, c](const FrameNotifyMsg& msg) {
            if (msg.notifyId == c.notifyId)
                FrameDestroy(id);
        };
        Press(At(c.press));
        Move(At(c.move), 1);
        Step(c.seconds);
        Release(At(c.move));
        Step(1);
        EXPECT_FALSE(FrameIsValid(id));
        CtlSliderTestNotes notes = TakeNotes();
        if (c.notifyId != CTL_SLIDER_NOTIFY_RELEASED) {
            ASSERT_FALSE(notes.empty());
            EXPECT_EQ(notes.back().first, CTL_SLIDER_NOTIFY_RELEASED);
            notes.pop_back();
        }
        EXPECT_EQ(notes, c.notes);
        s_ctlSliderTestOnNotify = nullptr;
    }
}

// A timer step that destroys the slider sets no further timer.
TEST_F(CtlSliderTest, AStepThatEndsTheSliderStopsTheTimer) {
    const uint32_t id = MakeSlider({0, 10});
    s_ctlSliderTestOnNotify = [id](const FrameNotifyMsg& msg) {
        if (msg.notifyId == CTL_SLIDER_NOTIFY_VALUE && msg.param == 2)
            FrameDestroy(id);
    };
    Press(At(1));
    Step(0.25f);
    EXPECT_FALSE(FrameIsValid(id));
    Step(1);
    EXPECT_EQ(TakeNotes(), (CtlSliderTestNotes{{CTL_SLIDER_NOTIFY_PRESSED, 0},
                                               {CTL_SLIDER_NOTIFY_VALUE, 1},
                                               {CTL_SLIDER_NOTIFY_VALUE, 2},
                                               {CTL_SLIDER_NOTIFY_RELEASED, 2}}));
}
