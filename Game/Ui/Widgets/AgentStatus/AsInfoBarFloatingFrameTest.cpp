// A floating info bar's own part: the layout of its children, the targets
// of gadgets, the children it makes at its creation, the full plate that
// follows its fader and the downed bar that follows the character's life
// state.

#include "Game/Ui/Widgets/AgentStatus/AsInfoBarFloating.h"

#include "Game/Char/Cli/ChCliHealth.h"
#include "Game/Ui/Widgets/AgentStatus/AsFloaterTestUtil.h"
#include "Game/Ui/Widgets/AgentStatus/AsHealth.h"
#include "Game/Ui/Widgets/AgentStatus/AsName.h"
#include "Game/Ui/Widgets/AgentStatus/AsSelectionStatus.h"
#include "Game/Ui/Widgets/AgentStatus/AsTestUtil.h"
#include "Game/Ui/Widgets/Downed/DwnHealth.h"

#include <gtest/gtest.h>

#include <memory>
#include <utility>

using namespace Ui::AgentStatus;

namespace {

// The zeroed struct means no plate, bubble, map marker, downed bar or bob unless a test sets them.
// Size equals native size, so nothing is scaled, and 300 is the native width of a bar whose
// compact name is 88 wide: 88 + 216 - 4.
InfoBarLayoutInput LayoutInput() {
    InfoBarLayoutInput in = {};
    in.size = {300, 14};
    in.nativeSize = {300, 14};
    in.name = {88, 20};
    in.marker = {40, 39};
    return in;
}

// Compares edge by edge, so a failure names the edge that is off as well as the label. In these
// rectangles y grows upwards: y0 is the lower edge, and a lifted child has the larger y.
void ExpectRect(const FrameRect& r, const FrameRect& expected, const char* what) {
    EXPECT_FLOAT_EQ(r.x0, expected.x0) << what;
    EXPECT_FLOAT_EQ(r.y0, expected.y0) << what;
    EXPECT_FLOAT_EQ(r.x1, expected.x1) << what;
    EXPECT_FLOAT_EQ(r.y1, expected.y1) << what;
}

// Name right of the health bar, the plate over the bar, the bubble and the
// marker above the plate as far as it has faded in.
TEST(AsInfoBarLayoutTest, TheChildrenLieAroundTheHealthBar) {
    InfoBarLayoutInput in = LayoutInput();
    InfoBarLayout out = AgentStatusInfoBarLayout(in);
    // The name ends 4 short of the bar's right edge, 300 - 4 = 296, and starts at 296 - 88 = 208,
    // which is also where the health bar must stop.
    ExpectRect(out.child[INFO_BAR_CHILD_NAME], {208, -7, 296, 13}, "the name at the right, 4 in");
    ExpectRect(out.child[INFO_BAR_CHILD_HEALTH], {0, 0, 208, 14}, "the bar up to the name");
    // Centred on x = 150 at its own width of 40. The lower edge is 0.7 * 14 + 7 = 16.8, the base
    // height that the later cases add their lift to.
    ExpectRect(out.child[INFO_BAR_CHILD_SELECTION], {130, 16.8f, 170, 55.8f}, "the marker at 0.7 H + 7");
    ExpectRect(out.child[INFO_BAR_CHILD_PLATE], {0, 0, 0, 0}, "no plate");

    in.hasPlate = true;
    in.plate = {120, 25};
    in.plateValue = 0.5f;
    in.hasBubble = true;
    in.bubble = {100, 60};
    in.bob = 10;
    in.hasDowned = true;
    in.downed = {359, 61};
    out = AgentStatusInfoBarLayout(in);
    // Centred like the marker, 150 - 60 = 90, with its lower edge 1 under the bar's top of 14.
    ExpectRect(out.child[INFO_BAR_CHILD_PLATE], {90, 13, 210, 38}, "the plate on the bar's top");
    // The lift is the plate value times plate height plus 5: 0.5 * (25 + 5) = 15, so 16.8 + 15 =
    // 31.8. It grows with the fade, so nothing jumps when a plate appears. The bubble is not
    // centred: it starts 20 left of the middle and extends to the right.
    ExpectRect(out.child[INFO_BAR_CHILD_CHAT_BUBBLE], {130, 31.8f, 230, 91.8f}, "lifted by half the plate and 5");
    // The same lift of 15 as the bubble. A bob of 10 is set here and must not be in the rectangle;
    // it comes back only in selectionBob.
    ExpectRect(out.child[INFO_BAR_CHILD_SELECTION], {130, 31.8f, 170, 70.8f}, "lifted; the bob is drawn");
    EXPECT_FLOAT_EQ(out.selectionBob, 10);
    // 359 by 61 halves to 179.5 by 30.5 around the bar's centre (150, 7), so the rectangle reaches
    // below the bar, to 7 - 15.25 = -8.25.
    ExpectRect(out.child[INFO_BAR_CHILD_DOWNED], {60.25f, -8.25f, 239.75f, 22.25f}, "half size, centred");

    // Only the flag is cleared; the plate's size and value keep their earlier numbers. The
    // expected lift is 26 for the map marker, 16.8 + 26 = 42.8.
    in.hasPlate = false;
    in.hasMapMarker = true;
    in.bob = 0;
    out = AgentStatusInfoBarLayout(in);
    ExpectRect(out.child[INFO_BAR_CHILD_SELECTION], {130, 42.8f, 170, 81.8f}, "clear of a map marker");

    // A bar drawn at 0.375 of its native size: the marker at 1 - 0.625 / 2.
    in = LayoutInput();
    // 112.5 / 300 = 0.375, and the marker shrinks only half as much as the bar: 40 * 0.6875 = 27.5
    // wide. The 7 in its height is not scaled: 0.7 * 5.25 + 7 = 10.675.
    in.size = {112.5f, 5.25f};
    in.name = {20, 5};
    out = AgentStatusInfoBarLayout(in);
    ExpectRect(out.child[INFO_BAR_CHILD_SELECTION], {42.5f, 10.675f, 70, 37.4875f}, "the marker at 0.6875");
    ExpectRect(out.child[INFO_BAR_CHILD_HEALTH], {0, 0, 88.5f, 5.25f}, "");
    // The name would leave 112.5 - 4 - 100 = 8.5 for the health bar, so the minimum of 50 applies
    // and the two rectangles overlap.
    in.name = {100, 5};
    out = AgentStatusInfoBarLayout(in);
    ExpectRect(out.child[INFO_BAR_CHILD_HEALTH], {0, 0, 50, 5.25f}, "never narrower than 50");
}

// The absolute value makes the bob repeat every half turn: phase pi gives 10 again, not -10. The
// check needs a tolerance because the cosine of a float pi / 2 is not exactly 0.
TEST(AsInfoBarLayoutTest, TheMarkerBobsTenUnitsAtTheRhythmOfTheCosine) {
    struct Case {
        float phase, bob;
    };
    for (const Case& c : {Case{0, 10}, Case{3.14159265f / 2, 0}, Case{3.14159265f, 10}, Case{3.14159265f / 3, 5}})
        EXPECT_NEAR(AgentStatusInfoBarBob(c.phase), c.bob, 1e-5f) << c.phase;
}

// With health, flag 0x80 and no focus, kinds 11 and 14 fade their plate between 500 and 575: at
// 537.5 it is (575 - 537.5) / 75 = 0.5. Focus raises bar and plate to 1 for kind 1, while kind 10
// stays at 0 even in focus.
TEST(AsInfoBarTargetsTest, AGadgetsPlateAndBarFollowItsKindFlagsHealthAndFocus) {
    auto gadget = [](uint32_t kind, bool focus, float distance) {
        InfoBarGadgetFacts f = {};
        f.kind = kind;
        f.hasHealth = true;
        f.healthLeft = true;
        f.showsPlate = true;
        f.focus = focus;
        f.hasDistance = true;
        f.distance = distance;
        return f;
    };
    // Focus and a distance of 100 would each give this kind a full plate, so the expected 0 with
    // stopPlate can come only from the missing flag.
    InfoBarGadgetFacts hidden = gadget(11, true, 100);
    hidden.showsPlate = false;
    // Expects keepBar, so the bar target of 0 beside it is not to be applied: the fader keeps the
    // settings it had.
    InfoBarGadgetFacts spent = gadget(1, true, 100);
    spent.healthLeft = false;
    // 3350 lies far outside the 500 to 575 fade, so the expected 0.5 shows that the far plate has
    // a range of its own.
    InfoBarGadgetFacts farPlate = gadget(1, false, 3350);
    farPlate.farPlate = true;
    struct Case {
        const char* what;
        InfoBarGadgetFacts facts;
        float bar, barSmooth, plate, plateSmooth;
        bool stopPlate, keepBar;
    };
    const Case cases[] = {
        {"a prop boss shows neither", gadget(10, true, 0), 0, 0.05f, 0, 0.025f, false, false},
        {"kind 11 from 575", gadget(11, false, 575), 0, 1, 0, 0.025f, false, false},
        {"kind 11 halfway", gadget(11, false, 537.5f), 0, 1, 0.5f, 0.025f, false, false},
        {"kind 14 fully from 500", gadget(14, false, 500), 0, 1, 1, 0.025f, false, false},
        {"another kind near by", gadget(1, false, 100), 0, 1, 0, 0.025f, false, false},
        {"in focus", gadget(1, true, 100), 1, 0.05f, 1, 0.025f, false, false},
        {"no plate without flag 0x80", hidden, 1, 0.05f, 0, 0.025f, true, false},
        {"spent in focus keeps its bar", spent, 0, 0.05f, 1, 1, false, true},
        {"the far plate with the key held", farPlate, 0, 1, 0.5f, 0.025f, false, false},
    };
    for (const Case& c : cases) {
        const InfoBarGadgetTargets t = AgentStatusInfoBarGadgetTargets(c.facts);
        EXPECT_NEAR(t.targets.bar, c.bar, 1e-5f) << c.what;
        EXPECT_NEAR(t.targets.plate, c.plate, 1e-5f) << c.what;
        EXPECT_FLOAT_EQ(t.targets.barSmooth, c.barSmooth) << c.what;
        EXPECT_FLOAT_EQ(t.targets.plateSmooth, c.plateSmooth) << c.what;
        EXPECT_EQ(t.stopPlate, c.stopPlate) << c.what;
        EXPECT_EQ(t.keepBar, c.keepBar) << c.what;
    }
}

class AsInfoBarChildrenTest : public CAsFloaterTest {
protected:
    // The bar goes first because it refers to the agent, then the character, then the base
    // fixture's state. The agent is released last, with the fixture object. Each handle is cleared
    // as it is handed over, and a test that made no character skips that step.
    void TearDown() override {
        if (m_bar)
            FrameDestroy(std::exchange(m_bar, 0));
        if (m_creature)
            CharClientContext()->RemoveCharacter(std::exchange(m_creature, nullptr));
        CAsFloaterTest::TearDown();
    }
    // The bar is created without a parameter and learns its agent from the message. Call it once
    // per test: TearDown destroys only the last bar stored.
    uint32_t Bar(IAgent* agent) {
        m_bar = FrameCreate(m_parent, 0, 60009, AgentStatusInfoBarFloatingProc, nullptr);
        FrameSendMsg(m_bar, INFO_BAR_MSG_SET_AGENT, agent, nullptr);
        return m_bar;
    }
    // Time moves only through these calls, 0.05 a step, so 20 steps make 1.0. The message is built
    // anew for each step, so nothing written into it carries over.
    void Advance(uint32_t steps) const {
        for (uint32_t i = 0; i < steps; ++i) {
            FrameAdvanceMsg advance = {0.05f, 0.05f, 0.05f};
            AgentStatusTestDeliver(m_bar, FRAME_MSG_ADVANCE, &advance);
        }
    }
    uint32_t Child(uint32_t code) const { return FrameGetChild(m_bar, code); }
    // Starts at false, so a bar that leaves the message unanswered counts as not shown.
    bool Shown() const {
        bool shown = false;
        FrameSendMsg(m_bar, INFO_BAR_MSG_SHOULD_BE_SHOWN, nullptr, &shown);
        return shown;
    }

    // The agent outlives its character and bar.
    CAsFloaterTestAgent& Agent(uint32_t type) {
        m_agent = std::make_unique<CAsFloaterTestAgent>(9, type, Vec3{500, 0, 0});
        return *m_agent;
    }

    std::unique_ptr<CAsFloaterTestAgent> m_agent;
    uint32_t m_bar = 0;
    CharClient::CCharacter* m_creature = nullptr;
};

TEST_F(AsInfoBarChildrenTest, ABarMakesItsHealthBarCompactNameAndMarkerAndIsAsWideAsBoth) {
    CAsFloaterTestAgent& agent = Agent(AGENT_TYPE_CHAR);
    m_creature = CharClientContext()->CreateCharacter(&agent);
    m_creature->Finalize();
    Bar(&agent);
    struct Case {
        uint32_t code;
        FFrameProc proc;
    };
    for (const Case& c : {Case{INFO_BAR_CHILD_HEALTH, AgentStatusHealthFrameProc},
                          Case{INFO_BAR_CHILD_NAME, AgentStatusNameFrameProc},
                          Case{INFO_BAR_CHILD_SELECTION, AgentStatusSelectionStatusProc}}) {
        // Stops the test on a missing child, since the class check below needs a real frame;
        // TearDown still runs.
        ASSERT_NE(Child(c.code), 0u) << c.code;
        EXPECT_TRUE(FrameHasClass(Child(c.code), c.proc)) << c.code;
    }
    for (const uint32_t absent : {INFO_BAR_CHILD_CHAT_BUBBLE, INFO_BAR_CHILD_DOWNED, INFO_BAR_CHILD_PLATE})
        EXPECT_EQ(Child(absent), 0u) << absent;
    const Vec2 name = FrameGetNativeSize(Child(INFO_BAR_CHILD_NAME));
    const Vec2 native = FrameGetNativeSize(m_bar);
    // The inverse of the layout: the health bar then gets native.x - 4 - name.x, which is 208 for
    // every name width.
    EXPECT_FLOAT_EQ(native.x, name.x + 216 - 4);
    EXPECT_FLOAT_EQ(native.y, 14);
}

// An item near by fades its full plate in: the plate child comes with its
// fader and goes once the item is far and the fader has faded out.
TEST_F(AsInfoBarChildrenTest, TheFullPlateComesAndGoesWithItsFader) {
    CAsFloaterTestAgent& item = Agent(AGENT_TYPE_ITEM);
    // Near and out of focus, so the plate's target is the near fade times 0.7, the opacity
    // expected below.
    item.m_position.x = 400;
    Bar(&item);
    Advance(1);
    const uint32_t early = Child(INFO_BAR_CHILD_PLATE);
    ASSERT_NE(early, 0u) << "the fader is past 1/255 at once";
    EXPECT_TRUE(FrameHasClass(early, AgentStatusNameFrameProc));
    Advance(20);
    ASSERT_NE(Child(INFO_BAR_CHILD_PLATE), 0u);
    EXPECT_NEAR(FrameGetOpacity(Child(INFO_BAR_CHILD_PLATE)), 0.7f, 0.01f);
    EXPECT_TRUE(Shown());
    // No message announces the move: the bar has to read the agent's position again as it
    // advances. The fader must fall from 0.7 to under 1/255 before the child goes, hence more
    // steps than for fading in.
    item.m_position.x = 1000;
    Advance(40);
    EXPECT_EQ(Child(INFO_BAR_CHILD_PLATE), 0u);
    EXPECT_FALSE(Shown());
}

// A downed creature's bar holds the downed health bar, which keeps the bar
// shown while the compact name and health bar fade out.
TEST_F(AsInfoBarChildrenTest, ADownedCharacterShowsTheDownedBarUntilItRises) {
    CAsFloaterTestAgent& agent = Agent(AGENT_TYPE_CHAR);
    m_creature = CharClientContext()->CreateCharacter(&agent);
    // Health below its maximum, together with the attitude set below, lets the bar show without
    // focus.
    m_creature->CreateHealth(100, 1000, 0, CharClient::CHAR_LIFE_ALIVE);
    m_creature->Finalize();
    m_creature->SetAttitudeTowardControlled(1);
    Bar(&agent);
    Advance(10);
    EXPECT_TRUE(Shown()) << "damaged and close";
    // Asserted because the checks after it mean nothing if the state change is refused.
    ASSERT_TRUE(m_creature->SetLifeState(CharClient::CHAR_LIFE_DOWNED));
    Advance(1);
    ASSERT_NE(Child(INFO_BAR_CHILD_DOWNED), 0u);
    EXPECT_TRUE(FrameHasClass(Child(INFO_BAR_CHILD_DOWNED), DownedHealthBarProc));
    Advance(20);
    EXPECT_LT(FrameGetOpacity(Child(INFO_BAR_CHILD_HEALTH)), 0.01f) << "targets 0 while downed";
    EXPECT_TRUE(Shown());
    ASSERT_TRUE(m_creature->SetLifeState(CharClient::CHAR_LIFE_ALIVE));
    Advance(1);
    // Gone after a single step: the downed bar follows the life state directly, unlike the plate,
    // which stays until its fader has run out.
    EXPECT_EQ(Child(INFO_BAR_CHILD_DOWNED), 0u);
}

}  // namespace
