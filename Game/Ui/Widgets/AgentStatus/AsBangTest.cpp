// Bangs: the scale, opacity, fade and colour rules, the placement over
// characters and gadgets (also behind the camera), the manager's bangs
// from the marker client's markers and notifications with codes from its
// range for agents of any id, and the bang frame's messages, fade-in and
// hiding.

#include "Game/Ui/Widgets/AgentStatus/AsBang.h"
#include "Game/Ui/Widgets/AgentStatus/AsBangManager.h"

#include "Game/Ui/Services/Art/UiArt.h"
#include "Game/Ui/Widgets/AgentStatus/AsFloaterTestUtil.h"
#include "Game/Ui/Widgets/AgentStatus/AsGadgetTestUtil.h"
#include "Game/Ui/Widgets/AgentStatus/AsMarkerTestUtil.h"
#include "Game/Ui/Widgets/AgentStatus/AsPropBossTarget.h"
#include "Game/Ui/Widgets/AgentStatus/AsTestUtil.h"
#include "Tests/AssertCatcher.h"
#include "Tests/LogCatcher.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>

using namespace Ui::AgentStatus;

namespace {

TEST(AsBangPlacementTest, TheScaleFollowsTheDepthAndVeryCloseBangsFadeOut) {
    struct Case {
        float depth, scale, opacity;
    };
    const Case cases[] = {
        {240, 1, 1},
        {480, 240.0f / 420, 1},
        {0, 4, 0},             // 240 / 60: too close to be seen
        {-1000, 10, 0},        // the divisor stops at 0.01, the scale at 10
        {10000, 0.3f, 1},      // the scale stops at 0.3
        {240 - 320 / 3.0f, 1.5f, 1 - 0.2f / 1.3f},  // fading: past scale 1.3
    };
    for (const Case& c : cases) {
        const float scale = AgentStatusBangScale(c.depth);
        EXPECT_NEAR(scale, c.scale, 1e-4f) << c.depth;
        EXPECT_NEAR(AgentStatusBangOpacity(scale), c.opacity, 0.01f) << c.depth;
    }
    EXPECT_FLOAT_EQ(AgentStatusBangOpacity(1.3f), 1);
    EXPECT_FLOAT_EQ(AgentStatusBangOpacity(1.95f), 0.5f);
    EXPECT_FLOAT_EQ(AgentStatusBangOpacity(2.6f), 0);
}

TEST(AsBangFadeTest, KindThirteenFadesBetween500And13000AnyOtherBetween1000And4000) {
    struct Case {
        uint32_t kind;
        float distance, fade;
    };
    const Case cases[] = {
        {13, 500, 0.5f},   {13, 13000, 0.05f}, {13, 4000, 0.5f - 0.45f * (16e6f - 25e4f) / (169e6f - 25e4f)},
        {13, 30000, 0},    {13, 0, 0.5f + 0.45f * 25e4f / (169e6f - 25e4f)},
        {0, 1000, 0.5f},   {7, 4000, 0.05f},   {0, 0, 0.5f + 0.45f / 15},
        {7, 13000, 0},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(AgentStatusBangDistanceFade(c.kind, c.distance * c.distance), c.fade, 1e-4f)
            << "kind " << c.kind << " at " << c.distance;
}

TEST(AsBangColorTest, WhiteAtTheOpacityOrTheMarkersColourWhenTheDefinitionAsks) {
    struct Case {
        uint32_t flags, markerColor;
        float opacity;
        uint32_t color;
    };
    const Case cases[] = {
        {0, 0xFF20A040, 1, 0xFFFFFFFF},
        {0, 0xFF20A040, 0.5f, 0x80FFFFFF},
        {MarkerClient::MARKER_DEF_FLAG_COLORED_BANG, 0xFF20A040, 1, 0xFF20A040},
        {MarkerClient::MARKER_DEF_FLAG_COLORED_BANG, 0x1020A040, 1, 0xFF20A040},  // alpha from the opacity
        {MarkerClient::MARKER_DEF_FLAG_COLORED_BANG, 0xFF20A040, 0, 0x0020A040},
        {1u << 27, 0xFF20A040, 1, 0xFFFFFFFF},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AgentStatusBangColor(c.flags, c.markerColor, c.opacity), c.color) << std::hex << c.flags;
}

// The agent of the placement tests: a character or a gadget whose bang
// anchor the gadget context knows.
class AsBangLayoutTest : public testing::Test {
protected:
    CGdCliTestContext m_gadgets;
    CAsTestProjection m_world;
};

// A character's bang rises its full height (200) above its position, a
// gadget's 0.35 of it above its bang anchor (z grows downward).
TEST_F(AsBangLayoutTest, AGadgetsBangRisesAThirdOfItsHeightACharactersItsFullHeight) {
    CAsFloaterTestAgent character(5, AGENT_TYPE_CHAR, {100, 200, 300});
    CAsFloaterTestAgent gadgetAgent(6, AGENT_TYPE_GADGET, {0, 0, 0});
    CAsTestGadget gadget(&gadgetAgent, GadgetClient::GADGET_TYPE_PROP_BOSS);
    gadget.position = {10, 20, 30};
    m_gadgets.gadgets[6] = &gadget;
    struct Case {
        IAgent* agent;
        Vec3 anchor;
    };
    const Case cases[] = {{&character, {100, 200, 100}}, {&gadgetAgent, {10, 20, 30 - 70}}};
    for (const Case& c : cases) {
        const Vec3 anchor = AgentStatusBangAnchor(c.agent);
        EXPECT_FLOAT_EQ(anchor.x, c.anchor.x);
        EXPECT_FLOAT_EQ(anchor.y, c.anchor.y);
        EXPECT_FLOAT_EQ(anchor.z, c.anchor.z);
        BangLayout layout = {};
        ASSERT_TRUE(AgentStatusBangLayout(c.agent, &m_world, {0, 0, 1000, 800}, {128, 128}, &layout));
        EXPECT_FLOAT_EQ(m_world.asked.z, c.anchor.z) << "the anchor is what is projected";
    }
}

// Screen rectangle {0, 0, 1000, 800}: the unit point (0, 0) is (500, 400).
TEST_F(AsBangLayoutTest, TheBangStandsOverItsPointScaledLiftedAndPushedOffScreenBehindTheCamera) {
    CAsFloaterTestAgent agent(5, AGENT_TYPE_CHAR, {0, 0, 0});
    struct Case {
        const char* what;
        Vec2 unit;
        float depth;
        Vec2 position, size;
        float opacity;
    };
    const float s480 = 240.0f / 420, lift480 = 130 * ((s480 - 1) * 0.75f + 1);
    const Case cases[] = {
        {"at depth 240", {0, 0}, 240, {436, 402}, {128, 128}, 1},
        {"at depth 480", {0, 0}, 480, {500 - 64 * s480, 400 - 128 * s480 + lift480}, {128 * s480, 128 * s480}, 1},
        {"at depth 0", {0, 0}, 0, {244, 408}, {512, 512}, 0},
        {"far off the screen", {6, 8}, 240, {2000 - 64, 2000 + 2}, {128, 128}, 1},
        // Behind the camera the point is pushed out to radius 5 in its own
        // direction, not mirrored onto the screen.
        {"behind the camera", {0.3f, 0.4f}, -100, {2000 - 640, 2000 - 1280 + 1300}, {1280, 1280}, 0},
        {"behind the camera, near the centre", {0, -0.1f}, -400, {500 - 640, -1600 - 1280 + 1300}, {1280, 1280}, 0},
    };
    for (const Case& c : cases) {
        m_world.unit = c.unit;
        m_world.at = c.depth;
        BangLayout layout = {};
        ASSERT_TRUE(AgentStatusBangLayout(&agent, &m_world, {0, 0, 1000, 800}, {128, 128}, &layout)) << c.what;
        EXPECT_NEAR(layout.position.x, c.position.x, 1) << c.what;
        EXPECT_NEAR(layout.position.y, c.position.y, 1) << c.what;
        EXPECT_NEAR(layout.size.x, c.size.x, 1e-3f) << c.what;
        EXPECT_NEAR(layout.size.y, c.size.y, 1e-3f) << c.what;
        EXPECT_NEAR(layout.opacity, c.opacity, 1e-4f) << c.what;
    }
    m_world.hasCamera = false;
    BangLayout layout = {};
    EXPECT_FALSE(AgentStatusBangLayout(&agent, &m_world, {0, 0, 1000, 800}, {128, 128}, &layout));
    EXPECT_FALSE(AgentStatusBangLayout(nullptr, &m_world, {0, 0, 1000, 800}, {128, 128}, &layout));
}

// The floater fixture (its controlled character's agent stands at the
// origin) with the test marker context set and a floater frame.
class AsBangFrameTest : public CAsFloaterTest {
protected:
    void SetUp() override {
        CAsFloaterTest::SetUp();
        if (IsSkipped())
            return;
        MkrCliContextSet(&m_markers);
        m_floater = FrameCreate(m_parent, 0, 1, FrameDefProc, nullptr);
        FrameSetPosAndSize(m_floater, {0, 0}, {1000, 800});
    }
    void TearDown() override {
        if (m_floater)
            FrameDestroy(std::exchange(m_floater, 0));
        MkrCliContextSet(nullptr);
        CAsFloaterTest::TearDown();
    }
    uint32_t Bang(MarkerClient::IMarker* marker) {
        const uint32_t bang = FrameCreate(m_floater, 0, 5, AgentStatusBangProc, nullptr);
        FrameSendMsg(bang, BANG_MSG_SET_MARKER, marker, nullptr);
        FrameSetPosAndSize(bang, {100, 100}, {128, 128});
        return bang;
    }
    static MarkerClient::IMarker* MarkerOf(uint32_t bang) {
        MarkerClient::IMarker* marker = nullptr;
        FrameSendMsg(bang, BANG_MSG_GET_MARKER, nullptr, &marker);
        return marker;
    }
    // Advances the bangs by the seconds in steps of 0.05 s, then paints.
    static void AdvanceAndPaint(float seconds) {
        for (float done = 0; done < seconds; done += 0.05f)
            FrameSystemAdvance(0.05f, 0.05f, 0.05f);
        FrameContentPaint(1, 2);
    }
    static uint8_t AlphaOf(uint32_t frameId) {
        const CFrame* frame = FrameIdGet(frameId);
        if (!frame || frame->content.layers.empty() || frame->content.layers[0].empty())
            return 0;
        return frame->content.layers[0][0].alpha;
    }

    CUiArtName m_bangArt{PROP_BOSS_TARGET_ART};
    CMkrTestMarkerDef m_def{m_bangArt.Get(), 1000};
    CMkrTestContext m_markers;
};

TEST_F(AsBangFrameTest, TheFrameKeepsItsMarkerListensWhileItHasOneAndRefusesStrangeMessages) {
    CMkrTestMarker marker(9, &m_def, {0, 0, 0});
    const uint32_t bang = Bang(&marker);
    EXPECT_EQ(MarkerOf(bang), &marker);
    EXPECT_EQ(m_markers.Listeners(), 1u);
    const Vec2 native = FrameGetNativeSize(bang);
    EXPECT_FLOAT_EQ(native.x, 128);
    EXPECT_FLOAT_EQ(native.y, 128);
    FrameSendMsg(bang, BANG_MSG_SET_MARKER, nullptr, nullptr);
    EXPECT_EQ(MarkerOf(bang), nullptr);
    EXPECT_EQ(m_markers.Listeners(), 0u) << "no marker, no listening";
    FrameSendMsg(bang, BANG_MSG_SET_MARKER, &marker, nullptr);
    CAssertCatcher asserts;
    FrameSendMsg(bang, BANG_MSG_SET_MARKER + 1, nullptr, nullptr);
    EXPECT_TRUE(asserts.Saw("No valid case for switch variable 'hdr.msgId'"));
    m_markers.Destroy();
    EXPECT_EQ(MarkerOf(bang), nullptr) << "the marker client's end takes the marker";
    EXPECT_EQ(m_markers.Listeners(), 0u);
    FrameSendMsg(bang, BANG_MSG_SET_MARKER, &marker, nullptr);
    FrameDestroy(bang);
    EXPECT_EQ(m_markers.Listeners(), 0u) << "the frame's end stops the listening";
}

// A new bang fades in while the controlled character is within the
// marker's range (1000) and stays unseen beyond it; the floater manager's
// opacity dims it further.
TEST_F(AsBangFrameTest, ABangFadesInWithinItsMarkersRange) {
    CMkrTestMarker near(9, &m_def, {600, 0, 800});
    CMkrTestMarker far(10, &m_def, {600, 0, 801});
    const uint32_t nearBang = Bang(&near);
    const uint32_t farBang = Bang(&far);
    FrameContentPaint(1, 2);
    EXPECT_EQ(Drawn(nearBang, 0), 0u) << "opacity starts at 0";
    AdvanceAndPaint(0.25f);
    const uint8_t fading = AlphaOf(nearBang);
    EXPECT_GT(fading, 0);
    EXPECT_LT(fading, 255);
    AdvanceAndPaint(3);
    EXPECT_EQ(Drawn(nearBang, 0), 1u);
    EXPECT_GT(AlphaOf(nearBang), 250);
    EXPECT_EQ(Drawn(farBang, 0), 0u) << "out of range";
    FrameSetOpacity(nearBang, 0.5f);
    AdvanceAndPaint(0.05f);
    EXPECT_NEAR(AlphaOf(nearBang), 128, 2);
}

// A character in mode 1 shows its bang only while it has state bit 1.
TEST_F(AsBangFrameTest, ACharacterInModeOneHidesItsBangWithoutStateBitOne) {
    CAsFloaterTestAgent agent(9, AGENT_TYPE_CHAR, {0, 0, 0});
    CharClient::CCharacter* character = CharClientContext()->CreateCharacter(&agent);
    character->Finalize();
    CMkrTestMarker marker(9, &m_def, {0, 0, 0});
    const uint32_t bang = Bang(&marker);
    struct Case {
        uint32_t mode, stateWord;
        size_t drawn;
    };
    const Case cases[] = {{0, 0, 1}, {1, 0, 0}, {1, 0x2, 1}};
    for (const Case& c : cases) {
        character->SetMode(c.mode);
        character->SetStateWord(c.stateWord);
        AdvanceAndPaint(1);
        EXPECT_EQ(Drawn(bang, 0), c.drawn) << "mode " << c.mode << " state " << c.stateWord;
    }
    FrameDestroy(bang);
    CharClientContext()->RemoveCharacter(character);
}

// Without a controlled character (the marker filter is not asked).
class AsBangManagerTest : public AsBangFrameTest {
protected:
    void SetUp() override {
        AsBangFrameTest::SetUp();
        m_controlled.reset();
    }
    void TearDown() override {
        m_manager.reset();
        AsBangFrameTest::TearDown();
    }
    uint32_t BangOf(uint32_t agentId) const { return m_manager->FindBang(agentId); }

    std::unique_ptr<CBangManager> m_manager = std::make_unique<CBangManager>(&m_world);
    CAsTestProjection m_world;
};

// Init makes a bang for each marker that is its agent's current one and
// has a bang picture; agents of ids past 30,000 get theirs too, with a code
// of the range.
TEST_F(AsBangManagerTest, InitMakesTheBangsOfTheMarkersThatQualify) {
    CMkrTestMarkerDef noBang(u"", 1000);
    CMkrTestMarker plain(5, &m_def, {1, 2, 3});
    CMkrTestMarker ofNoAgent(0, &m_def, {0, 0, 0});
    CMkrTestMarker pictureless(6, &noBang, {0, 0, 0});
    CMkrTestMarker former(7, &m_def, {0, 0, 0});
    CMkrTestMarker current(7, &noBang, {0, 0, 0});
    CMkrTestMarker farId(40000, &m_def, {0, 0, 0});
    for (CMkrTestMarker* marker : {&plain, &ofNoAgent, &pictureless, &former, &current, &farId})
        m_markers.Add(marker);
    m_manager->Init(m_floater, 0, 30000);
    struct Case {
        uint32_t agentId;
        bool bang;
    };
    const Case cases[] = {{5, true}, {0, false}, {6, false}, {7, false}, {40000, true}};
    for (const Case& c : cases) {
        const uint32_t bang = BangOf(c.agentId);
        EXPECT_EQ(bang != 0, c.bang) << c.agentId;
        if (!bang)
            continue;
        EXPECT_TRUE(m_manager->OwnsChild(bang));
        EXPECT_LT(FrameGetChildCode(bang), 30000u) << "no code leaves the range";
    }
    EXPECT_TRUE(m_markers.Listens(m_manager.get()));
    const Vec3 anchor = m_manager->GetChildAnchor(BangOf(5));
    EXPECT_FLOAT_EQ(anchor.x, 1);
    EXPECT_FLOAT_EQ(anchor.z, 3);
    EXPECT_FALSE(m_manager->OwnsChild(FrameCreate(m_floater, 0, 90003, FrameDefProc, nullptr)));
    CAssertCatcher asserts;
    m_manager->Init(m_floater, 0, 30000);
    EXPECT_TRUE(asserts.Saw("!m_floaterManagerFrameId"));
    m_manager.reset();
    EXPECT_EQ(m_markers.Listeners(), 2u) << "the manager stops listening; its two bangs still do";
}

// Update 2 makes a bang, update 5 retargets it to the agent's current
// marker or takes it when there is none; the code goes back to the range.
TEST_F(AsBangManagerTest, NotificationsMakeRetargetAndRemoveBangs) {
    m_manager->Init(m_floater, 0, 30000);
    CMkrTestMarker first(8, &m_def, {0, 0, 0});
    m_markers.Add(&first);
    m_markers.Tell(&MarkerClient::IMarkerNotify::OnMarkerUpdate2, &first);
    const uint32_t bang = BangOf(8);
    ASSERT_NE(bang, 0u);
    EXPECT_EQ(MarkerOf(bang), &first);
    CMkrTestMarker second(8, &m_def, {0, 0, 0});
    m_markers.SetCurrent(8, &second);
    m_markers.Tell(&MarkerClient::IMarkerNotify::OnMarkerUpdate5, &first);
    EXPECT_EQ(BangOf(8), bang) << "the same frame";
    EXPECT_EQ(MarkerOf(bang), &second);
    m_markers.SetCurrent(8, nullptr);
    m_markers.Tell(&MarkerClient::IMarkerNotify::OnMarkerUpdate5, &second);
    EXPECT_FALSE(FrameIsValid(bang));
    EXPECT_EQ(BangOf(8), 0u);
    m_markers.SetCurrent(8, &first);
    m_markers.Tell(&MarkerClient::IMarkerNotify::OnMarkerUpdate2, &first);
    const uint32_t again = BangOf(8);
    ASSERT_NE(again, 0u);
    // The marker client's end takes the bangs, which would have no anchor.
    CAssertCatcher asserts;
    m_markers.Destroy();
    EXPECT_FALSE(m_markers.Listens(m_manager.get()));
    EXPECT_FALSE(FrameIsValid(again));
    EXPECT_EQ(BangOf(8), 0u);
    EXPECT_EQ(asserts.Count(), 0u);
}

// A full range refuses the next bang with one Error line and asserts
// nothing; a code given back serves the next agent.
TEST_F(AsBangManagerTest, AFullRangeRefusesTheNextBangWithOneErrorLine) {
    m_manager->Init(m_floater, 100, 102);
    CMkrTestMarker a(1, &m_def, {0, 0, 0}), b(2, &m_def, {0, 0, 0}), c(3, &m_def, {0, 0, 0});
    CLogCatcher log;
    CAssertCatcher asserts;
    for (CMkrTestMarker* marker : {&a, &b, &c}) {
        m_markers.Add(marker);
        m_manager->AddBang(marker);
    }
    EXPECT_NE(BangOf(1), 0u);
    EXPECT_NE(BangOf(2), 0u);
    EXPECT_EQ(BangOf(3), 0u);
    EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR).size(), 1u);
    EXPECT_EQ(asserts.Count(), 0u);
    m_markers.SetCurrent(1, nullptr);
    m_manager->UpdateBang(&a);
    m_manager->AddBang(&c);
    EXPECT_NE(BangOf(3), 0u);
}

// Without its agent in the agent world a bang stays, fully transparent.
TEST_F(AsBangManagerTest, ABangWhoseAgentIsNotInTheWorldBecomesTransparent) {
    CMkrTestMarker marker(9, &m_def, {0, 0, 0});
    m_markers.Add(&marker);
    m_manager->Init(m_floater, 0, 30000);
    const uint32_t bang = BangOf(9);
    ASSERT_NE(bang, 0u);
    m_manager->PositionChild(bang, {0, 0, 1000, 800}, {0, 0, 1000, 800});
    EXPECT_TRUE(FrameIsValid(bang));
    EXPECT_FLOAT_EQ(FrameGetOpacity(bang), 0);
}

// With a controlled character the marker filter needs its player: without
// one the bang is refused (reported), never made on a guess.
TEST_F(AsBangManagerTest, AControlledCharacterWithoutAPlayerGetsNoBang) {
    m_controlled = std::make_unique<ChCliTest::CChCliTestControlled>();
    CMkrTestMarker marker(9, &m_def, {0, 0, 0});
    m_markers.Add(&marker);
    CAssertCatcher asserts;
    m_manager->Init(m_floater, 0, 30000);
    EXPECT_TRUE(asserts.Saw("player"));
    EXPECT_EQ(BangOf(9), 0u);
}

}  // namespace
