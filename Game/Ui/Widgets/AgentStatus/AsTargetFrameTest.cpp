// The target frames: the frame chosen for each kind of agent, attack
// targets shown as their gadgets, the backgrounds by species flags, the
// world-versus-world profession icon rule, the three layouts, and the
// holder over a selection of its own: its child, anchor point 49, the skill
// target, a gadget with nothing to show and an agent gone before the paint.

#include "Game/Ui/Widgets/AgentStatus/AsTargetFrame.h"

#include "Engine/Controls/CtlInstance.h"
#include "Game/AgentView/AvContext.h"
#include "Game/AgentView/AvVisualTestUtil.h"
#include "Game/Char/Cli/ChCliCharacter.h"
#include "Game/Char/Cli/ChCliTestUtil.h"
#include "Game/Ui/Controls/CtlSkinTestUtil.h"
#include "Game/Ui/Scenes/Gameplay/GpMouseTestUtil.h"
#include "Game/Ui/Services/AnchorPoint/AnchorPoint.h"
#include "Game/Ui/Widgets/AgentStatus/AsGadgetTestUtil.h"
#include "Game/Ui/Widgets/AgentStatus/AsProfessionIcon.h"
#include "Game/Wvw/Cli/WvwCliContext.h"
#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <memory>
#include <utility>

namespace {

// A gadget of the kind with an agent of its own, with or without health
// and a shown name.
CAsTestGadget TargetGadget(uint32_t agentId, uint32_t kind, bool health, bool name) {
    CAsTestGadget gadget(agentId, kind);
    gadget.hasHealth = health;
    gadget.showsName = name;
    gadget.level = 7;
    return gadget;
}

TEST(AsTargetChooseTest, EachKindOfAgentGetsItsFrame) {
    CGdCliTestContext gadgets;
    CAsTestGadget boss = TargetGadget(20, GadgetClient::GADGET_TYPE_PROP_BOSS, false, false);
    CAsTestGadget healthy = TargetGadget(21, GadgetClient::GADGET_TYPE_CRAFTING_STATION, true, false);
    CAsTestGadget named = TargetGadget(22, GadgetClient::GADGET_TYPE_CRAFTING_STATION, false, true);
    CAsTestGadget bare = TargetGadget(23, GadgetClient::GADGET_TYPE_RESOURCE_NODE, false, false);
    CAsTestAttackTarget bossPoint(30, &boss), nodePoint(31, &bare), orphan(32, nullptr);
    for (CAsTestGadget* gadget : {&boss, &healthy, &named, &bare})
        gadgets.Add(gadget);
    for (CAsTestAttackTarget* target : {&bossPoint, &nodePoint, &orphan})
        gadgets.Add(target);
    CAsFloaterTestAgent character(1, AGENT_TYPE_CHAR, {}), unknownGadget(24, AGENT_TYPE_GADGET, {}),
        item(40, AGENT_TYPE_ITEM, {});
    const struct {
        IAgent* agent;
        FFrameProc proc;
        const char* what;
    } cases[] = {
        {nullptr, nullptr, "no agent"},
        {&character, AgentStatusTargetCharacterProc, "a character"},
        {boss.agent, AgentStatusTargetPropBossProc, "a prop boss, even without health or name"},
        {healthy.agent, AgentStatusTargetGadgetProc, "a gadget with health"},
        {named.agent, AgentStatusTargetGadgetProc, "a gadget that shows its name"},
        {bare.agent, nullptr, "a gadget with neither"},
        {&unknownGadget, AgentStatusTargetGadgetProc, "a gadget the client does not know"},
        {bossPoint.agent, AgentStatusTargetPropBossProc, "a prop boss's attack target"},
        {nodePoint.agent, AgentStatusTargetGadgetProc, "another gadget's attack target"},
        {orphan.agent, AgentStatusTargetGadgetProc, "an attack target without its gadget"},
        {&item, nullptr, "an item"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AgentStatusChooseTargetProc(c.agent), c.proc) << c.what;
}

TEST(AsTargetChooseTest, AnAttackTargetIsShownAsItsGadget) {
    CGdCliTestContext gadgets;
    CAsTestGadget boss = TargetGadget(20, GadgetClient::GADGET_TYPE_PROP_BOSS, true, true);
    CAsTestAttackTarget point(30, &boss), orphan(31, nullptr);
    gadgets.Add(&boss);
    gadgets.Add(&point);
    gadgets.Add(&orphan);
    CAsFloaterTestAgent character(1, AGENT_TYPE_CHAR, {});
    const std::pair<IAgent*, IAgent*> cases[] = {
        {point.agent, boss.agent}, {orphan.agent, nullptr}, {boss.agent, boss.agent},
        {&character, &character},        {nullptr, nullptr},
    };
    for (const auto& [agent, shown] : cases)
        EXPECT_EQ(AgentStatusNormalizeTarget(agent), shown) << (agent ? agent->GetAgentId() : 0);
}

TEST(AsTargetBackgroundTest, TheSpeciesFlagsPickThePictureInTheirOrder) {
    const std::pair<uint32_t, uint32_t> cases[] = {
        {0, AGENT_STATUS_TARGET_ART_CHAR},
        {0x4, AGENT_STATUS_TARGET_ART_CHAR_FLAG_4},
        {0x4 | 0x20 | 0x1000 | (1u << 30), AGENT_STATUS_TARGET_ART_CHAR_FLAG_4},
        {(1u << 30) | 0x20, AGENT_STATUS_TARGET_ART_CHAR_FLAG_BIT_30},
        {0x20 | 0x1000, AGENT_STATUS_TARGET_ART_CHAR_FLAG_20},
        {0x1000, AGENT_STATUS_TARGET_ART_CHAR_FLAG_1000},
        {0x1 | 0x2 | 0x8 | 0x10 | 0x80, AGENT_STATUS_TARGET_ART_CHAR},
    };
    for (const auto& [flags, file] : cases)
        EXPECT_EQ(AgentStatusTargetCharacterBackground(flags), file) << std::hex << flags;
}

TEST(AsTargetProfessionRuleTest, OnlyAWorldVersusWorldMapHidesAnotherTeamsProfession) {
    const struct {
        bool wvwMap;
        uint32_t target, own;
        bool shown;
    } cases[] = {
        {true, 2, 3, false}, {true, 2, 2, true}, {true, 0, 1, false},
        {false, 2, 3, true}, {false, 0, 0, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AgentStatusTargetShowsProfession(c.wvwMap, c.target, c.own), c.shown)
            << c.wvwMap << " " << c.target << " " << c.own;
    const std::pair<uint32_t, bool> types[] = {{5, false}, {8, false}, {9, true}, {10, true}, {12, true}, {13, false}};
    for (const auto& [type, wvw] : types)
        EXPECT_EQ(WvwCliIsWvwMapType(type), wvw) << type;
}

void ExpectPlace(const TargetFramePlace& place, Vec2 pos, Vec2 size, const char* what) {
    EXPECT_FLOAT_EQ(place.pos.x, pos.x) << what;
    EXPECT_FLOAT_EQ(place.pos.y, pos.y) << what;
    EXPECT_FLOAT_EQ(place.size.x, size.x) << what;
    EXPECT_FLOAT_EQ(place.size.y, size.y) << what;
}

TEST(AsTargetLayoutTest, TheCharacterFramePlacesItsChildren) {
    TargetCharacterSizes sizes;
    sizes.health = {216, 27};
    sizes.name = {150, 30};
    sizes.species = {60, 12};
    sizes.compactName = {80, 14};
    sizes.buffs = {54, 32};
    sizes.profession = {24, 24};
    const TargetCharacterLayout layout = AgentStatusTargetCharacterLayout(sizes);
    ExpectPlace(layout.health, {0, 38}, {256, 32}, "health, its aspect kept at 256 wide");
    ExpectPlace(layout.name, {0, 51}, {150, 30}, "name plate");
    ExpectPlace(layout.species, {110, 24}, {60, 12}, "species text centred on 140");
    ExpectPlace(layout.compactName, {170, 54}, {80, 14}, "compact plate's right edge at 250, centred on 61");
    ExpectPlace(layout.portrait, {254, 19}, {70, 70}, "portrait");
    ExpectPlace(layout.buffs, {133, -12}, {54, 32}, "buffs centred on 160");
    ExpectPlace(layout.profession, {250, 70}, {24, 24}, "profession icon");
    // A health bar of no native width gets no height (no division by 0).
    sizes.health = {0, 27};
    EXPECT_EQ(AgentStatusTargetCharacterLayout(sizes).health.size.y, 0);
}

TEST(AsTargetLayoutTest, TheGadgetFrameScalesItsBarByItsOwnWidth) {
    const TargetGadgetLayout layout = AgentStatusTargetGadgetLayout({{216, 19}, {150, 30}, {32, 32}});
    ExpectPlace(layout.health, {-34, -60}, {216.0f * 216 / 190, 19.0f * 216 / 190}, "a 216-wide bar, about 245.6");
    ExpectPlace(layout.name, {0, -40}, {150, 30}, "name plate");
    ExpectPlace(layout.buffs, {0, -10}, {32, 32}, "buffs on the name plate");
    EXPECT_FLOAT_EQ(layout.natural.x, 216.0f * 216 / 190 - 34);
    EXPECT_FLOAT_EQ(layout.natural.y, 64);
    // Without children the background alone.
    const TargetGadgetLayout empty = AgentStatusTargetGadgetLayout({{0, 0}, {0, 0}, {0, 0}});
    EXPECT_FLOAT_EQ(empty.natural.x, 200);
    EXPECT_FLOAT_EQ(empty.natural.y, 64);
}

TEST(AsTargetLayoutTest, ThePropBossFrameCentresItsBar) {
    const TargetPropBossLayout layout = AgentStatusTargetPropBossLayout({{350, 35}, {120, 20}, {30, 14}, {64, 32}}, 256);
    ExpectPlace(layout.health, {-54, -0.75f}, {350, 35}, "centred on (121, 16.75)");
    ExpectPlace(layout.name, {12, 19.5f}, {120, 20}, "name plate");
    ExpectPlace(layout.level, {213, 20}, {30, 14}, "level centred on (228, 27)");
    ExpectPlace(layout.portrait, {0, 0}, {256, 128}, "portrait");
    ExpectPlace(layout.buffs, {0, 39.5f}, {64, 32}, "buffs on the name plate");
    EXPECT_FLOAT_EQ(layout.natural.x, 256);
    EXPECT_FLOAT_EQ(layout.natural.y, 128);
}

// The holder over a selection of the test's own, in a parent of the
// screen's size.
class AsTargetFrameTest : public CCtlSkinTestBase {
protected:
    void SetUp() override {
        CCtlSkinTestBase::SetUp();
        AgentStatusTargetSetSelection(&m_selection);
    }
    void TearDown() override {
        if (m_holder)
            FrameDestroy(m_holder);
        AgentStatusTargetSetSelection(nullptr);
        CCtlSkinTestBase::TearDown();
    }
    void MakeHolder() {
        m_holder = FrameCreate(m_parent, 0x10, 1, AgentStatusTargetFrameProc, nullptr);
        FrameSetPosAndSize(m_holder, {100, 200}, {400, 160});
        Advance();
    }
    void Lock(IAgent* agent) {
        Change(&CGpMouseTestSelection::m_locked, &IAgentSelectionNotify::OnLockedSelectionChanged, agent);
    }
    void SkillTarget(IAgent* agent) {
        Change(&CGpMouseTestSelection::m_skillTarget, &IAgentSelectionNotify::OnSkillTargetSelectionChanged, agent);
    }
    // Sets the selection and tells the listeners, as the context does.
    void Change(IAgent* CGpMouseTestSelection::*selection, void (IAgentSelectionNotify::*event)(IAgent*),
                IAgent* agent) {
        IAgent* previous = std::exchange(m_selection.*selection, agent);
        for (IAgentSelectionNotify* notify : m_selection.m_notify)
            (notify->*event)(previous);
        Advance();
    }
    uint32_t Target() const { return FrameGetChild(m_holder, AGENT_STATUS_TARGET_CHILD); }
    IAgent* Shown() const { return CtlInstanceFromFrame<Ui::IAgentStatusTargetFrame>(m_holder)->GetShownAgent(); }
    // A finalized monster of the character context while the object lives.
    struct CTestCharacter {
        explicit CTestCharacter(uint32_t id) : agent(std::make_unique<ChCliTest::CChCliTestAgent>(id,
                                                                                                 CharClient::CHAR_KIND_MONSTER)) {
            character = CharClientContext()->CreateCharacter(agent.get());
            character->Finalize();
        }
        // The agent's weak references end with it, as the agents' own do.
        ~CTestCharacter() {
            if (character)
                CharClientContext()->RemoveCharacter(character);
            agent->ClearRefs();
        }
        std::unique_ptr<ChCliTest::CChCliTestAgent> agent;
        CharClient::CCharacter* character = nullptr;
    };

    CGpMouseTestSelection m_selection;
    uint32_t m_holder = 0;
};

// The locked character gets the character frame with its children; anchor
// point 49 is usable at the holder's centre (screen coordinates) while it
// shows, unset when the lock goes.
TEST_F(AsTargetFrameTest, ALockedCharacterShowsTheCharacterFrameAndAnchor49) {
    CTestCharacter target(5);
    MakeHolder();
    EXPECT_EQ(Target(), 0u);
    EXPECT_EQ(AnchorPointGetFlags(AGENT_STATUS_TARGET_ANCHOR), 0u);
    Lock(target.agent.get());
    ASSERT_NE(Target(), 0u);
    EXPECT_TRUE(FrameHasClass(Target(), AgentStatusTargetCharacterProc));
    EXPECT_EQ(Shown(), target.agent.get());
    EXPECT_EQ(AnchorPointGetFlags(AGENT_STATUS_TARGET_ANCHOR), uint32_t{ANCHOR_POINT_FLAG_USABLE});
    const Vec2 natural = FrameGetNativeSize(m_holder);
    EXPECT_FLOAT_EQ(natural.x, AGENT_STATUS_TARGET_CHAR_SIZE.x);
    EXPECT_FLOAT_EQ(natural.y, AGENT_STATUS_TARGET_CHAR_SIZE.y);
    FrameSetPosAndSize(m_holder, {120, 210}, natural);
    Advance();
    const Vec2 centre = FrameLocalToScreen(m_holder, {natural.x / 2, natural.y / 2});
    EXPECT_FLOAT_EQ(AnchorPointGet(AGENT_STATUS_TARGET_ANCHOR).x, centre.x);
    EXPECT_FLOAT_EQ(AnchorPointGet(AGENT_STATUS_TARGET_ANCHOR).y, centre.y);
    // Every child of the table but the species text (a monster of no
    // species) and the context menu; the profession icon off a
    // world-versus-world map.
    for (const uint32_t code : {AGENT_STATUS_TARGET_CHAR_PORTRAIT, AGENT_STATUS_TARGET_CHAR_BUFFS,
                                AGENT_STATUS_TARGET_CHAR_HEALTH, AGENT_STATUS_TARGET_CHAR_COMPACT_NAME,
                                AGENT_STATUS_TARGET_CHAR_NAME, AGENT_STATUS_TARGET_CHAR_PROFESSION})
        EXPECT_NE(FrameGetChild(Target(), code), 0u) << code;
    EXPECT_EQ(FrameGetChild(Target(), AGENT_STATUS_TARGET_CHAR_SPECIES), 0u);
    EXPECT_EQ(FrameGetChild(Target(), AGENT_STATUS_TARGET_CHAR_MENU), 0u);
    EXPECT_TRUE(FrameHasClass(FrameGetChild(Target(), AGENT_STATUS_TARGET_CHAR_PROFESSION),
                              AgentStatusProfessionIconProc));
    EXPECT_EQ(CtlInstanceFromFrame<Ui::IAgentStatusTarget>(Target())->GetBackgroundFile(),
              uint32_t{AGENT_STATUS_TARGET_ART_CHAR});
    Lock(nullptr);
    EXPECT_EQ(Target(), 0u);
    EXPECT_EQ(AnchorPointGetFlags(AGENT_STATUS_TARGET_ANCHOR), 0u);
}

// With nothing locked a selection change shows the skill target; a holder
// made while only a skill target exists shows nothing until the next
// change; a lock goes before the skill target.
TEST_F(AsTargetFrameTest, TheSkillTargetShowsOnlyAfterAChangeWithNothingLocked) {
    CTestCharacter skillTarget(5), locked(6);
    m_selection.m_skillTarget = skillTarget.agent.get();
    MakeHolder();
    EXPECT_EQ(Target(), 0u);
    SkillTarget(nullptr);
    EXPECT_EQ(Target(), 0u);
    SkillTarget(skillTarget.agent.get());
    EXPECT_EQ(Shown(), skillTarget.agent.get());
    Lock(locked.agent.get());
    EXPECT_EQ(Shown(), locked.agent.get());
    Lock(nullptr);
    EXPECT_EQ(Shown(), skillTarget.agent.get());
}

// A prop boss's attack target shows the prop-boss frame for the boss's own
// agent; another attack target of the same boss changes nothing (the frame
// is not made again). A gadget with nothing to show gets no frame and
// clears anchor point 49.
TEST_F(AsTargetFrameTest, AttackTargetsShowTheirBossOnceAndABareGadgetNothing) {
    CGdCliTestContext gadgets;
    CAsTestGadget boss = TargetGadget(20, GadgetClient::GADGET_TYPE_PROP_BOSS, true, true);
    CAsTestGadget bare = TargetGadget(23, GadgetClient::GADGET_TYPE_RESOURCE_NODE, false, false);
    CAsTestAttackTarget first(30, &boss), second(31, &boss);
    gadgets.Add(&boss);
    gadgets.Add(&bare);
    gadgets.Add(&first);
    gadgets.Add(&second);
    MakeHolder();
    CAssertCatcher asserts;
    Lock(first.agent);
    const uint32_t frame = Target();
    ASSERT_NE(frame, 0u);
    EXPECT_TRUE(FrameHasClass(frame, AgentStatusTargetPropBossProc));
    EXPECT_EQ(Shown(), boss.agent);
    EXPECT_NE(FrameGetChild(frame, AGENT_STATUS_TARGET_BOSS_LEVEL), 0u) << "the boss's level";
    Lock(second.agent);
    EXPECT_EQ(Target(), frame);
    EXPECT_EQ(AnchorPointGetFlags(AGENT_STATUS_TARGET_ANCHOR), uint32_t{ANCHOR_POINT_FLAG_USABLE});
    Lock(bare.agent);
    EXPECT_EQ(Target(), 0u);
    EXPECT_EQ(Shown(), bare.agent);
    EXPECT_EQ(AnchorPointGetFlags(AGENT_STATUS_TARGET_ANCHOR), 0u);
    EXPECT_EQ(asserts.Count(), 0u);
}

// The gadget frame makes the health bar and the name plate only for what
// the gadget has, both for a gadget the client does not know.
TEST_F(AsTargetFrameTest, TheGadgetFrameShowsWhatTheGadgetHas) {
    CGdCliTestContext gadgets;
    CAsTestGadget healthy = TargetGadget(21, GadgetClient::GADGET_TYPE_CRAFTING_STATION, true, false);
    CAsTestGadget named = TargetGadget(22, GadgetClient::GADGET_TYPE_CRAFTING_STATION, false, true);
    gadgets.Add(&healthy);
    gadgets.Add(&named);
    CAsFloaterTestAgent unknown(24, AGENT_TYPE_GADGET, {});
    const struct {
        IAgent* agent;
        bool health, name;
    } cases[] = {{healthy.agent, true, false}, {named.agent, false, true}, {&unknown, true, true}};
    MakeHolder();
    for (const auto& c : cases) {
        Lock(c.agent);
        ASSERT_TRUE(FrameHasClass(Target(), AgentStatusTargetGadgetProc)) << c.agent->GetAgentId();
        EXPECT_EQ(FrameGetChild(Target(), AGENT_STATUS_TARGET_GADGET_HEALTH) != 0, c.health) << c.agent->GetAgentId();
        EXPECT_EQ(FrameGetChild(Target(), AGENT_STATUS_TARGET_GADGET_NAME) != 0, c.name) << c.agent->GetAgentId();
        EXPECT_NE(FrameGetChild(Target(), AGENT_STATUS_TARGET_GADGET_BUFFS), 0u);
        EXPECT_EQ(CtlInstanceFromFrame<Ui::IAgentStatusTarget>(Target())->GetBackgroundFile(),
                  uint32_t{AGENT_STATUS_TARGET_ART_GADGET});
    }
}

// A character gone between the selection and the paint leaves an empty
// frame that paints without asserting.
TEST_F(AsTargetFrameTest, ACharacterGoneBeforeThePaintDrawsAnEmptyFrame) {
    auto target = std::make_unique<CTestCharacter>(5);
    MakeHolder();
    Lock(target->agent.get());
    const uint32_t frame = Target();
    ASSERT_NE(frame, 0u);
    Paint();
    EXPECT_EQ(Drawn(frame, 0), 1u) << "the background";
    CAssertCatcher asserts;
    target.reset();
    FrameInvalidate(frame);
    Paint();
    EXPECT_EQ(Target(), frame);
    EXPECT_EQ(CtlInstanceFromFrame<Ui::IAgentStatusTarget>(frame)->GetAgent(), nullptr);
    EXPECT_EQ(CtlInstanceFromFrame<Ui::IAgentStatusTarget>(frame)->GetBackgroundFile(), 0u);
    EXPECT_EQ(Drawn(frame, 0), 0u);
    EXPECT_EQ(asserts.Count(), 0u);
    Lock(nullptr);
}

// A character frame made with what is not a character asserts and makes
// nothing.
TEST_F(AsTargetFrameTest, ACharacterFrameOfAnotherAgentAssertsAndStaysEmpty) {
    CAsFloaterTestAgent gadget(21, AGENT_TYPE_GADGET, {});
    CAssertCatcher asserts;
    const uint32_t frame = FrameCreate(m_parent, 0x30, 2, AgentStatusTargetCharacterProc, &gadget);
    EXPECT_GE(asserts.Count(), 1u);
    EXPECT_EQ(CtlInstanceFromFrame<Ui::IAgentStatusTarget>(frame)->GetAgent(), nullptr);
    EXPECT_EQ(FrameGetChild(frame, AGENT_STATUS_TARGET_CHAR_HEALTH), 0u);
    FrameDestroy(frame);
}

}  // namespace

namespace {

// The character's visual goes: the character frame destroys itself; the
// holder keeps its agent and shows nothing until the selection changes.
TEST_F(AsTargetFrameTest, TheCharacterFrameGoesWithItsVisual) {
    CAvTestCharacterFactory factory;
    factory.name = u"Thornback";
    AgentViewContextGet()->SetFactory(AGENT_TYPE_CHAR, &factory);
    AgentViewContextGet()->Start();
    {
        CTestCharacter target(5), next(6);
        MakeHolder();
        Lock(target.agent.get());
        ASSERT_NE(Target(), 0u);
        CharClientContext()->RemoveCharacter(std::exchange(target.character, nullptr));
        Advance();
        EXPECT_EQ(Target(), 0u);
        EXPECT_EQ(Shown(), target.agent.get());
        Lock(next.agent.get());
        EXPECT_TRUE(FrameHasClass(Target(), AgentStatusTargetCharacterProc));
        Lock(nullptr);
    }
    AgentViewContextGet()->Stop();
    AgentViewContextGet()->SetFactory(AGENT_TYPE_CHAR, nullptr);
}

}  // namespace
