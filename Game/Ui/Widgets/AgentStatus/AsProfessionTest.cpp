// The profession bar frame and the eight bars: the bar each profession id
// picks, the rebuilds on profession and form changes, the agents it
// clears for; each bar's skill slots, mouse area and tool tip; the
// warrior's stages, the thief's pips, the necromancer's share, the
// vemmaro's pips and the ranger's slide.

#include "Game/Ui/Widgets/AgentStatus/AsProfession.h"
#include "Game/Ui/Widgets/AgentStatus/AsProfessionBar.h"
#include "Game/Ui/Widgets/AgentStatus/AsProfessionBars.h"

#include "Engine/Frame/FrameInt.h"
#include "Game/Char/Cli/ChCliCoreStats.h"
#include "Game/Char/Cli/ChCliProfession.h"
#include "Game/Char/Cli/ChCliProfessionTestUtil.h"
#include "Game/Char/Cli/ChCliTestUtil.h"
#include "Game/Char/Cli/ChCliTransformationMgr.h"
#include "Game/Char/Cli/ChCliTransformationTestUtil.h"
#include "Game/Ui/Controls/CtlSkinTestUtil.h"
#include "Game/Ui/Widgets/AgentStatus/AsTestUtil.h"
#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

using namespace Ui::AgentStatus;

namespace {

// Ids 1 to 8 each have a bar; 0, 9 and 10 check the edges around that range, where the lookup must
// give null instead of a default bar.
TEST(AsProfessionChoiceTest, EachProfessionIdPicksItsBar) {
    const std::pair<uint32_t, FFrameProc> cases[] = {
        {1, AgentStatusProfessionVizudovoProc}, {2, AgentStatusProfessionWarriorProc},
        {3, AgentStatusProfessionEngineerProc}, {4, AgentStatusProfessionRangerProc},
        {5, AgentStatusProfessionThiefProc},    {6, AgentStatusProfessionElementalProc},
        {7, AgentStatusProfessionVemmaroProc},  {8, AgentStatusProfessionNecroProc},
        {9, nullptr},                           {0, nullptr},
        {10, nullptr},
    };
    for (const auto& [profession, proc] : cases)
        EXPECT_EQ(AgentStatusProfessionBarProc(profession), proc) << profession;
}

// The stages and their share come from the warrior's profession
// (ChCliProfessionTest); the bar shows a third per stage.
TEST(AsProfessionWarriorTest, ThePercentCountsAThirdPerStage) {
    struct Case {
        uint32_t full;
        float filling;
        float percent;
    };
    // The third column is (full + filling) * 100 / 3: two full stages and 0.75 of the third give
    // 2.75 * 100 / 3, about 91.67.
    const Case cases[] = {
        {0, 0, 0}, {0, 0.5f, 50.0f / 3}, {1, 0.5f, 50}, {2, 0.75f, 275.0f / 3}, {3, 0, 100},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(AgentStatusWarriorPercent({c.full, c.filling}), c.percent) << c.full << " " << c.filling;
    EXPECT_EQ(AgentStatusPercentText(AgentStatusWarriorPercent({3, 0})), u"100%");
    EXPECT_EQ(AgentStatusPercentText(AgentStatusWarriorPercent({0, 0.5f})), u"17%");
}

// The cuts are set values, not exact thirds: one stage ends at 0.29 and two at 0.58, while three
// leave the whole art.
TEST(AsProfessionWarriorTest, TheUnlockedStagesCutTheBackground) {
    const std::pair<uint32_t, float> cases[] = {{1, 0.29f}, {2, 0.58f}, {3, 1}};
    for (const auto& [unlocked, cut] : cases)
        EXPECT_FLOAT_EQ(AgentStatusWarriorCut(unlocked), cut) << unlocked;
}

TEST(AsProfessionWarriorTest, EachStageIsFullFillingOrEmpty) {
    // One full stage and a quarter of the next: stage 0 has nothing empty, stage 1 is 1 - 0.25
    // empty, and stage 2 has not begun.
    const WarriorStages stages = {1, 0.25f};
    EXPECT_FLOAT_EQ(AgentStatusWarriorEmptiness(0, stages), 0);
    EXPECT_FLOAT_EQ(AgentStatusWarriorEmptiness(1, stages), 0.75f);
    EXPECT_FLOAT_EQ(AgentStatusWarriorEmptiness(2, stages), 1);
    // At time 0 the sine is 0 and the wave 0.5, so the alpha is 127.5, which lround takes away
    // from zero to 128.
    EXPECT_EQ(AgentStatusWarriorGlowAlpha(0), 128u);
}

// The pips share the area evenly; a single pip sits at the area's left
// edge instead of dividing by zero.
TEST(AsProfessionThiefTest, ThePipsSpreadOverTheAreaAndASinglePipSitsAtTheLeft) {
    struct Case {
        uint32_t pip, pips;
        float left;
    };
    // A pip is 21 wide in an area from 45 to 259, which leaves 193 to spread: two pips lie 193
    // apart at 45 and 238, three lie 96.5 apart.
    const Case cases[] = {{0, 1, 45}, {0, 2, 45}, {1, 2, 238}, {0, 3, 45}, {1, 3, 141.5f}, {2, 3, 238}};
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(AgentStatusThiefPipLeft(c.pip, c.pips), c.left) << c.pip << " of " << c.pips;
}

TEST(AsProfessionThiefTest, SpendingDrainsThePipsSmoothlyAndAGainFillsThemAtOnce) {
    MathSmoothDampState shown = {0.05f, 5, 5, 0};
    AgentStatusThiefShownStep(&shown, 2, 0.02f);
    EXPECT_GT(shown.value, 2.5f);
    EXPECT_LT(shown.value, 5.0f);
    // Twenty more steps make 0.4 seconds, eight times the smoothing time of 0.05, enough to come
    // within 0.01 of 2.
    for (int i = 0; i < 20; ++i)
        AgentStatusThiefShownStep(&shown, 2, 0.02f);
    EXPECT_NEAR(shown.value, 2, 0.01f);
    // A gain to 4 is taken in the same step, and the zero velocity shows that nothing of the
    // earlier drain is left to carry on.
    AgentStatusThiefShownStep(&shown, 4, 0.02f);
    EXPECT_FLOAT_EQ(shown.value, 4);
    EXPECT_FLOAT_EQ(shown.velocity, 0);
}

// A maximum of 0 draws an empty bar and a tool tip of 0%.
TEST(AsProfessionNecroTest, TheShareIsEmptyForAMaximumOfZero) {
    // Covers a current above the maximum, which is clamped to 1, and maxima of 0 and -1, which
    // give 0 instead of an infinite or negative share.
    const struct {
        float current, maximum, share;
    } cases[] = {{50, 100, 0.5f}, {100, 100, 1}, {150, 100, 1}, {5, 0, 0}, {0, 0, 0}, {5, -1, 0}};
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(CharClient::CharProfessionFraction(c.current, c.maximum), c.share)
            << c.current << "/" << c.maximum;
    EXPECT_EQ(AgentStatusPercentText(CharClient::CharProfessionFraction(5, 0) * 100), u"0%");
}

TEST(AsProfessionVemmaroTest, ThePipsShareAHundredUnits) {
    EXPECT_FLOAT_EQ(AgentStatusVemmaroPipSide(3), 100.0f / 3);
    EXPECT_FLOAT_EQ(AgentStatusVemmaroPipSide(4), 25);
    EXPECT_FLOAT_EQ(AgentStatusVemmaroPipSide(0), 0);
}

TEST(AsProfessionRangerTest, ThePetSkillBarReachesItsPlaceOnceTheSlidePassesFourFifths) {
    // 0.79 and 0.8 sit on both sides of the threshold: the first is still interpolated to -6.57,
    // the second is already at the end value -3.
    const std::pair<float, float> cases[] = {{0, -20}, {0.5f, -11.5f}, {0.79f, -6.57f}, {0.8f, -3}, {1, -3}};
    for (const auto& [slide, y] : cases) {
        EXPECT_FLOAT_EQ(AgentStatusRangerSkillbarOffset(slide).x, 9) << slide;
        EXPECT_NEAR(AgentStatusRangerSkillbarOffset(slide).y, y, 1e-4f) << slide;
    }
}

TEST(AsProfessionBarTest, TheMouseAreaIsHalfOpenAndSlotsAreCentred) {
    const ProfessionArea area = {-5, 1, 222, 20};
    // Left and top edges belong to the area, right and bottom do not: x 222 and y 20 miss while
    // 221.9 and 19.9 hit.
    const struct {
        float x, y;
        bool inside;
    } cases[] = {{-5, 1, true}, {221.9f, 19.9f, true}, {222, 10, false}, {10, 20, false}, {-5.1f, 10, false},
                 {10, 0.9f, false}};
    for (const auto& c : cases)
        EXPECT_EQ(AgentStatusInArea(area, c.x, c.y), c.inside) << c.x << ", " << c.y;
    // A centre 230 across and 18 below the top, a side of 40 and a frame height of 64 give x 230 -
    // 20 = 210 and, from the bottom, y 64 - 18 - 20 = 26.
    const Vec2 slot = AgentStatusSlotPosition({230, 18}, 40, 64);
    EXPECT_FLOAT_EQ(slot.x, 210);
    EXPECT_FLOAT_EQ(slot.y, 26);
}

// A controlled player's character with core stats of the profession, and
// the profession bar frame given its agent.
class AsProfessionFrameTest : public CCtlSkinTestBase {
protected:
    void SetUp() override {
        CCtlSkinTestBase::SetUp();
        m_content.emplace();
        ASSERT_TRUE(m_content->Loaded());
        CharClient::CContext* context = CharClientContext();
        const uint8_t guid[16] = {7};
        m_player = context->CreatePlayer(3, u"Alda", guid);
        m_character = context->CreateCharacter(&m_agent);
        context->SetControlledPlayer(m_player);
    }
    // The frame goes first, while its agent and character still exist, and the controlled pointers
    // are cleared before the character and player behind them are removed.
    void TearDown() override {
        if (m_frame)
            FrameDestroy(m_frame);
        CharClient::CContext* context = CharClientContext();
        context->SetControlledCharacter(nullptr);
        context->SetControlledPlayer(nullptr);
        context->RemoveCharacter(m_character);
        context->DestroyPlayer(m_player);
        m_content.reset();
        CCtlSkinTestBase::TearDown();
    }
    // Gives the character the profession and then builds the frame on it. A test can pass its own
    // profession object, made with new, to preset the values a bar shows; it is handed over before
    // Finalize and the tests do not delete it. The frame comes last, so that its first look at the
    // agent finds a finished, controlled character.
    void Become(uint32_t profession, CharClient::CProfession* own = nullptr) {
        CharClient::CCoreStats* stats = m_character->CreateCoreStats();
        stats->SetProfession(profession);
        stats->SetEffectiveLevel(12);
        m_character->NotifyCoreStatsCreated();
        if (own)
            m_character->AdoptProfession(own);
        m_character->Finalize();
        CharClientContext()->SetControlledCharacter(m_character);
        m_frame = FrameCreate(m_parent, 0, 1, AgentStatusProfessionProc, nullptr);
        FrameSetPosAndSize(m_frame, {0, 0}, AGENT_STATUS_PROFESSION_SIZE);
        SetAgent(&m_agent);
    }
    void SetAgent(IAgent* agent) const { FrameSendMsg(m_frame, AGENT_STATUS_PROFESSION_MSG_SET_AGENT, agent, nullptr); }
    uint32_t Bar() const { return FrameGetChild(m_frame, AGENT_STATUS_PROFESSION_CHILD_BAR); }
    static uint32_t Children(uint32_t frame) {
        uint32_t count = 0;
        for (uint32_t code = 0; code < 8; ++code)
            count += FrameGetChild(frame, code) != 0;
        return count;
    }
    // Asks the bar whether it takes the mouse at a point given from the top, turned here into the
    // frame's bottom-up y. The answer starts at 1, so a miss is seen only if the handler writes 0.
    static bool Hit(uint32_t bar, float x, float yDown) {
        const Vec2 size = FrameGetSize(bar);
        uint32_t answer = 1;
        FrameHitTestMsg hit = {x, size.y - yDown, size.x, size.y, &answer};
        AgentStatusTestDeliver(bar, FRAME_MSG_HIT_TEST, &hit);
        return answer != 0;
    }

    std::optional<ChCliTest::CChCliProfessionTestContent> m_content;
    ChCliTest::CChCliTestAgent m_agent{5, CharClient::CHAR_KIND_PLAYER + 3};
    CharClient::CPlayer* m_player = nullptr;
    CharClient::CCharacter* m_character = nullptr;
    uint32_t m_frame = 0;
};

// Each bar with its skill slots (empty places of the slot's size until the
// skill bar's slot frame comes) and its mouse area.
TEST_F(AsProfessionFrameTest, EachBarHostsItsSlotsAndAnswersItsMouseArea) {
    struct Case {
        uint32_t profession;
        FFrameProc proc;
        uint32_t slots;
        float side;
        bool mouse;
    };
    const Case cases[] = {
        {AGENT_STATUS_PROFESSION_WARRIOR, AgentStatusProfessionWarriorProc, 1, 40, true},
        {AGENT_STATUS_PROFESSION_THIEF, AgentStatusProfessionThiefProc, 1, 38, true},
        {AGENT_STATUS_PROFESSION_NECROMANCER, AgentStatusProfessionNecroProc, 1, 40, true},
        {AGENT_STATUS_PROFESSION_VEMMARO, AgentStatusProfessionVemmaroProc, 4, 40, true},
        {AGENT_STATUS_PROFESSION_VIZUDOVO, AgentStatusProfessionVizudovoProc, 3, 40, false},
        {AGENT_STATUS_PROFESSION_ENGINEER, AgentStatusProfessionEngineerProc, 4, 40, false},
        {AGENT_STATUS_PROFESSION_RANGER, AgentStatusProfessionRangerProc, 2, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.profession);
        // Each case needs a fresh character and frame, so the fixture is taken down and set up
        // again inside the loop; the last case is left to gtest's own TearDown.
        TearDown();
        SetUp();
        Become(c.profession);
        FrameSystemAdvance(0.02f, 0.02f, 0.02f);
        ASSERT_NE(Bar(), 0u);
        EXPECT_TRUE(FrameHasClass(Bar(), c.proc));
        EXPECT_EQ(Children(Bar()), c.slots);
        // A side of 0 skips the size check, as the ranger's two children are the pet frame and its
        // skill bar rather than slots of a fixed size.
        if (c.side > 0) {
            EXPECT_FLOAT_EQ(FrameGetSize(FrameGetChild(Bar(), 0)).x, c.side);
        }
        EXPECT_EQ((FrameIdGet(Bar())->mouseFlags & PROFESSION_BAR_MOUSE_OVER) != 0, c.mouse);
    }
}

TEST_F(AsProfessionFrameTest, TheWarriorsSlotIsCentredOnItsPointAndItsAreaAnswersTheHitTest) {
    Become(AGENT_STATUS_PROFESSION_WARRIOR, new CharClient::CProfessionWarrior(m_character));
    FrameSystemAdvance(0.02f, 0.02f, 0.02f);
    const FrameRect slot = FrameGetRect(FrameGetChild(Bar(), 0));
    const FrameRect bar = FrameGetRect(Bar());
    // The centre (230, 18) less half the side of 40 puts the slot's corner at 210 and -2, so the
    // slot sticks out 2 above the bar.
    EXPECT_FLOAT_EQ(slot.x0 - bar.x0, 210);
    EXPECT_FLOAT_EQ(bar.y1 - slot.y1, -2);  // its centre 18 below the top
    EXPECT_TRUE(Hit(Bar(), 0, 10));
    EXPECT_FALSE(Hit(Bar(), 230, 10));
    EXPECT_FALSE(Hit(Bar(), 10, 30));
}

TEST_F(AsProfessionFrameTest, TheToolTipsShowTheirProfessionsValues) {
    // Stages full at 100, 200 and 300 adrenaline.
    const struct {
        uint32_t state;
        int32_t adrenaline;
        const char* text;
    } cases[] = {
        {CharClient::CHAR_PROFESSION_STATE_NONE, 50, "49254(l1='17%')"},
        {CharClient::CHAR_PROFESSION_STATE_ADRENALINE_1, 150, "49254(l1='50%')"},
        {CharClient::CHAR_PROFESSION_STATE_ADRENALINE_3, 300, "49254(l1='100%')"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        TearDown();
        SetUp();
        auto* warrior = new CharClient::CProfessionWarrior(m_character);
        // The state gives the number of full stages and the adrenaline the part of the next: 150
        // in the first stage's state is one and a half stages, so 1.5 * 100 / 3 = 50%.
        warrior->SetState(c.state);
        warrior->SetValues(300, c.adrenaline);
        Become(AGENT_STATUS_PROFESSION_WARRIOR, warrior);
        AgentStatusTestEnter(Bar());
        EXPECT_EQ(AgentStatusTestToolTipText(Bar(), PROFESSION_BAR_CHILD_TOOL_TIP), c.text);
    }
}

TEST_F(AsProfessionFrameTest, TheNecromancersToolTipOfAMaximumOfZeroIsZero) {
    auto* necro = new CharClient::CProfessionNecro(m_character);
    necro->SetValues(5, 0);
    Become(AGENT_STATUS_PROFESSION_NECROMANCER, necro);
    // The catcher starts after the set-up, so it counts only what the advance and the tool tip
    // raise with these values.
    CAssertCatcher asserts;
    FrameSystemAdvance(0.02f, 0.02f, 0.02f);
    AgentStatusTestEnter(Bar());
    EXPECT_EQ(AgentStatusTestToolTipText(Bar(), PROFESSION_BAR_CHILD_TOOL_TIP), "47703(l1='0%')");
    EXPECT_EQ(asserts.Count(), 0u);
}

TEST_F(AsProfessionFrameTest, TheVemmarosToolTipIsItsCountAndItsAreaOnePipHigh) {
    auto* vemmaro = new CharClient::CProfessionVemmaro(m_character);
    // A maximum of 3 with 2 in use: each pip is 100 / 3 = 33.33 high, so y 33 hits and 33.5
    // misses, and x 100 lies just outside the half-open area.
    vemmaro->SetCounts(3, 2);
    Become(AGENT_STATUS_PROFESSION_VEMMARO, vemmaro);
    FrameSystemAdvance(0.02f, 0.02f, 0.02f);
    EXPECT_TRUE(Hit(Bar(), 99, 33));
    EXPECT_FALSE(Hit(Bar(), 99, 33.5f));
    EXPECT_FALSE(Hit(Bar(), 100, 10));
    AgentStatusTestEnter(Bar());
    // The tool tip is child 4 here, because this bar's four skill slots take 0 to 3.
    EXPECT_EQ(AgentStatusTestToolTipText(Bar(), 4), "205345(n1=2)");
}

TEST_F(AsProfessionFrameTest, AProfessionWithoutABarAndAnAgentThatIsNoCharacterShowNone) {
    CAssertCatcher asserts;
    Become(AGENT_STATUS_PROFESSION_WITHOUT_BAR);
    EXPECT_EQ(Bar(), 0u);
    // Changing the profession on the live core stats must bring the bar without the agent being
    // set again.
    m_character->GetCoreStats()->SetProfession(AGENT_STATUS_PROFESSION_THIEF);
    EXPECT_NE(Bar(), 0u);
    struct CGadget final : public IAgent {
        uint32_t GetCategory() const override { return 0; }
        IAgentKeyframed* AsKeyframed() override { return nullptr; }
        uint32_t GetAgentId() const override { return 11; }
        uint32_t GetCreationValue() const override { return 0; }
        uint32_t GetType() const override { return 8; }
    } gadget;
    SetAgent(&gadget);
    EXPECT_EQ(Bar(), 0u);
    EXPECT_EQ(asserts.Count(), 0u);
}

// A form that hides the bar removes it and leaving the form brings a fresh
// one; changing between two forms alike leaves the bar alone.
TEST_F(AsProfessionFrameTest, FormsThatHideTheBarRemoveItAndBringItBack) {
    Become(AGENT_STATUS_PROFESSION_WARRIOR, new CharClient::CProfessionWarrior(m_character));
    CharClient::CTransformationMgr* forms = m_character->GetTransformationMgr();
    const ChCliTest::CTestTransformation plain;
    const ChCliTest::CTestTransformation hiding(CharClient::CHAR_TRANSFORMATION_FLAG_HIDE_PROFESSION_BAR);
    const ChCliTest::CTestTransformation hidingToo(CharClient::CHAR_TRANSFORMATION_FLAG_HIDE_PROFESSION_BAR);
    const uint32_t first = Bar();
    ASSERT_NE(first, 0u);
    // A form without the hide flag must not rebuild the bar, so the same frame id is expected, not
    // merely some bar.
    forms->SetTransformation(&plain, CharClient::CHAR_TRANSFORMATION_TYPE_WORLD);
    EXPECT_EQ(Bar(), first);
    // The skill's form counts over the world's, which stays set beneath it.
    forms->SetTransformation(&hiding, CharClient::CHAR_TRANSFORMATION_TYPE_SKILL);
    EXPECT_EQ(Bar(), 0u);
    forms->SetTransformation(&hidingToo, CharClient::CHAR_TRANSFORMATION_TYPE_SKILL);
    EXPECT_EQ(Bar(), 0u);
    // Ending the skill's transformation uncovers the world's, which shows
    // a fresh bar.
    forms->SetTransformation(nullptr, CharClient::CHAR_TRANSFORMATION_TYPE_SKILL);
    EXPECT_NE(Bar(), 0u);
    // A different id shows that the bar was made again instead of being hidden and shown.
    EXPECT_NE(Bar(), first);
    const uint32_t second = Bar();
    // Going from the plain form to no form changes nothing about hiding, so the second bar stays.
    forms->SetTransformation(nullptr, CharClient::CHAR_TRANSFORMATION_TYPE_WORLD);
    EXPECT_EQ(Bar(), second);
}

TEST_F(AsProfessionFrameTest, OnlyTheControlledCharactersBarShowsAndOtherMessagesAssert) {
    Become(AGENT_STATUS_PROFESSION_ENGINEER);
    EXPECT_NE(Bar(), 0u);
    // Clearing the controlled character is followed by a profession change, which makes the frame
    // look again; the vizudovo has a bar, so its absence here comes from the lost control alone.
    CharClientContext()->SetControlledCharacter(nullptr);
    m_character->GetCoreStats()->SetProfession(AGENT_STATUS_PROFESSION_VIZUDOVO);
    EXPECT_EQ(Bar(), 0u);
    EXPECT_FLOAT_EQ(FrameGetNativeSize(m_frame).x, 256);
    EXPECT_FLOAT_EQ(FrameGetNativeSize(m_frame).y, 64);
    CAssertCatcher asserts;
    FrameSendMsg(m_frame, AGENT_STATUS_PROFESSION_MSG_SET_AGENT + 1, nullptr, nullptr);
    EXPECT_TRUE(asserts.Saw("No valid case for switch variable 'hdr.msgId'"));
}

// The core stats going away take the bar and the agent with them.
TEST_F(AsProfessionFrameTest, TheCoreStatsGoingAwayClearTheFrame) {
    Become(AGENT_STATUS_PROFESSION_THIEF, new CharClient::CProfessionThief(m_character));
    ASSERT_NE(Bar(), 0u);
    CAssertCatcher asserts;
    m_character->DestroyCoreStats();
    EXPECT_EQ(Bar(), 0u);
    const ChCliTest::CTestTransformation hiding(CharClient::CHAR_TRANSFORMATION_FLAG_HIDE_PROFESSION_BAR);
    // Had the frame kept following the character, putting on and ending a hiding form could build
    // a bar again; here it must stay empty through both steps.
    m_character->GetTransformationMgr()->SetTransformation(&hiding, CharClient::CHAR_TRANSFORMATION_TYPE_SKILL);
    EXPECT_EQ(Bar(), 0u);
    m_character->GetTransformationMgr()->SetTransformation(nullptr, CharClient::CHAR_TRANSFORMATION_TYPE_SKILL);
    EXPECT_EQ(Bar(), 0u);
    EXPECT_EQ(asserts.Count(), 0u);
}

TEST_F(AsProfessionFrameTest, TheElementalsSlotsStandForEachAttunementAndTheActiveOneGrows) {
    auto* elemental = new CharClient::CProfessionElemental(m_character);
    elemental->SetAttunement(1);
    Become(AGENT_STATUS_PROFESSION_VIROZUZORIDA, elemental);
    EXPECT_EQ(Children(Bar()), 4u);
    FrameSystemAdvance(0.02f, 0.02f, 0.02f);
    // The active attunement's slot is 48 wide and the other three are 32 each, 144 in all.
    EXPECT_FLOAT_EQ(FrameGetNativeSize(Bar()).x, 48 + 3 * 32);
    // The layout follows the sizes until each lies within half a unit of
    // its target. The controlled character's bar follows the attunement.
    m_character->CreateSkillbar();
    elemental->SetAttunement(2);
    // Sixty steps of 0.05 are three seconds, long enough for the sizes to settle; the tolerance of
    // 1 below leaves room for the half unit at which the layout stops.
    for (int i = 0; i < 60; ++i)
        FrameSystemAdvance(0.05f, 0.05f, 0.05f);
    // Child codes count from 0 and attunements from 1, so attunement 2 is child 1.
    EXPECT_NEAR(FrameGetSize(FrameGetChild(Bar(), 1)).x, 48, 1);
    EXPECT_NEAR(FrameGetSize(FrameGetChild(Bar(), 0)).x, 32, 1);
    EXPECT_LT(FrameGetRect(FrameGetChild(Bar(), 0)).x0, FrameGetRect(FrameGetChild(Bar(), 1)).x0);
}

}  // namespace
