// The own health orb and endurance bar: the pulse's phase, opacity and
// colour, the quads each meter draws, the hit flash; the frames' value
// text, tool tips, anchor points, natural sizes, their life with the
// combat tracker and their waiting without a controlled character.

#include "Game/Ui/Widgets/AgentStatus/AsSelfEndurance.h"
#include "Game/Ui/Widgets/AgentStatus/AsSelfHealth.h"
#include "Game/Ui/Widgets/AgentStatus/AsSelfMeter.h"

#include "Game/Char/Cli/ChCliEndurance.h"
#include "Game/Char/Cli/ChCliHealth.h"
#include "Game/Char/Cli/ChCliTestUtil.h"
#include "Game/Param/Param.h"
#include "Game/Ui/Controls/CtlSkinTestUtil.h"
#include "Game/Ui/Services/AnchorPoint/AnchorPoint.h"
#include "Game/Ui/Services/CombatTracker/CombatTracker.h"
#include "Game/Ui/Widgets/AgentStatus/AsTestUtil.h"
#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Ui::AgentStatus;

namespace {

TEST(AsSelfMeterPulseTest, ThePhaseRunsBelowTheThresholdAndFinishesAboveIt) {
    struct Case {
        const PulseShape* pulse;
        float phase, v, dt;
        float expected;
    };
    const Case cases[] = {
        {&SELF_HEALTH_PULSE, 0, 0.68f, 0.2f, 0.1f},    // at the high threshold: the slow rate
        {&SELF_HEALTH_PULSE, 0, 0.33f, 0.2f, 0.2f},    // at the low one: the fast rate
        {&SELF_HEALTH_PULSE, 0, 0.1f, 0.2f, 0.2f},     // below it too
        {&SELF_HEALTH_PULSE, 0.9f, 0.2f, 0.2f, 0.1f},  // past 1 wraps
        {&SELF_HEALTH_PULSE, 0.5f, 0.2f, 0.5f, 1.0f},  // exactly 1 stays
        {&SELF_HEALTH_PULSE, 0, 0.69f, 0.3f, 0},       // above: an idle pulse stays idle
        {&SELF_HEALTH_PULSE, 0.5f, 0.9f, 0.2f, 0.6f},  // a running one finishes at the slow rate
        {&SELF_HEALTH_PULSE, 0.95f, 0.9f, 0.2f, 0},    // and stops once it passes 1
        {&SELF_ENDURANCE_PULSE, 0, 0.2f, 0.25f, 0.25f},
        {&SELF_ENDURANCE_PULSE, 0, 0.21f, 0.25f, 0},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(AgentStatusPulseStep(c.phase, c.v, c.dt, *c.pulse), c.expected)
            << c.phase << " at " << c.v << " for " << c.dt;
    // Between the thresholds the rate rises linearly: half way, 0.75.
    EXPECT_NEAR(AgentStatusPulseStep(0, 0.505f, 1, SELF_HEALTH_PULSE), 0.75f, 1e-5f);
}

TEST(AsSelfMeterPulseTest, TheOpacityIsATriangleOverThePhase) {
    const std::pair<float, uint32_t> cases[] = {{0, 0}, {0.25f, 128}, {0.5f, 255}, {0.75f, 128}, {1.0f, 0}, {1.5f, 255}};
    for (const auto& [phase, alpha] : cases)
        EXPECT_EQ(AgentStatusPulseAlpha(phase), alpha) << phase;
    CAssertCatcher asserts;
    EXPECT_EQ(AgentStatusPulseAlpha(-0.25f), 0u);
    EXPECT_TRUE(asserts.Saw("t >= 0.0f"));
}

TEST(AsSelfMeterPulseTest, TheColourBlendsBetweenTheThresholdsAndTakesThePulsesAlpha) {
    struct Case {
        const PulseShape* pulse;
        float v, phase;
        uint32_t expected;
    };
    const Case cases[] = {
        {&SELF_HEALTH_PULSE, 0.9f, 0.5f, 0xFFA6A4A3},
        {&SELF_HEALTH_PULSE, 0.68f, 0.5f, 0xFFA6A4A3},
        {&SELF_HEALTH_PULSE, 0.33f, 0.5f, 0xFFFFFFFF},
        {&SELF_HEALTH_PULSE, 0.1f, 0.25f, 0x80FFFFFF},
        {&SELF_HEALTH_PULSE, 0.1f, 0, 0x00FFFFFF},
        {&SELF_ENDURANCE_PULSE, 0.9f, 0.5f, 0xFFFBF9F9},
        {&SELF_ENDURANCE_PULSE, 0.1f, 0.25f, 0x80FBF9F9},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AgentStatusPulseColor(c.v, c.phase, *c.pulse), c.expected) << c.v;
    // Half way each byte lies half way, rounded.
    const uint32_t middle = AgentStatusPulseColor(0.505f, 0.5f, SELF_HEALTH_PULSE);
    EXPECT_NEAR(static_cast<int>((middle >> 16) & 0xFF), 0xD3, 1);
    EXPECT_NEAR(static_cast<int>((middle >> 8) & 0xFF), 0xD2, 1);
    EXPECT_NEAR(static_cast<int>(middle & 0xFF), 0xD1, 1);
}

TEST(AsSelfMeterQuadsTest, TheOrbDrawsItsSixQuadsInOrder) {
    const std::vector<BandQuad> quads = AgentStatusSelfHealthQuads(0.5f, 0.4f, 1, 0.5f);
    struct Want {
        uint32_t layer;
        BandArt art;
        float upper, lower;
        uint32_t color;
    };
    const Want wanted[] = {
        {0, BandArt::BACKGROUND, 0, 0, BAND_COLOR_DEFAULT},
        {1, BandArt::FILL, 0.5f, 0, BAND_COLOR_DEFAULT},
        {2, BandArt::EDGE, 0.51f, 0.49f, BAND_COLOR_DEFAULT},
        {3, BandArt::OVERLAY, 1, 0.5f, AgentStatusPulseColor(0.5f, 0.5f, SELF_HEALTH_PULSE)},
        {4, BandArt::OVERLAY, 0.4f, 0, 0xFFFF0000},
        {3, BandArt::OVERLAY, 0.5f, 0.4f, 0xFFFFFF00},
    };
    ASSERT_EQ(quads.size(), std::size(wanted));
    for (size_t i = 0; i < quads.size(); ++i) {
        EXPECT_EQ(quads[i].layer, wanted[i].layer) << i;
        EXPECT_EQ(quads[i].art, wanted[i].art) << i;
        EXPECT_FLOAT_EQ(quads[i].upper, wanted[i].upper) << i;
        EXPECT_FLOAT_EQ(quads[i].lower, wanted[i].lower) << i;
        EXPECT_EQ(quads[i].color, wanted[i].color) << i;
    }
}

// Without a recent hit the red quad is clear; a strongest direction of
// 0.125 or more flashes it fully. While healing the yellow band's upper
// fraction lies below its lower one.
TEST(AsSelfMeterQuadsTest, TheFlashFollowsTheStrongestHitAndTheLagBandTurnsWhileHealing) {
    const float none[4] = {0, 0, 0, 0};
    const float half[4] = {0, 0.0625f, 0.01f, 0};
    const float full[4] = {0.02f, 0, 0.125f, 0};
    const std::pair<const float*, uint32_t> cases[] = {{none, 0}, {half, 128}, {full, 255}, {nullptr, 0}};
    for (const auto& [directions, alpha] : cases) {
        const std::vector<BandQuad> quads = AgentStatusSelfHealthQuads(1, 1, AgentStatusHitFlash(directions), 0);
        EXPECT_EQ(quads[4].color, alpha << 24 | 0x00FF0000u) << alpha;
    }
    const std::vector<BandQuad> healing = AgentStatusSelfHealthQuads(0.3f, 0.6f, 0, 0);
    EXPECT_LT(healing[5].upper, healing[5].lower);
}

TEST(AsSelfMeterQuadsTest, TheBarDrawsFourQuadsWithItsOwnPulseColour) {
    const std::vector<BandQuad> quads = AgentStatusSelfEnduranceQuads(0.1f, 0.25f);
    ASSERT_EQ(quads.size(), 4u);
    EXPECT_EQ(quads[0].art, BandArt::BACKGROUND);
    EXPECT_EQ(quads[1].art, BandArt::FILL);
    EXPECT_FLOAT_EQ(quads[1].upper, 0.1f);
    EXPECT_EQ(quads[2].art, BandArt::EDGE);
    EXPECT_FLOAT_EQ(quads[2].lower, 0.09f);
    EXPECT_EQ(quads[3].layer, 3u);
    EXPECT_FLOAT_EQ(quads[3].lower, 0.1f);
    EXPECT_EQ(quads[3].color, 0x80FBF9F9u);
}

// A controlled character of the test's health and endurance, the meters on
// the skin fixture's parent.
class AsSelfMeterFrameTest : public CCtlSkinTestBase {
protected:
    void SetUp() override {
        CCtlSkinTestBase::SetUp();
        AnchorPointSetFlags(AGENT_STATUS_ANCHOR_HEALTH, 0);
        AnchorPointSetFlags(AGENT_STATUS_ANCHOR_ENDURANCE, 0);
    }
    void TearDown() override {
        m_controlled.reset();
        ParamReset();
        CCtlSkinTestBase::TearDown();
    }
    CharClient::CCharacter* Control(float health, float maximum) {
        m_controlled = std::make_unique<ChCliTest::CChCliTestControlled>();
        CharClient::CCharacter* character = m_controlled->Get();
        character->CreateHealth(health, maximum, 0, CharClient::CHAR_LIFE_ALIVE);
        character->CreateEndurance(40, 100, 100);
        return character;
    }
    uint32_t Make(FFrameProc proc) {
        const uint32_t frame = FrameCreate(m_parent, 0, m_nextCode++, proc, nullptr);
        FrameSetPosAndSize(frame, {100, 100}, {101, 101});
        return frame;
    }
    static void Advance(uint32_t frame, float seconds) {
        FrameAdvanceMsg advance = {seconds, seconds, seconds};
        AgentStatusTestDeliver(frame, FRAME_MSG_ADVANCE, &advance);
    }

    std::unique_ptr<ChCliTest::CChCliTestControlled> m_controlled;
    uint32_t m_nextCode = 1;
};

TEST_F(AsSelfMeterFrameTest, TheOrbShowsItsHealthRoundedUpAndItsToolTipKeepsCurrent) {
    CharClient::CCharacter* character = Control(749.2f, 1000);
    const uint32_t orb = Make(AgentStatusSelfHealthProc);
    Advance(orb, 0.1f);
    EXPECT_EQ(AgentStatusTestShown(FrameGetChild(orb, AGENT_STATUS_HEALTH_CHILD_TEXT)), "49780(n1=750)");
    AgentStatusTestEnter(orb);
    EXPECT_EQ(AgentStatusTestToolTipText(orb, AGENT_STATUS_HEALTH_CHILD_TOOL_TIP), "48122(n1=749,n2=1000)");
    character->GetHealth()->SetHealth(500.6f);
    EXPECT_EQ(AgentStatusTestToolTipText(orb, AGENT_STATUS_HEALTH_CHILD_TOOL_TIP), "48122(n1=501,n2=1000)");
    FrameDestroy(orb);
}

TEST_F(AsSelfMeterFrameTest, TheBarsToolTipShowsTheSmoothedEnduranceOfItsMaximum) {
    Control(1000, 1000);
    const uint32_t bar = Make(AgentStatusSelfEnduranceProc);
    AgentStatusTestEnter(bar);
    EXPECT_EQ(AgentStatusTestToolTipText(bar, 0), "47730(n1=40,n2=100)");
    FrameDestroy(bar);
}

// Without a controlled character nothing is drawn, written or opened, and
// nothing asserts.
TEST_F(AsSelfMeterFrameTest, WithoutAControlledCharacterTheMetersWait) {
    CAssertCatcher asserts;
    const uint32_t orb = Make(AgentStatusSelfHealthProc);
    const uint32_t bar = Make(AgentStatusSelfEnduranceProc);
    for (const uint32_t meter : {orb, bar}) {
        Advance(meter, 0.1f);
        FrameInvalidate(meter);
        AgentStatusTestEnter(meter);
    }
    FrameSystemAdvance(0.1f, 0.1f, 0.1f);
    EXPECT_EQ(AgentStatusTestShown(FrameGetChild(orb, AGENT_STATUS_HEALTH_CHILD_TEXT)), "");
    EXPECT_EQ(FrameGetChild(orb, AGENT_STATUS_HEALTH_CHILD_TOOL_TIP), 0u);
    EXPECT_EQ(FrameGetChild(bar, 0), 0u);
    EXPECT_EQ(asserts.Count(), 0u) << ::testing::PrintToString(asserts.Texts());
    FrameDestroy(orb);
    FrameDestroy(bar);
}

TEST_F(AsSelfMeterFrameTest, TheNaturalSizesAndTheOrbsDemoSize) {
    const uint32_t orb = Make(AgentStatusSelfHealthProc);
    const uint32_t bar = Make(AgentStatusSelfEnduranceProc);
    EXPECT_EQ(FrameGetNativeSize(orb).x, 101);
    EXPECT_EQ(FrameGetNativeSize(orb).y, 101);
    EXPECT_EQ(FrameGetNativeSize(bar).x, 227);
    EXPECT_EQ(FrameGetNativeSize(bar).y, 20);
    char program[] = "kx2", demo[] = "-demo";
    char* argv[] = {program, demo, nullptr};
    ParamSetProcessArgs(2, argv);
    ParamInit();
    FrameInvalidateNativeSize(orb);
    EXPECT_FLOAT_EQ(FrameGetNativeSize(orb).x, 126.25f);
    EXPECT_FLOAT_EQ(FrameGetNativeSize(orb).y, 126.25f);
    FrameDestroy(orb);
    FrameDestroy(bar);
}

// Each meter's anchor point is usable from its creation, follows its
// visibility and is unset when it goes; the orb's lies at its centre.
TEST_F(AsSelfMeterFrameTest, TheAnchorPointsFollowTheMeters) {
    const uint32_t orb = Make(AgentStatusSelfHealthProc);
    const uint32_t bar = Make(AgentStatusSelfEnduranceProc);
    EXPECT_EQ(AnchorPointGetFlags(AGENT_STATUS_ANCHOR_HEALTH), ANCHOR_POINT_FLAG_USABLE);
    EXPECT_EQ(AnchorPointGetFlags(AGENT_STATUS_ANCHOR_ENDURANCE), ANCHOR_POINT_FLAG_USABLE);
    FrameMovedMsg moved = {0, 0, 101, 101, 1024, 768};
    AgentStatusTestDeliver(orb, FRAME_MSG_MOVED, &moved);
    const Vec2 centre = FrameLocalToScreen(orb, {50.5f, 50.5f});
    EXPECT_FLOAT_EQ(AnchorPointGet(AGENT_STATUS_ANCHOR_HEALTH).x, centre.x);
    EXPECT_FLOAT_EQ(AnchorPointGet(AGENT_STATUS_ANCHOR_HEALTH).y, centre.y);
    AgentStatusTestDeliver(bar, FRAME_MSG_VISIBLE, nullptr);
    EXPECT_EQ(AnchorPointGetFlags(AGENT_STATUS_ANCHOR_ENDURANCE), 0u);
    FrameDestroy(orb);
    EXPECT_EQ(AnchorPointGetFlags(AGENT_STATUS_ANCHOR_HEALTH), 0u);
    FrameDestroy(bar);
}

// Both meters listen to the tracker from their creation; at its shutdown
// they leave (a meter still listed would hear the second shutdown and
// assert; the tracker itself only reports that it is not running) and
// keep drawing.
TEST_F(AsSelfMeterFrameTest, TheMetersLeaveTheTrackerAtItsShutdown) {
    Control(300, 1000);
    Ui::CCombatTracker* tracker = UiCombatTracker();
    tracker->Initialize();
    const uint32_t orb = Make(AgentStatusSelfHealthProc);
    const uint32_t bar = Make(AgentStatusSelfEnduranceProc);
    CAssertCatcher asserts;
    tracker->Shutdown();
    tracker->Shutdown();
    EXPECT_EQ(asserts.Texts(), std::vector<std::string>{"m_isInitialized"});
    Advance(orb, 0.1f);
    EXPECT_EQ(AgentStatusTestShown(FrameGetChild(orb, AGENT_STATUS_HEALTH_CHILD_TEXT)), "49780(n1=300)");
    FrameDestroy(orb);
    FrameDestroy(bar);
}

}  // namespace
