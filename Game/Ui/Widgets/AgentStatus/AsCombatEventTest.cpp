// Floating combat text: which text a tracker event makes, how each type
// looks, its glyph rows, its timeline, path and placement, the pinning of
// points off the screen, the reuse of child codes and the frames the
// manager makes under its floater frame.

#include "Game/Ui/Widgets/AgentStatus/AsCombatEvent.h"

#include "Engine/Frame/FrameContent.h"
#include "Game/Ui/Widgets/AgentStatus/AsFloater.h"
#include "Game/Ui/Widgets/AgentStatus/AsFloaterTestUtil.h"
#include "Game/Ui/Widgets/AgentStatus/AsTestUtil.h"
#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace Ui::AgentStatus;

namespace {

// The value one past the last text type, used in the table to mark events that must make no text.
// For those rows the chooser has to return false.
constexpr uint32_t COMBAT_TEXT_NONE = AGENT_STATUS_COMBAT_EVENT_TYPES;

// The flags decide damage types in order: for damage taken, bit 0 wins over the others (flags 7
// give 13), bits 1 and 2 together (6) give 14, bit 2 alone (4) gives 15 and no flag gives 16. When
// both agents are mine, a block counts as the target's and gives type 1, not 0.
TEST(AsCombatEventChooseTest, TrackerEventsBecomeTheirTexts) {
    struct Case {
        const char* what;
        // Filled by position in the order of CombatEventFacts: tracker type, four ownership flags,
        // amount, second amount, flag bits, count. A new field in the middle of that struct would
        // shift the rows below.
        CombatEventFacts facts;
        // The numbers are magnitudes without a sign, rounded half up: -80.6 is expected as 81,
        // 120.4 as 120 and 10.5 as 11.
        uint32_t type, first, second;
        bool atSource;
    };
    // sourceMine, targetMine, sourceControlled, targetControlled.
    const Case cases[] = {
        {"neither mine", {7, false, false, false, false, -50, 0, 0, 0}, COMBAT_TEXT_NONE, 0, 0, false},
        {"blocked, target mine", {0, true, true, false, true, 0, 0, 0, 0}, 1, 0, 0, false},
        {"blocked, source mine", {0, true, false, true, false, 0, 0, 0, 0}, 0, 0, 0, false},
        {"type 1 over the source", {1, false, true, false, true, 0, 0, 0, 0}, 5, 0, 0, true},
        {"type 5, source mine", {5, true, false, true, false, 0, 0, 0, 0}, 9, 0, 0, false},
        {"a heal of a pet", {7, false, true, false, false, 120.4f, 0, 0, 0}, 12, 120, 0, false},
        {"amounts round half up", {7, true, false, true, false, 10.5f, 0, 0, 0}, 12, 11, 0, false},
        {"damage taken, no flag", {7, false, true, false, true, -80.6f, 0, 0, 0}, 16, 81, 0, false},
        {"damage taken, flag 0", {7, false, true, false, true, -5, 0, 7, 0}, 13, 5, 0, false},
        {"damage taken, flags 1 and 2", {7, false, true, false, true, -5, 0, 6, 0}, 14, 5, 0, false},
        {"damage taken, flag 2", {7, false, true, false, true, -5, 0, 4, 0}, 15, 5, 0, false},
        {"damage dealt, flags 1 and 2", {7, true, false, true, false, -5, 0, 6, 0}, 18, 5, 0, false},
        {"damage dealt, no flag", {7, true, false, true, false, -1234, 0, 0, 0}, 20, 1234, 0, false},
        {"experience with a bonus", {6, true, true, true, true, 250, 30, 0, 0}, 11, 250, 30, false},
        {"experience of 0", {6, true, true, true, true, 0, 30, 0, 0}, COMBAT_TEXT_NONE, 0, 0, false},
        {"karma of 0", {9, true, true, true, true, 0, 0, 0, 0}, COMBAT_TEXT_NONE, 0, 0, false},
        {"karma", {9, true, true, true, true, 3, 0, 0, 0}, 23, 3, 0, false},
        {"type 10 not controlled", {10, true, false, true, false, 0, 0, 0, 0}, COMBAT_TEXT_NONE, 0, 0, false},
        {"type 11, source controlled", {11, true, false, true, false, 0, 0, 0, 0}, 28, 0, 0, false},
        {"a count over the source", {12, true, false, true, false, 0, 0, 0, 4}, 30, 4, 0, true},
        {"type 14, owned source", {14, true, false, false, false, 0, 0, 0, 0}, 33, 0, 0, false},
        {"type 18, owned source", {18, true, false, false, false, 0, 0, 0, 0}, COMBAT_TEXT_NONE, 0, 0, false},
        {"an unknown type", {15, true, true, true, true, 0, 0, 0, 0}, COMBAT_TEXT_NONE, 0, 0, false},
    };
    for (const Case& c : cases) {
        // Left uninitialized on purpose of the contract: the chooser fills it when it returns
        // true, so the rows without a text must leave the loop before the fields below are read.
        CombatEventChoice choice;
        EXPECT_EQ(AgentStatusCombatEventChoose(c.facts, &choice), c.type != COMBAT_TEXT_NONE) << c.what;
        if (c.type == COMBAT_TEXT_NONE)
            continue;
        EXPECT_EQ(choice.type, c.type) << c.what;
        EXPECT_EQ(choice.first, c.first) << c.what;
        EXPECT_EQ(choice.second, c.second) << c.what;
        EXPECT_EQ(choice.atSource, c.atSource) << c.what;
    }
}

// Covers types with and without a label or atlas. The damage rows whose cause is a buff (13 and
// 19) expect animation 0, the rows for experience and karma expect 2, and the rest expect 1.
TEST(AsCombatEventLookTest, EachTypeHasItsLabelColourAtlasAndAnimation) {
    struct Case {
        uint32_t type;
        bool buff;
        // The expected label, label colour, atlas and animation, in that order. A 0 for the label
        // or atlas means the type has none, and a type without a label has colour 0 too.
        CombatEventLook look;
    };
    const Case cases[] = {
        {0, false, {48051, COMBAT_EVENT_RED, 0, 1}},
        {11, false, {225285, COMBAT_EVENT_YELLOW, COMBAT_EVENT_ATLAS_EXPERIENCE, 2}},
        {12, false, {0, 0, COMBAT_EVENT_ATLAS_HEAL, 1}},
        {13, true, {0, 0, COMBAT_EVENT_ATLAS_DAMAGE_TAKEN, 0}},
        {14, false, {47059, COMBAT_EVENT_RED, COMBAT_EVENT_ATLAS_DAMAGE_TAKEN, 1}},
        {19, true, {47166, COMBAT_EVENT_GREY, COMBAT_EVENT_ATLAS_DAMAGE_DEALT, 0}},
        {23, false, {0, 0, COMBAT_EVENT_ATLAS_KARMA, 2}},
        {38, false, {47168, COMBAT_EVENT_GREY, 0, 1}},
    };
    for (const Case& c : cases) {
        const CombatEventLook look = AgentStatusCombatEventLook(c.type, c.buff);
        EXPECT_EQ(look.label, c.look.label) << c.type;
        EXPECT_EQ(look.labelColor, c.look.labelColor) << c.type;
        EXPECT_EQ(look.atlas, c.look.atlas) << c.type;
        EXPECT_EQ(look.animation, c.look.animation) << c.type;
    }
    // Declared after the loop, so that an assertion raised by one of the valid types above is not
    // taken for the expected one.
    CAssertCatcher asserts;
    // Type 2 is below the type count yet is not one of the types made, so being in range does not
    // give a type a look.
    AgentStatusCombatEventLook(2, false);
    EXPECT_TRUE(asserts.Saw("No valid case for switch variable 'm_type'"));
}

// A row is drawn from the right, so 1234 is stored as 4, 3, 2, 1. A trailing mark (13) therefore
// comes first in the row and a leading mark (10) last.
TEST(AsCombatEventGlyphsTest, RowsHoldTheDigitsLeastSignificantFirstWithTheirMarks) {
    struct Case {
        uint32_t type, first, second;
        std::vector<uint32_t> upper, lower;
    };
    // Type 11 shows both values: 250 with a bonus of 30 gives the mark, 0, 5, 2 above and the
    // mark, 0, 3 below. With a bonus of 0 the lower row stays empty, without even its mark. Type
    // 17 is damage taken like type 14, but has no leading mark.
    const Case cases[] = {
        {20, 1234, 0, {4, 3, 2, 1}, {}},
        {12, 0, 0, {0}, {}},  // a zero shows one 0
        {11, 0, 0, {13}, {}},  // the marked types show no digit for 0
        {11, 250, 30, {13, 0, 5, 2}, {13, 0, 3}},
        {14, 7, 0, {7, 10}, {}},
        {17, 90, 0, {0, 9}, {}},
    };
    for (const Case& c : cases) {
        const CombatEventGlyphs glyphs = AgentStatusCombatEventGlyphs(c.type, c.first, c.second);
        EXPECT_EQ(glyphs.upper, c.upper) << c.type << " " << c.first;
        EXPECT_EQ(glyphs.lower, c.lower) << c.type << " " << c.first;
    }
    // A cell is 64 wide and loses 14 on both sides, which leaves 64 - 28 = 36. The trailing mark
    // keeps its full 64.
    EXPECT_FLOAT_EQ(AgentStatusCombatEventCellWidth(3), 36);
    EXPECT_FLOAT_EQ(AgentStatusCombatEventCellWidth(COMBAT_EVENT_CELL_LEADING_MARK), 36);
    EXPECT_FLOAT_EQ(AgentStatusCombatEventCellWidth(COMBAT_EVENT_CELL_TRAILING_MARK), 64);
    // Cell 1 covers pixels 64 to 128 of the 256 wide atlas. The texture rectangle must be cut by
    // the same 14 pixels as the drawn width, giving 78 to 114, or the glyph would be stretched.
    const FrameRect digit = AgentStatusCombatEventCellUv(1);
    EXPECT_NEAR(digit.x0, (64 + 14) / 256.0f, 1e-6f);
    EXPECT_NEAR(digit.x1, (128 - 14) / 256.0f, 1e-6f);
    CAssertCatcher asserts;
    // The cells run from 0 to 13, so 14 is the first one out of range.
    AgentStatusCombatEventCellUv(14);
    EXPECT_TRUE(asserts.Saw("No valid case for switch variable 'glyphCell'"));
}

TEST(AsCombatEventTimelineTest, OpacityAndScaleFollowThePhases) {
    // A label lengthens animation 1 from 0.45 to 0.7 seconds, which leaves time to read the word.
    EXPECT_FLOAT_EQ(AgentStatusCombatEventPhases(1, true).Total(), 0.7f);
    EXPECT_FLOAT_EQ(AgentStatusCombatEventPhases(1, false).Total(), 0.45f);
    EXPECT_FLOAT_EQ(AgentStatusCombatEventPhases(0, false).Total(), 0.45f);
    EXPECT_FLOAT_EQ(AgentStatusCombatEventPhases(2, false).Total(), 1.35f);
    struct Case {
        uint32_t animation;
        float elapsed;
        bool done;
        float alpha, scale;
    };
    // The samples pin down the phases. Animation 0 is half faded in at 0.1 s and half faded out at
    // 0.4 s of 0.45 s, so it fades in for 0.2 s, holds for 0.15 s and fades out for 0.1 s. Its
    // scale goes from 0.25 up to 0.45 and back, hence 0.35 at both half-way points.
    const Case cases[] = {
        {0, 0.1f, false, 0.5f, 0.35f},     // fading in, half way
        {0, 0.2f, false, 1, 0.45f},        // the hold
        {0, 0.4f, false, 0.5f, 0.35f},     // fading out, half way
        {0, 0.46f, true, 0, 0.25f},        // over
        {1, 0.025f, false, 0.5f, 1.05f},
        {1, 0.2f, false, 1, 0.9f},
        {1, 0.375f, false, 0.5f, 0.825f},  // without a label
        {2, 1.15f, false, 0.5f, 0.8f},
    };
    for (const Case& c : cases) {
        const CombatEventMoment m = AgentStatusCombatEventMomentAt(AgentStatusCombatEventPhases(c.animation, false),
                                                                   c.elapsed);
        EXPECT_EQ(m.done, c.done) << c.animation << " at " << c.elapsed;
        // Once the text is done its frame goes away, so alpha and scale are compared just for
        // moments that are still shown.
        if (!c.done) {
            EXPECT_NEAR(m.alpha, c.alpha, 1e-4f) << c.animation << " at " << c.elapsed;
            EXPECT_NEAR(m.scale, c.scale, 1e-4f) << c.animation << " at " << c.elapsed;
        }
    }
    CAssertCatcher asserts;
    // The animation types are 0, 1 and 2, so 3 is the first without phases.
    AgentStatusCombatEventPhases(3, false);
    EXPECT_TRUE(asserts.Saw("No valid case for switch variable 'm_animationType'"));
}

TEST(AsCombatEventTimelineTest, OnlyTheFirstAdvanceStopsAtTheFullLook) {
    // Animation 2 fades in for 0.2 s. A first advance of 0.1 s fits into that and counts in full,
    // one of 3 s is cut to 0.2 s, and a later advance of 3 s is not cut.
    const CombatEventPhases phases = AgentStatusCombatEventPhases(2, false);
    EXPECT_FLOAT_EQ(AgentStatusCombatEventStep(phases, true, 0.1f), 0.1f);
    EXPECT_FLOAT_EQ(AgentStatusCombatEventStep(phases, true, 3), 0.2f);
    EXPECT_FLOAT_EQ(AgentStatusCombatEventStep(phases, false, 3), 3);
}

TEST(AsCombatEventPathTest, LinesAndTheArc) {
    const CombatEventPhases arc = AgentStatusCombatEventPhases(0, false);
    // The arc peaks at the end of the hold, here (0.2 + 0.15) / 0.45, about 0.78 of the way
    // through. Taking it from the phases keeps the expected values right when the timings change.
    const float m = (arc.fadeIn + arc.hold) / arc.Total();
    const Vec3 start = {0, 0, 0}, end = {90, 0, -100};
    struct Case {
        uint32_t animation;
        float t;
        Vec3 expected;
    };
    // Up is negative z. Animations 1 and 2 run straight from start to end. The arc of animation 0
    // moves evenly in x, climbs to the end's height of 100 at m and has sunk to 100 * (2m - 1),
    // about 55.6, when the text is over, so it does not finish on the end point.
    const Case cases[] = {
        {1, 0.5f, {45, 0, -50}},
        {2, 1.0f, {90, 0, -100}},
        {0, 0, {0, 0, 0}},
        {0, m, {90 * m, 0, -100}},  // the top of the arc is the end's height
        {0, 1, {90, 0, -100 * (2 * m - 1)}},
    };
    for (const Case& c : cases) {
        const CombatEventPhases phases = AgentStatusCombatEventPhases(c.animation, false);
        // The table gives t as a fraction of the lifetime, while the path takes seconds, hence the
        // product with the total.
        const Vec3 at = AgentStatusCombatEventPathAt(c.animation, phases, start, end, c.t * phases.Total());
        EXPECT_NEAR(at.x, c.expected.x, 1e-3f) << c.animation << " at " << c.t;
        EXPECT_NEAR(at.z, c.expected.z, 1e-3f) << c.animation << " at " << c.t;
    }
}

TEST(AsCombatEventPlacementTest, TheSpanFitsTheBandAndTheTextStartsInIt) {
    // How far the foot of 100..600 rises when the head comes down to 500.
    const float HEAD_FIT_FOOT = 250 - 150 * (250 / 350.0f) - 100;
    struct Case {
        float foot, head, bottom, top;
        // The expected foot height and span. In the second row the band's centre is 250 and the
        // head lies 350 above it, so the scale is 250 / 350. The foot goes from 100 to about 142.9
        // on the screen, up 42.9 of the 500 that stand for 100 world units. That makes z about
        // -8.57 and the height about 71.4.
        float z, height;
    };
    const Case cases[] = {
        {100, 200, 0, 500, 0, 100},       // inside: unchanged
        // The head onto the top edge, the foot up with it about the centre.
        {100, 600, 0, 500, -100 * HEAD_FIT_FOOT / 500, 100 * (400 - HEAD_FIT_FOOT) / 500},
        {100, 200, 500, 0, 0, 100},       // an inverted band changes nothing
        {100, 100, 0, 500, 0, 100},       // no span changes nothing
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        // The fit changes foot and height in place, so both are set afresh for each row.
        Vec3 foot = {0, 0, 0};
        float height = 100;
        AgentStatusCombatEventFitBand(c.foot, c.head, c.bottom, c.top, &foot, &height);
        EXPECT_NEAR(foot.z, c.z, 1e-3f) << i;
        EXPECT_NEAR(height, c.height, 1e-3f) << i;
    }
    // Foot below and head above: both scaled onto the band's edges.
    Vec3 foot = {0, 0, 0};
    float height = 100;
    // The span reaches 500 to both sides of the centre at 250 and has to shrink to 250, a factor
    // of one half. Foot and head land on 0 and 500, and the world height halves with them.
    AgentStatusCombatEventFitBand(-250, 750, 0, 500, &foot, &height);
    EXPECT_NEAR(foot.z, -25, 1e-3f);  // 250 of 1000 up
    EXPECT_NEAR(height, 50, 1e-3f);

    // The heights of each kind of agent, and a buff's rise.
    const CombatEventSpan controlledValue = AgentStatusCombatEventSpan(COMBAT_EVENT_AGENT_CONTROLLED, 11);
    // Fractions of the agent's height, measured from its foot. A negative one, as for damage over
    // the controlled character, lies below the foot.
    EXPECT_FLOAT_EQ(controlledValue.lo, 0.8f);
    EXPECT_FLOAT_EQ(AgentStatusCombatEventSpan(COMBAT_EVENT_AGENT_CONTROLLED, 16).lo, -0.15f);
    EXPECT_FLOAT_EQ(AgentStatusCombatEventSpan(COMBAT_EVENT_AGENT_OTHER, 16).hi, 1.5f);
    EXPECT_FLOAT_EQ(AgentStatusCombatEventSpan(COMBAT_EVENT_AGENT_GADGET, 16).scatter, 1.0f);
    const CombatEventSpan other = AgentStatusCombatEventSpan(COMBAT_EVENT_AGENT_OTHER, 20);
    // With d = {1, 0} the point lies on the rim of the scatter disk: 0.75 of the radius 40 is 30,
    // so x is 40. With u = 0.5 the height is 1.25 + 0.5 * 0.25 = 1.375 of 200, so z is -275.
    // Without a buff the start and the end have the same height.
    const CombatEventPlacement still = AgentStatusCombatEventPath(20, false, {10, 0, 0}, 200, 40, other, 0.5f, {1, 0});
    EXPECT_NEAR(still.start.x, 10 + 0.75f * 40, 1e-3f);
    EXPECT_NEAR(still.start.z, -(1.25f + 0.5f * 0.25f) * 200, 1e-3f);
    EXPECT_NEAR(still.end.z, still.start.z, 1e-6f);
    // The same inputs with a buff as the cause. The text moves outward from 1.2 to 2 times the
    // scatter distance of 30 (x from 46 to 70) and rises from z = -295 to -350, past the top of
    // the usual span at -300.
    const CombatEventPlacement rise = AgentStatusCombatEventPath(20, true, {10, 0, 0}, 200, 40, other, 0.5f, {1, 0});
    EXPECT_NEAR(rise.start.x, 10 + 1.2f * 30, 1e-3f);
    EXPECT_NEAR(rise.end.x, 10 + 2 * 30, 1e-3f);
    EXPECT_NEAR(rise.start.z, -(1.25f + 0.9f * 0.25f) * 200, 1e-3f);
    EXPECT_NEAR(rise.end.z, -(1.25f + 2 * 0.25f) * 200, 1e-3f);
}

TEST(AsFloaterTest, PointsBehindTheCameraOrFarOffArePinnedAtFive) {
    struct Case {
        Vec2 point;
        float depth;
        Vec2 expected;
    };
    // Distance is measured from the centre of the view. {6, 8} is 10 away and is halved to {3, 4},
    // while a point behind the camera is pushed out to five however near it is: {0.3, 0.4} also
    // becomes {3, 4}. The centre itself has no direction to be pushed in and stays where it is.
    const Case cases[] = {
        {{0.5f, -0.5f}, 1, {0.5f, -0.5f}},
        {{3, 4}, 1, {3, 4}},           // exactly five stays
        {{6, 8}, 1, {3, 4}},           // beyond five
        {{0.3f, 0.4f}, -1, {3, 4}},   // behind the camera
        {{0, 0}, -1, {0, 0}},          // no direction
    };
    for (const Case& c : cases) {
        const Vec2 pinned = AgentStatusFloaterPin(c.point, c.depth);
        EXPECT_NEAR(pinned.x, c.expected.x, 1e-5f) << c.point.x << "," << c.point.y;
        EXPECT_NEAR(pinned.y, c.expected.y, 1e-5f) << c.point.x << "," << c.point.y;
    }
    // The range -1 to 1 is spread over the rectangle: 0.5 is three quarters of 800, and -1 is the
    // edge at 0.
    const Vec2 mapped = AgentStatusFloaterToRect({0.5f, -1}, {0, 0, 800, 600});
    EXPECT_FLOAT_EQ(mapped.x, 600);
    EXPECT_FLOAT_EQ(mapped.y, 0);
}

TEST(AsCombatEventCodesTest, FreedCodesComeBackMostRecentFirstAndAFullRangeGivesNone) {
    CFloaterCodePool codes;
    // The second code is the end of the range and is not handed out, so this pool holds three
    // codes.
    codes.Init(30001, 30004);
    uint32_t a = 0, b = 0, c = 0, d = 0;
    ASSERT_TRUE(codes.Take(&a) && codes.Take(&b) && codes.Take(&c));
    EXPECT_EQ(std::vector<uint32_t>({a, b, c}), std::vector<uint32_t>({30001, 30002, 30003}));
    EXPECT_FALSE(codes.Take(&d));
    // Given back in the order a, c, so that the next Take tells a stack from a queue or a
    // lowest-first search: it must return c.
    codes.GiveBack(a);
    codes.GiveBack(c);
    ASSERT_TRUE(codes.Take(&d));
    EXPECT_EQ(d, c);
    ASSERT_TRUE(codes.Take(&d));
    EXPECT_EQ(d, a);
    EXPECT_FALSE(codes.Take(&d));
}

// --- The manager and its frames ---

class CCombatTextTestEvent final : public Ui::ICombatTrackerEvent {
public:
    float GetAge() const override { return 0; }
    uint32_t GetType() const override { return type; }
    uint32_t GetValue() const override { return 0; }
    uint32_t GetFirstNumber() const override { return 0; }
    uint32_t GetSecondNumber() const override { return 0; }
    IAgent* GetSource() const override { return source; }
    // There is no cause, so the manager must be able to make a text from an event without a skill.
    const Content::ISkillDef* GetCause() const override { return nullptr; }
    IAgent* GetTarget() const override { return target; }
    float GetEnergyAdjustment() const override { return 0; }
    // Experience, health and karma share one amount, so a test sets the type and a single number.
    float GetExperienceAdjustment() const override { return amount; }
    float GetExperienceBonus() const override { return 0; }
    float GetHealthAdjustment() const override { return amount; }
    float GetKarmaAdjustment() const override { return amount; }
    Vec3 GetPosition() const override { return {0, 0, 0}; }
    // With no flag bits set, a dealt hit becomes the plain type 20.
    uint32_t GetFlag0() const override { return 0; }
    uint32_t GetFlag1() const override { return 0; }
    uint32_t GetFlag2() const override { return 0; }

    uint32_t type = Ui::COMBAT_TRACKER_EVENT_TYPE_HEALTH_ADJUSTMENT;
    // Not owned. The agents must outlive the calls the event is passed to.
    IAgent* source = nullptr;
    IAgent* target = nullptr;
    float amount = 0;
};

// A frame procedure is a plain function with no fixture to reach, so the manager is handed to it
// here. It is null outside a running test.
CCombatEventManager* s_combatTextManager = nullptr;

// The floater frame: its children's notifications go to the manager.
void CombatTextTestFloaterProc(const FrameMsgHdr* hdr, void* param, void* out) {
    // The manager learns here that a text's frame is gone and can give its child code back;
    // without this call the codes would not be reused.
    if (hdr->msgId == FRAME_MSG_CHILD_NOTIFY && s_combatTextManager && param)
        s_combatTextManager->OnChildNotify(*static_cast<const FrameNotifyMsg*>(param));
    FrameDefProc(hdr, param, out);
}

class AsCombatEventManagerTest : public CAsFloaterTest {
protected:
    void SetUp() override {
        CAsFloaterTest::SetUp();
        // Returning from the base SetUp does not stop this one, so a skip has to be checked before
        // frames are made.
        if (IsSkipped())
            return;
        m_floater = FrameCreate(m_parent, 0, 1, CombatTextTestFloaterProc, nullptr);
        FrameSetPosAndSize(m_floater, {0, 0}, {800, 600});
        s_combatTextManager = &m_manager;
    }
    void TearDown() override {
        // The base comes first, so that child notifications sent during its teardown still reach
        // the manager. The pointer is cleared afterwards, before the fixture and its manager are
        // destroyed.
        CAsFloaterTest::TearDown();
        s_combatTextManager = nullptr;
    }
    // Hands the time to one frame directly, so a test decides exactly how long each of its frames
    // lasts.
    static void Advance(uint32_t frame, float seconds) {
        FrameAdvanceMsg advance = {seconds, seconds, seconds};
        AgentStatusTestDeliver(frame, FRAME_MSG_ADVANCE, &advance);
    }

    // Declared before the manager, which keeps a pointer to it: members are destroyed in reverse
    // order, so the world outlives the manager.
    CAsFloaterTestWorld m_world;
    CCombatEventManager m_manager{&m_world};
};

TEST_F(AsCombatEventManagerTest, TheManagerListensFromInitToTheTrackersShutdown) {
    EXPECT_FALSE(m_manager.IsRegistered());
    m_manager.Init(m_floater, 30001, 60001);
    EXPECT_TRUE(m_manager.IsRegistered());
    EXPECT_TRUE(UiCombatTracker()->HasNotify(&m_manager));
    CAssertCatcher asserts;
    // A second Init is refused by an assertion, since the floater frame's id is already set.
    m_manager.Init(m_floater, 30001, 60001);
    EXPECT_TRUE(asserts.Saw("!m_floaterManagerFrameId"));
    // Called directly in place of a real shutdown. The manager must take itself off the tracker's
    // list and forget that it was registered.
    m_manager.OnTrackerShutdown();
    EXPECT_FALSE(m_manager.IsRegistered());
    EXPECT_FALSE(UiCombatTracker()->HasNotify(&m_manager));
}

TEST_F(AsCombatEventManagerTest, EventsOfMineMakeTextsOverTheirAgentAndOthersNone) {
    m_manager.Init(m_floater, 30001, 60001);
    // Stands at x = 300. The bounds further down follow from its height of 200 and radius of 40.
    CAsFloaterTestAgent creature(7, AGENT_TYPE_CHAR, {300, 500, 0});
    CAsFloaterTestAgent stranger(8, AGENT_TYPE_CHAR, {0, 500, 0});
    CCombatTextTestEvent hit;
    hit.source = &stranger;
    hit.target = &creature;
    hit.amount = -81;
    m_manager.OnCombatEvent(&hit);
    EXPECT_EQ(FrameGetChild(m_floater, 30001), 0u) << "neither agent is mine";
    // The same hit, now dealt by the controlled character: that alone makes it a text.
    hit.source = Controlled();
    m_manager.OnCombatEvent(&hit);
    const uint32_t text = FrameGetChild(m_floater, 30001);
    ASSERT_NE(text, 0u);
    EXPECT_TRUE(m_manager.OwnsChild(text));
    // Type 20 over the creature: digits 1 and 8 (36 wide each), no label;
    // it stands still 1.25..1.5 of its height above it, within 0.75 of its
    // radius.
    EXPECT_EQ(FrameGetChild(text, COMBAT_EVENT_CHILD_LABEL), 0u);
    const Vec2 size = FrameGetNativeSize(text);
    EXPECT_FLOAT_EQ(size.x, 72);
    EXPECT_FLOAT_EQ(size.y, 64);
    // The place is random, so the test checks bounds: x within 30 of 300, and z between -250 and
    // -300.
    const Vec3 at = m_manager.GetChildAnchor(text);
    EXPECT_NEAR(at.x, 300, 0.75f * 40 + 1e-3f);
    EXPECT_LE(at.z, -1.25f * 200 + 1e-3f);
    EXPECT_GE(at.z, -1.5f * 200 - 1e-3f);
    // Placed at its projected point, minus half its size.
    m_manager.PositionChild(text, {0, 0, 800, 600}, {0, 0, 800, 600});
    // The test world's camera divides x and height by 1000. A text at x = 300 projects to 0.3,
    // which is 520 in a rectangle 800 wide, and its frame then starts at 520 - 36 = 484.
    const Vec2 expected = AgentStatusFloaterToRect({at.x / 1000, -at.z / 1000}, {0, 0, 800, 600});
    EXPECT_NEAR(FrameGetPosition(text).x, expected.x - 36, 1e-2f);
    EXPECT_NEAR(FrameGetPosition(text).y, expected.y - 32, 1e-2f);
    EXPECT_TRUE(FrameIsShown(text));
    m_world.hasCamera = false;
    m_manager.PositionChild(text, {0, 0, 800, 600}, {0, 0, 800, 600});
    EXPECT_FALSE(FrameIsShown(text)) << "no camera to place it with";
}

TEST_F(AsCombatEventManagerTest, ALabelledTextShowsItsWordAndLivesItsTime) {
    m_manager.Init(m_floater, 30001, 60001);
    CAsFloaterTestAgent creature(7, AGENT_TYPE_CHAR, {0, 500, 0});
    struct Case {
        uint32_t type;
        const char* label;
        float lifetime;
    };
    const Case cases[] = {{0, "48051", 0.7f}, {12, "", 0.45f}, {14, "47059", 0.7f}};
    for (const Case& c : cases) {
        const uint32_t text = m_manager.AddEvent(c.type, 5, 0, nullptr, 0, &creature);
        ASSERT_NE(text, 0u) << c.type;
        const uint32_t label = FrameGetChild(text, COMBAT_EVENT_CHILD_LABEL);
        EXPECT_EQ(label ? AgentStatusTestShown(label) : std::string(), c.label) << c.type;
        // Uses up the first advance, which would otherwise be cut to the end of the fade-in. After
        // it the two advances below count in full and add up to 0.01 s more than the lifetime.
        Advance(text, 0);  // its first frame
        Advance(text, c.lifetime - 0.01f);
        EXPECT_TRUE(FrameIsValid(text)) << c.type;
        Advance(text, 0.02f);
        EXPECT_FALSE(FrameIsValid(text)) << c.type << " ends after " << c.lifetime;
    }
}

// On a slow machine a frame outlasts a whole text: the frame that began
// before the text was made shows it whole, and the next one ends it.
TEST_F(AsCombatEventManagerTest, EachTextIsShownWholeOnceHoweverLongTheFrames) {
    m_manager.Init(m_floater, 30001, 60001);
    CAsFloaterTestAgent creature(7, AGENT_TYPE_CHAR, {0, 500, 0});
    struct Case {
        uint32_t type;
        IAgent* over;
    };
    // Damage taken and a heal over the controlled character (0.45 s each),
    // a labelled text over a creature (0.7 s).
    const Case cases[] = {{16, Controlled()}, {12, Controlled()}, {0, &creature}};
    // Longer than the longest lifetime in the table, 0.7 s, so an uncut first advance would end
    // each of these texts unseen.
    constexpr float FRAME_SECONDS = 0.75f;
    for (const Case& c : cases) {
        const uint32_t text = m_manager.AddEvent(c.type, 10, 0, nullptr, 0, c.over);
        ASSERT_NE(text, 0u) << c.type;
        Advance(text, FRAME_SECONDS);
        ASSERT_TRUE(FrameIsValid(text)) << c.type << " ended before it was drawn";
        // The first advance stops exactly at the end of the fade-in, where the opacity has reached
        // 1.
        EXPECT_FLOAT_EQ(FrameGetOpacity(text), 1) << c.type;
        Advance(text, FRAME_SECONDS);
        EXPECT_FALSE(FrameIsValid(text)) << c.type;
    }
}

TEST_F(AsCombatEventManagerTest, TheExperienceLabelShowsOnlyWithABonus) {
    m_manager.Init(m_floater, 30001, 60001);
    // The look of type 11 names a label whatever its values are. It is the frame that leaves the
    // label out while the second value is 0.
    const uint32_t plain = m_manager.AddEvent(11, 250, 0, nullptr, 0, Controlled());
    EXPECT_EQ(FrameGetChild(plain, COMBAT_EVENT_CHILD_LABEL), 0u);
    const uint32_t bonus = m_manager.AddEvent(11, 250, 30, nullptr, 0, Controlled());
    const uint32_t label = FrameGetChild(bonus, COMBAT_EVENT_CHILD_LABEL);
    ASSERT_NE(label, 0u);
    EXPECT_EQ(AgentStatusTestShown(label), "225285");
}

// A value type follows its agent: the agent's move moves the text.
TEST_F(AsCombatEventManagerTest, AValueTextFollowsItsAgent) {
    m_manager.Init(m_floater, 30001, 60001);
    CAsFloaterTestAgent creature(7, AGENT_TYPE_CHAR, {0, 500, 0});
    const uint32_t karma = m_manager.AddEvent(23, 3, 0, nullptr, 0, &creature);
    const uint32_t heal = m_manager.AddEvent(12, 3, 0, nullptr, 0, &creature);
    // Start points are random, so the test compares each anchor with its own earlier value instead
    // of a fixed place.
    const Vec3 karmaBefore = m_manager.GetChildAnchor(karma);
    const Vec3 healBefore = m_manager.GetChildAnchor(heal);
    creature.m_position.x += 100;
    EXPECT_NEAR(m_manager.GetChildAnchor(karma).x, karmaBefore.x + 100, 1e-3f);
    EXPECT_NEAR(m_manager.GetChildAnchor(heal).x, healBefore.x, 1e-3f);
}

// Destroyed texts give their codes back, the latest first; with every code
// of the range in use a new text is dropped, without an assertion.
TEST_F(AsCombatEventManagerTest, CodesAreReusedAndAFullRangeDropsTheNewText) {
    // Room for three texts, 30001 to 30003, as the end code is not used.
    m_manager.Init(m_floater, 30001, 30004);
    CAsFloaterTestAgent creature(7, AGENT_TYPE_CHAR, {0, 500, 0});
    std::vector<uint32_t> texts;
    for (int i = 0; i < 3; ++i)
        texts.push_back(m_manager.AddEvent(12, 1, 0, nullptr, 0, &creature));
    EXPECT_EQ(FrameGetChildCode(texts[2]), 30003u);
    CAssertCatcher asserts;
    EXPECT_EQ(m_manager.AddEvent(12, 1, 0, nullptr, 0, &creature), 0u);
    // A full range is an ordinary state in a busy fight and not a broken contract, so it must stay
    // silent.
    EXPECT_EQ(asserts.Count(), 0u);
    // Destroying the frames notifies the floater frame, which passes it on to the manager. 30003
    // is freed last and so is taken again first.
    FrameDestroy(texts[0]);
    FrameDestroy(texts[2]);
    EXPECT_EQ(FrameGetChildCode(m_manager.AddEvent(12, 1, 0, nullptr, 0, &creature)), 30003u);
    EXPECT_EQ(FrameGetChildCode(m_manager.AddEvent(12, 1, 0, nullptr, 0, &creature)), 30001u);
}

TEST_F(AsCombatEventManagerTest, ContractBreakingCallsAreReportedAndDoNothing) {
    m_manager.Init(m_floater, 30001, 60001);
    CAsFloaterTestAgent creature(7, AGENT_TYPE_CHAR, {0, 500, 0});
    CAssertCatcher asserts;
    // 43 is the type count, the first value that is not a type.
    EXPECT_EQ(m_manager.AddEvent(43, 1, 0, nullptr, 0, &creature), 0u);
    EXPECT_TRUE(asserts.Saw("type < AGENT_STATUS_COMBAT_EVENT_TYPES"));
    EXPECT_EQ(m_manager.AddEvent(12, 1, 0, nullptr, 0, nullptr), 0u);
    EXPECT_TRUE(asserts.Saw("positionAgent"));
    // A child of the same floater frame, but its code 5 lies outside the manager's range. The
    // parent alone does not make a child the manager's.
    const uint32_t stranger = FrameCreate(m_floater, 0, 5, FrameDefProc, nullptr);
    m_manager.PositionChild(stranger, {0, 0, 800, 600}, {0, 0, 800, 600});
    EXPECT_TRUE(asserts.Saw("OwnsChild(childFrameId)"));
    const uint32_t text = m_manager.AddEvent(12, 1, 0, nullptr, 0, &creature);
    // Drops what the calls above reported, so the check below sees just the unknown message.
    asserts.Clear();
    FrameSendMsg(text, COMBAT_EVENT_MSG_TYPE + 10, nullptr, nullptr);
    EXPECT_TRUE(asserts.Saw("No valid case for switch variable 'hdr.msgId'"));
    // The one valid text took 30001. A frame at 30002 would mean that a refused call had still
    // used up a code.
    EXPECT_EQ(FrameGetChild(m_floater, 30002), 0u) << "no frame for the refused texts";
}

}  // namespace
