#include "Game/AgentView/AvCharacter.h"

#include "Core/Common/Prop.h"
#include "Engine/Text/Text.h"
#include "Game/Agent/AgCharTestStub.h"
#include "Game/AgentView/AvContext.h"
#include "Game/Char/Cli/ChCliCharacter.h"
#include "Game/Char/Cli/ChCliContext.h"
#include "Game/Char/Cli/ChCliSkillbarTestUtil.h"
#include "Game/Combat/Cli/CombatCliBuff.h"
#include "Game/Content/ContentClasses.h"
#include "Game/Content/ContentItem.h"
#include "Game/Item/Cli/ItCliItem.h"
#include "Game/Pref/Pref.h"
#include "Tests/AssertCatcher.h"
#include "Tests/LogCatcher.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// A character agent whose position, facing, velocity, medium and movement
// state the test sets.
class CAvCharacterTestAgent final : public CAgCharTestStub {
public:
    CAvCharacterTestAgent(uint32_t agentId, uint32_t kind) : CAgCharTestStub(agentId, kind) {}
    // As the world's agents do when they go.
    ~CAvCharacterTestAgent() { ClearRefs(); }

    float GetHeight() const override { return height; }
    Vec3 GetVelocity() override { return velocity; }
    Vec3 GetFacing() override { return facing; }
    uint32_t GetMedium() override { return medium; }
    Vec3 GetPosition() override { return position; }
    uint32_t GetMovementState() const override { return movementState; }
    bool IsInMedium2() const override { return medium == 2; }

    Vec3 position = {10.0f, 20.0f, -5.0f};
    Vec3 facing = {1.0f, 0.0f, 0.0f};
    Vec3 velocity = {0.0f, 0.0f, 0.0f};
    uint32_t medium = 0;
    uint32_t movementState = 0;
    float height = 100.0f;
};

// A monster of the thread's character client context on its own agent,
// without a model to load (no definition), and its visual character. The
// load phase of the agent view context ends for the test unless it asks
// for one.
class AvCharacterTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_props = PropContextCreate(PROP_CONTEXT_FLAG_CLIENT);
        PropContextSet(m_props);
        PrefInit();
        Agent::AgentTimerHeapSet(&m_heap);
        Views().ResetModelCounts();
        Views().EndLoadPhase();
    }
    void TearDown() override {
        m_visuals.clear();
        for (CharClient::CCharacter* character : m_characters)
            CharClientContext()->RemoveCharacter(character);
        // The context as the program starts it: no counts, no phase ended.
        Views().ResetModelCounts();
        Views().BeginLoadPhase();
        Agent::AgentTimerHeapSet(nullptr);
        PropContextSet(nullptr);
        PropContextDestroy(m_props);
    }
    static IAvContext& Views() { return *AgentViewContextGet(); }

    CharClient::CCharacter* AddCharacter(CAvCharacterTestAgent* agent) {
        CharClient::CCharacter* character = CharClientContext()->CreateCharacter(agent);
        m_characters.push_back(character);
        return character;
    }
    // The last visual and character go.
    void RemoveLast() {
        m_visuals.clear();
        CharClientContext()->RemoveCharacter(m_characters.back());
        m_characters.pop_back();
    }
    AgentView::CAvCharacter& AddVisual(CAvCharacterTestAgent* agent) {
        m_visuals.push_back(std::make_unique<AgentView::CAvCharacter>(AddCharacter(agent)));
        return *m_visuals.back();
    }

    PropContext* m_props = nullptr;
    Agent::CAgentTimerHeap m_heap;
    CAvCharacterTestAgent m_agent{7, CharClient::CHAR_KIND_MONSTER};
    CAvCharacterTestAgent m_other{8, CharClient::CHAR_KIND_MONSTER};
    std::vector<CharClient::CCharacter*> m_characters;
    std::vector<std::unique_ptr<AgentView::CAvCharacter>> m_visuals;
};

using AvCharacterTestEvent = std::function<void(AgentView::CAvCharacter&, CharClient::CCharacter*)>;

struct AvCharacterTestFlagCase {
    const char* name;
    uint32_t flagsBefore;
    AvCharacterTestEvent event;
    uint32_t flagsAfter;
    // The machine's new request; none: the request before stays.
    uint32_t requestedState;
};

}  // namespace

// Each event sets or clears its flag and hands its request to the machine.
TEST_F(AvCharacterTest, EventsSetFlagsAndRequestStates) {
    using CChar = CharClient::CCharacter;
    using AgentView::CAvCharacter;
    constexpr uint32_t kDown = AgentView::AVCHARACTER_FLAG_KNOCKED_DOWN;
    constexpr uint32_t kSplat = AgentView::AVCHARACTER_FLAG_LAND_SPLAT;
    constexpr uint32_t kFrozen = AgentView::AVCHARACTER_FLAG_FROZEN;
    constexpr uint32_t kNone = AvChar::CHAR_STATE_NONE;
    const AvCharacterTestFlagCase cases[] = {
        {"blowout", 0, [](CAvCharacter& v, CChar* c) { v.OnBlowout(c, 0, 1.0f); }, kDown,
         AvChar::CHAR_STATE_GROUND_BLOWOUT},
        {"blowout phase 1", kDown, [](CAvCharacter& v, CChar* c) { v.OnBlowoutPhase1(c); }, 0,
         AvChar::CHAR_STATE_GROUND_RECOVER_FORWARD},
        {"blowout ends", kDown, [](CAvCharacter& v, CChar* c) { v.OnBlowoutStartOrEnd(c); }, 0, kNone},
        {"knockdown", 0, [](CAvCharacter& v, CChar* c) { v.OnKnockdown(c, 0, 0); }, kDown,
         AvChar::CHAR_STATE_GROUND_KNOCKDOWN_BACK},
        {"knockdown phase", kDown, [](CAvCharacter& v, CChar* c) { v.OnKnockdownPhase(c); }, 0,
         AvChar::CHAR_STATE_GROUND_RECOVER_FORWARD},
        {"knockdown ends", kDown, [](CAvCharacter& v, CChar* c) { v.OnKnockdownStartOrEnd(c); }, 0, kNone},
        {"land splat", 0, [](CAvCharacter& v, CChar* c) { v.OnLandSplat(c); }, kSplat,
         AvChar::CHAR_STATE_AIR_SPLAT},
        {"land splat ends", kSplat, [](CAvCharacter& v, CChar* c) { v.OnLandSplatEnd(c); }, 0,
         AvChar::CHAR_STATE_GROUND_RECOVER_FORWARD},
        {"stun of kind 1 freezes", 0, [](CAvCharacter& v, CChar* c) { v.OnStun(c, 1, 1); }, kFrozen, kNone},
        {"stun of kind 2", 0, [](CAvCharacter& v, CChar* c) { v.OnStun(c, 1, 2); }, 0,
         AvChar::CHAR_STATE_GROUND_STUN},
        {"stun end 1 thaws", kFrozen, [](CAvCharacter& v, CChar* c) { v.OnStunStartOrEnd(c, 1); }, 0, kNone},
        {"stun end 2 keeps the freeze", kFrozen, [](CAvCharacter& v, CChar* c) { v.OnStunStartOrEnd(c, 2); },
         kFrozen, kNone},
        {"float", 0, [](CAvCharacter& v, CChar* c) { v.OnFloat(c, nullptr); }, 0, AvChar::CHAR_STATE_WATER_FLOAT},
        {"sink", 0, [](CAvCharacter& v, CChar* c) { v.OnSink(c, 0); }, 0, AvChar::CHAR_STATE_WATER_SINK},
        {"evade", 0, [](CAvCharacter& v, CChar* c) { v.OnMoveEvade(c, 0); }, 0,
         AvChar::CHAR_STATE_GROUND_EVADE_BACKWARD},
        {"downed", 0, [](CAvCharacter& v, CChar* c) { v.OnDowned(c, {}); }, 0, AvChar::CHAR_STATE_GROUND_DOWNED},
    };
    for (const AvCharacterTestFlagCase& c : cases) {
        SCOPED_TRACE(c.name);
        CAvCharacterTestAgent agent{static_cast<uint32_t>(20 + (&c - cases)), CharClient::CHAR_KIND_MONSTER};
        AgentView::CAvCharacter& visual = AddVisual(&agent);
        // The flags before the event, set through the events that own them.
        if (c.flagsBefore & kDown)
            visual.OnKnockdown(m_characters.back(), 0, 0);
        if (c.flagsBefore & kSplat)
            visual.OnLandSplat(m_characters.back());
        if (c.flagsBefore & kFrozen)
            visual.OnStun(m_characters.back(), 0, 1);
        ASSERT_EQ(visual.GetFlags(), c.flagsBefore);
        const uint32_t pending = visual.GetMachine().GetPendingRequest().state;

        c.event(visual, m_characters.back());
        EXPECT_EQ(visual.GetFlags(), c.flagsAfter);
        EXPECT_EQ(visual.GetMachine().GetPendingRequest().state, c.requestedState == kNone ? pending : c.requestedState);
        RemoveLast();
    }
}

// An event of another character is reported and changes nothing.
TEST_F(AvCharacterTest, EventsOfAnotherCharacterChangeNothing) {
    AgentView::CAvCharacter& visual = AddVisual(&m_agent);
    CharClient::CCharacter* other = AddCharacter(&m_other);
    CAssertCatcher asserts;
    visual.OnKnockdown(other, 0, 0);
    visual.OnSkillClient(other, 55);
    EXPECT_EQ(visual.GetFlags(), 0u);
    EXPECT_EQ(visual.GetSkillId(), 0u);
    EXPECT_TRUE(asserts.Saw("character == m_character"));
}

// The skill events keep the current skill, its stage and target; a reset
// keeps the skill before.
TEST_F(AvCharacterTest, SkillStateFollowsTheSkillEvents) {
    AgentView::CAvCharacter& visual = AddVisual(&m_agent);
    CharClient::CCharacter* character = m_characters.back();

    visual.OnSkillClient(character, 31);
    EXPECT_EQ(visual.GetSkillId(), 31u);
    EXPECT_EQ(visual.GetSkillStage(), 0);
    EXPECT_EQ(visual.GetSkillTarget(), nullptr);

    visual.OnSkillStep(character, &m_other, nullptr, 0, 2, nullptr);
    EXPECT_EQ(visual.GetSkillStage(), 2);
    EXPECT_EQ(visual.GetSkillTarget(), &m_other);
    EXPECT_EQ(visual.GetLookTarget(), &m_other);

    visual.OnSkillAnimHit(character, nullptr, 0, false);
    EXPECT_EQ(visual.GetFlags() & AgentView::AVCHARACTER_FLAG_SKILL_HIT, 0u) << "not the final hit";
    visual.OnSkillAnimHit(character, nullptr, 0, true);
    EXPECT_NE(visual.GetFlags() & AgentView::AVCHARACTER_FLAG_SKILL_HIT, 0u);

    visual.OnSkillClient(character, 31);
    visual.OnSkillClientStartOrEnd(character);
    EXPECT_EQ(visual.GetSkillId(), 0u);
    EXPECT_EQ(visual.GetPreviousSkillId(), 31u);
    EXPECT_EQ(visual.GetSkillStage(), 0);
    EXPECT_EQ(visual.GetSkillTarget(), nullptr);
    EXPECT_EQ(visual.GetFlags() & AgentView::AVCHARACTER_FLAG_SKILL_HIT, 0u);

    visual.OnSkillClient(character, 32);
    visual.OnDeath(character, {});
    EXPECT_EQ(visual.GetSkillId(), 0u);
    EXPECT_EQ(visual.GetPreviousSkillId(), 0u) << "a death forgets the skill before";
}

// The skill target is a weak reference: it reads null once its agent goes.
TEST_F(AvCharacterTest, SkillTargetClearsWhenItsAgentGoes) {
    AgentView::CAvCharacter& visual = AddVisual(&m_agent);
    auto target = std::make_unique<CAvCharacterTestAgent>(9, CharClient::CHAR_KIND_MONSTER);
    visual.OnSkillStep(m_characters.back(), target.get(), nullptr, 0, 1, nullptr);
    ASSERT_EQ(visual.GetSkillTarget(), target.get());
    target.reset();
    EXPECT_EQ(visual.GetSkillTarget(), nullptr);
    EXPECT_EQ(visual.GetLookTarget(), nullptr) << "not the controlled character";
}

// A sudden turn of the motion names the machine's next transition.
TEST_F(AvCharacterTest, TurnCodesNameTheTransition) {
    AgentView::CAvCharacter& visual = AddVisual(&m_agent);
    const struct {
        uint32_t code;
        uint32_t transition;
    } cases[] = {{2, AvChar::CHAR_TRANSITION_TURN_90_LEFT},
                 {4, AvChar::CHAR_TRANSITION_TURN_180},
                 {6, AvChar::CHAR_TRANSITION_TURN_90_RIGHT},
                 {0, AvChar::CHAR_TRANSITION_NONE},
                 {3, AvChar::CHAR_TRANSITION_NONE}};
    for (const auto& c : cases) {
        visual.SetTurnTransition(c.code);
        EXPECT_EQ(visual.GetMachine().GetNextTransition(), c.transition) << "code " << c.code;
    }
}

// The visual answers with its motion: centre, position, forward and yaw;
// without a bone the target point is the agent's raised by its height.
TEST_F(AvCharacterTest, AnswersComeFromTheMotion) {
    m_agent.facing = {0.0f, 1.0f, 0.0f};
    AgentView::CAvCharacter& visual = AddVisual(&m_agent);
    IAvAgent& face = visual;
    EXPECT_EQ(face.GetPosition(), m_agent.position);
    EXPECT_EQ(face.GetCenter(), m_agent.position);
    EXPECT_EQ(face.GetForward(), m_agent.facing);
    EXPECT_FLOAT_EQ(face.GetYaw(), 1.5707964f);
    EXPECT_EQ(face.GetAgent(), &m_agent);
    EXPECT_EQ(face.AsCharacter()->GetCharacter(), m_characters.back());
    const Vec3 target = face.GetTargetPoint();
    EXPECT_EQ(target, (Vec3{10.0f, 20.0f, -5.0f - 100.0f * visual.GetScale()}));
    EXPECT_FLOAT_EQ(visual.GetWaterDepthThreshold(), 35.0f);
}

// The display name is a coded text: the name the server gives a creature
// shows verbatim (the name plates decode it), a coded name as it is.
TEST_F(AvCharacterTest, TheDisplayNameIsCodedText) {
    const std::u16string coded = TextFormat(AgentView::AVCHARACTER_TEXT_LITERAL, TEXT_PARAM_LITERAL1, u"Thornback",
                                            TEXT_PARAM_END);
    const std::u16string codedOther = TextFormat(AgentView::AVCHARACTER_TEXT_LITERAL, TEXT_PARAM_LITERAL1,
                                                 u"Mossback", TEXT_PARAM_END);
    const struct {
        const char16_t* nameOverride;
        const char16_t* codedName;
        std::u16string shown;
    } cases[] = {
        {u"Thornback", u"", coded},
        {u"Thornback", codedOther.c_str(), coded},
        {u"", codedOther.c_str(), codedOther},
        {u"", u"", u""},
    };
    AgentView::CAvCharacter& visual = AddVisual(&m_agent);
    CharClient::CCharacter* character = m_characters.back();
    for (const auto& c : cases) {
        character->SetNameOverride(c.nameOverride);
        character->SetCodedName(c.codedName);
        const char16_t* shown = visual.GetDisplayName();
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(std::u16string(shown), c.shown);
        EXPECT_TRUE(c.shown.empty() || TextValidateCoded(shown));
    }
}

// Ground or water under a moving character on the ground: deep water below
// the depth threshold, shallow water below level 0 (z points down).
TEST_F(AvCharacterTest, TerrainTokenFollowsTheWaterDepth) {
    AgentView::CAvCharacter& visual = AddVisual(&m_agent);
    const struct {
        float z;
        uint32_t medium;
        uint32_t movementState;
        uint64_t token;
    } cases[] = {
        {10.0f, 0, 1, AgentView::AVCHARACTER_TERRAIN_SHALLOW_WATER},
        {50.0f, 0, 1, AgentView::AVCHARACTER_TERRAIN_DEEP_WATER},
        {-10.0f, 2, 1, AgentView::AVCHARACTER_TERRAIN_DEEP_WATER},  // not on the ground: kept
        {-10.0f, 0, 0, AgentView::AVCHARACTER_TERRAIN_DEEP_WATER},  // steady: kept
        {-10.0f, 0, 1, 0},
    };
    for (const auto& c : cases) {
        m_agent.position.z = c.z;
        m_agent.medium = c.medium;
        m_agent.movementState = c.movementState;
        visual.Advance(0.04f, {});
        EXPECT_EQ(visual.GetTerrainToken(), c.token) << "z " << c.z << " medium " << c.medium;
    }
}

// In the load phase a character whose model is not loaded counts one
// request and stays still; deleted while loading it counts one loaded.
// After the phase it counts nothing and moves from the first frame.
TEST_F(AvCharacterTest, LoadPhaseHoldsALoadingCharacterStill) {
    const struct {
        const char* name;
        bool loadPhase;
        uint32_t requested;
        bool moves;
    } cases[] = {{"in the load phase", true, 1, false}, {"after the load phase", false, 0, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Views().ResetModelCounts();
        if (c.loadPhase)
            Views().BeginLoadPhase();
        else
            Views().EndLoadPhase();
        m_agent.position = {0.0f, 0.0f, 0.0f};
        AgentView::CAvCharacter& visual = AddVisual(&m_agent);
        EXPECT_EQ(Views().GetModelsRequested(), c.requested);
        EXPECT_EQ(Views().GetModelsLoaded(), 0u);
        EXPECT_EQ((visual.GetFlags() & AgentView::AVCHARACTER_FLAG_LOADING) != 0, c.loadPhase);

        m_agent.position = {30.0f, 0.0f, 0.0f};
        visual.Advance(0.04f, {});
        EXPECT_EQ(visual.GetPosition() == m_agent.position, c.moves);

        m_visuals.clear();
        EXPECT_EQ(Views().GetModelsLoaded(), c.requested) << "a visual deleted while loading";
        RemoveLast();
    }
}

// The motion's debounce timer runs through the character's own timer
// queue: a monster stopping keeps its moving mode until timer 1 fires;
// the fidget timer (0) leaves the motion alone.
TEST_F(AvCharacterTest, TimersGoToTheirComponents) {
    m_agent.movementState = 1;
    AgentView::CAvCharacter& visual = AddVisual(&m_agent);
    visual.Advance(0.04f, {});
    ASSERT_EQ(visual.GetMotion().GetMovementMode(), 1u);

    m_agent.movementState = 0;
    visual.Advance(0.04f, {});
    EXPECT_EQ(visual.GetMotion().GetMovementMode(), 1u) << "debounced";
    EXPECT_TRUE(visual.Contains(AvChar::TIMER_MOVE_MODE));
    visual.OnQueuedTimer(AvChar::TIMER_FIDGET, nullptr);
    EXPECT_EQ(visual.GetMotion().GetMovementMode(), 1u);

    m_heap.FireUntil(m_heap.GetTime() + AgentView::CAvCharMotion::MODE_DEBOUNCE_MS);
    EXPECT_EQ(visual.GetMotion().GetMovementMode(), 0u);
    EXPECT_FALSE(visual.Contains(AvChar::TIMER_MOVE_MODE));
}

// The agent view context makes a visual character for every finalized
// client character and deletes it with the character; the controlled
// character's visual is the context's controlled visual.
TEST_F(AvCharacterTest, TheContextMakesOneForEveryCharacter) {
    AgentView::CContext context;
    context.Start();
    CharClient::CCharacter* character = AddCharacter(&m_agent);
    character->Finalize();
    auto* visual = dynamic_cast<AgentView::CAvCharacter*>(context.Find(&m_agent));
    ASSERT_NE(visual, nullptr);
    EXPECT_EQ(visual->GetCharacter(), character);
    EXPECT_TRUE(character->HasNotify(visual));
    EXPECT_EQ(context.GetControlledAvCharacter(), nullptr);

    CharClientContext()->SetControlledCharacter(character);
    EXPECT_EQ(context.GetControlledAvCharacter(), visual);
    CharClientContext()->SetControlledCharacter(nullptr);
    EXPECT_EQ(context.GetControlledAvCharacter(), nullptr);

    TAvAgentRef ref;
    ref.Set(visual);
    CharClientContext()->RemoveCharacter(character);
    m_characters.clear();
    EXPECT_EQ(context.Find(&m_agent), nullptr);
    EXPECT_EQ(ref.Get(), nullptr) << "deleted with its character";
    context.Stop();
}

// The skill bar is subscribed exactly while the character is the
// controlled one, and forgotten when it goes first.
TEST_F(AvCharacterTest, TheSkillBarIsHeardWhileControlled) {
    CharClient::ChCliSkillbarTestUtil::CTestWorld world;
    CharClient::CCharacter* character = AddCharacter(&m_agent);
    auto* skillbar = new CharClient::CSkillbar(character, &world);
    ASSERT_TRUE(character->AdoptSkillbar(skillbar));
    character->Finalize();
    m_visuals.push_back(std::make_unique<AgentView::CAvCharacter>(character));
    AgentView::CAvCharacter& visual = *m_visuals.back();
    EXPECT_EQ(visual.GetSubscribedSkillbar(), nullptr);

    CharClientContext()->SetControlledCharacter(character);
    EXPECT_EQ(visual.GetSubscribedSkillbar(), skillbar);
    CharClientContext()->SetControlledCharacter(nullptr);
    EXPECT_EQ(visual.GetSubscribedSkillbar(), nullptr);

    CharClientContext()->SetControlledCharacter(character);
    visual.OnSkillbarDestroyed(character);
    EXPECT_EQ(visual.GetSubscribedSkillbar(), nullptr);
    CharClientContext()->SetControlledCharacter(nullptr);
}

// The skill and emote events stop the animation player's queued action;
// the skill events clear its rate override too.
TEST_F(AvCharacterTest, SkillAndEmoteEventsStopThePlayersAction) {
    using CChar = CharClient::CCharacter;
    using AgentView::CAvCharacter;
    const struct {
        const char* name;
        AvCharacterTestEvent event;
        bool clearsRate;
    } cases[] = {
        {"skill begin", [](CAvCharacter& v, CChar* c) { v.OnSkillBegin(c, nullptr, nullptr); }, true},
        {"skill finish", [](CAvCharacter& v, CChar* c) { v.OnSkillFinish(c, nullptr, nullptr, 0, 0); }, true},
        {"emote begin", [](CAvCharacter& v, CChar* c) { v.OnEmoteBegin(c, 1); }, false},
        {"emote end", [](CAvCharacter& v, CChar* c) { v.OnEmoteEnd(c, 1); }, false},
    };
    AgentView::CAvCharacter& visual = AddVisual(&m_agent);
    AgentView::CAvCharAnimPlayer& player = visual.GetAnimPlayer();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        player.SetRateOverride(2.0f, 1.0f);
        player.QueueActionAnimation(AgentView::CHAR_ANIM_LAYER_FULL_BODY, 0x1234, 1.0f, 0.1f, 0.1f, 0);
        ASSERT_TRUE(player.IsActionQueued());
        c.event(visual, m_characters.back());
        EXPECT_FALSE(player.IsActionQueued());
        EXPECT_EQ(player.GetRateOverrideTime() == 0.0f, c.clearsRate);
    }
}

// A buff event of another character's combatant is reported and shows no
// effect on this one.
TEST_F(AvCharacterTest, BuffEventsOfAnotherCombatantAreReported) {
    AgentView::CAvCharacter& visual = AddVisual(&m_agent);
    CharClient::CCharacter* other = AddCharacter(&m_other);
    const CombatClient::BuffData buff;
    CAssertCatcher asserts;
    visual.OnBuffAdded(other->GetCombatant(), nullptr, &buff);
    visual.OnBuffRemoved(other->GetCombatant(), nullptr, &buff);
    EXPECT_EQ(asserts.Texts(), std::vector<std::string>(2, "character == m_character"));
    EXPECT_EQ(visual.GetEffects().GetBuffEffect(nullptr), nullptr);
}

namespace {

// The audio context of the visual character tests: the agents it knows.
class CAvCharacterTestAudio final : public IAuContext {
public:
    CAvCharacterTestAudio() { m_previous = AuContextSet(this); }
    ~CAvCharacterTestAudio() { AuContextSet(m_previous); }
    void PlayUiSound(uint32_t) override {}
    void RegisterAgent(IAuAgent* agent) override { registered.push_back(agent); }
    void UnregisterAgent(IAuAgent* agent) override { unregistered.push_back(agent); }

    std::vector<IAuAgent*> registered;
    std::vector<IAuAgent*> unregistered;

private:
    IAuContext* m_previous = nullptr;
};

}  // namespace

// The character's events reach its equipment and its sound component.
TEST_F(AvCharacterTest, EventsReachEquipmentAndSound) {
    CAvCharacterTestAudio audio;
    AgentView::CAvCharacter& visual = AddVisual(&m_agent);
    CharClient::CCharacter* character = m_characters.back();
    IAvCharacter& face = visual;
    EXPECT_EQ(face.GetCharSound(), &visual.GetSound());
    EXPECT_EQ(face.GetCharEquipment(), &visual.GetEquipment());
    EXPECT_EQ(audio.registered, std::vector<IAuAgent*>{&visual.GetSound()});

    const uint8_t bytes[3] = {0, 0, 0};
    visual.OnHit(character, 10.0f, nullptr, 0, nullptr, bytes, nullptr, 0);
    EXPECT_TRUE(visual.GetSound().IsHitBoosted());

    const AgentView::CAvCharEquipment& equipment = visual.GetEquipment();
    visual.OnDeath(character, {});
    EXPECT_EQ(equipment.GetPoint(AgentView::AVCHAREQUIP_POINT_MAIN_GRIP).hidden, 1.0f);
    EXPECT_FALSE(visual.GetSound().IsHitBoosted());
    visual.OnRally(character, CharClient::CHAR_LIFE_DEAD, 0);
    EXPECT_EQ(equipment.GetPoint(AgentView::AVCHAREQUIP_POINT_MAIN_GRIP).hidden, 0.0f);

    IAuAgent* sound = &visual.GetSound();
    RemoveLast();
    EXPECT_EQ(audio.unregistered, std::vector<IAuAgent*>{sound});
}

// The character's inventory reaches the equipment: an equipped sword takes
// its socket, stays unlinked while its set is not the active one, goes to
// the main-hand grip when it becomes active, and is let go when unequipped.
TEST_F(AvCharacterTest, TheInventorysWeaponsReachTheEquipment) {
    // The test's item is its own: without an item context the inventory
    // lets go of it instead of handing it back.
    struct NoItemContext {
        PropContext* props = PropContextGet();
        void* const saved = props->slots[PROP_SLOT_ITEM_CLIENT];
        NoItemContext() { props->slots[PROP_SLOT_ITEM_CLIENT] = nullptr; }
        ~NoItemContext() { props->slots[PROP_SLOT_ITEM_CLIENT] = saved; }
    } noItemContext;
    Content::CItemWeapon swordRecord{};
    swordRecord.m_Type = Content::ITEM_WEAPON_TYPE_SWORD;
    Content::CItemDef swordDef{};
    swordDef.m_Type = Content::ITEM_TYPE_WEAPON;
    swordDef.m_Variant = &swordRecord;
    ItemClient::CItem sword(5);
    sword.SetDef(&swordDef);
    {
        CharClient::CCharacter* character = AddCharacter(&m_agent);
        auto* inventory = new CharClient::CInventory(character);
        ASSERT_TRUE(character->AdoptInventory(inventory));
        m_visuals.push_back(std::make_unique<AgentView::CAvCharacter>(character));
        const AgentView::CAvCharEquipment& equipment = m_visuals.back()->GetEquipment();
        constexpr uint32_t kSwordSocket = 6;  // slot 29, land set A's main hand

        ASSERT_TRUE(inventory->EquipItem(&sword, 29));
        EXPECT_EQ(equipment.GetSocket(kSwordSocket).GetItem(), &sword);
        EXPECT_EQ(equipment.GetSocket(kSwordSocket).GetLinkedSocket(), AgentView::AVCHAREQUIP_POINT_NONE);
        EXPECT_EQ(equipment.GetArmorItems(), std::vector<ItemClient::CItem*>{&sword});

        ASSERT_TRUE(inventory->SetActiveWeaponSet(4));
        // Without a model the weapon of the active set is drawn.
        EXPECT_EQ(equipment.GetSocket(kSwordSocket).GetLinkedSocket(), AgentView::AVCHAREQUIP_POINT_MAIN_GRIP);
        EXPECT_TRUE(equipment.GetSocket(kSwordSocket).IsDrawn());

        ASSERT_TRUE(inventory->UnequipItem(&sword));
        EXPECT_EQ(equipment.GetSocket(kSwordSocket).GetItem(), nullptr);
        EXPECT_TRUE(equipment.GetArmorItems().empty());
        EXPECT_EQ(equipment.GetPoint(AgentView::AVCHAREQUIP_POINT_MAIN_GRIP).linked, nullptr);
        RemoveLast();
    }
}
