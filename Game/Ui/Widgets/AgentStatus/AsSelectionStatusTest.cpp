// The selection ring and the attitude marker: the ring by selection, lock
// and hover, the marker by what the agent is to the player, the classes of
// the visible attitudes, and the frame's reading of the selection and its
// messages.

#include "Game/Ui/Widgets/AgentStatus/AsSelectionStatus.h"

#include "Game/AgentView/AvSelect.h"
#include "Game/Ui/Widgets/AgentStatus/AsHealth.h"
#include "Game/Ui/Widgets/AgentStatus/AsTestUtil.h"
#include "Game/Ui/Widgets/AgentStatus/AsFloaterTestUtil.h"
#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Builds the facts of a selected agent while a controlled character exists. The zero
// initialisation leaves the rest at rest: not a gadget, not the player's own agent, visible
// attitude 0 and out of range, so a case changes only what it is about.
SelectionStatusFacts Selected(bool locked, bool hovered) {
    SelectionStatusFacts f = {};
    f.selected = true;
    f.hovered = hovered;
    f.lockedOrSkillTarget = locked;
    f.hasControlled = true;
    return f;
}

TEST(AsSelectionRingTest, TheRingFollowsTheLockAndTheHover) {
    // Lock and hover stay set here, so the row shows that without the selection neither of them
    // brings up a ring.
    SelectionStatusFacts notSelected = Selected(true, true);
    notSelected.selected = false;
    // Selected and locked as well, so the excluded type alone must suppress the ring.
    SelectionStatusFacts item = Selected(true, false);
    item.agentTypeExcluded = true;
    struct Case {
        const char* what;
        SelectionStatusFacts facts;
        uint32_t ring;
    };
    const Case cases[] = {
        {"locked and hovered", Selected(true, true), 156553},
        {"locked", Selected(true, false), 156552},
        {"selected and hovered", Selected(false, true), 156564},
        {"selected", Selected(false, false), 156563},
        {"not selected", notSelected, AGENT_STATUS_SELECTION_NO_FILE},
        {"an item never", item, AGENT_STATUS_SELECTION_NO_FILE},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AgentStatusSelectionRing(c.facts), c.ring) << c.what;
}

TEST(AsSelectionMarkerTest, TheMarkerTellsWhatTheLockedAgentIsToThePlayer) {
    // The facts are locked because the marker of another agent needs the lock or the skill target
    // as well as the selection; only attitude and range then differ between the rows.
    auto attitude = [](uint32_t visible, bool inRange) {
        SelectionStatusFacts f = Selected(true, false);
        f.visibleAttitude = visible;
        f.withinRange = inRange;
        return f;
    };
    // Starts from blank facts instead of Selected(), so the agent is neither selected nor locked:
    // the own marker must not depend on either, only on a controlled character being there.
    SelectionStatusFacts own = {};
    own.hasControlled = true;
    own.controlledPlayerAgent = true;
    SelectionStatusFacts ownWithoutControlled = own;
    ownWithoutControlled.hasControlled = false;
    SelectionStatusFacts gadget = Selected(true, false);
    gadget.gadget = true;
    // 12 lies outside the visible attitudes 0..9. The row expects the gadget marker whatever the
    // attitude says.
    gadget.visibleAttitude = 12;
    struct Case {
        const char* what;
        SelectionStatusFacts facts;
        uint32_t marker;
    };
    // Range matters only for attitudes of class 0: 7 gives 156559 within range and 156560 beyond
    // it, and 9 beyond range gives 156560 too. Attitudes 5 and 6 are class 1 and give 156554 in
    // and out of range; 3 is class 2 and gives 156562.
    const Case cases[] = {
        {"the own agent, without a ring", own, 155127},
        {"no controlled character", ownWithoutControlled, AGENT_STATUS_SELECTION_NO_FILE},
        {"selected, neither locked nor skill target", Selected(false, true), AGENT_STATUS_SELECTION_NO_FILE},
        {"a gadget", gadget, 156561},
        {"a hostile within range", attitude(7, true), 156559},
        {"a hostile beyond range", attitude(7, false), 156560},
        {"a friendly", attitude(5, true), 156554},
        {"a neutral", attitude(6, false), 156554},
        {"a visible attitude of 3", attitude(3, true), 156562},
        {"indifferent with the marking", attitude(9, false), 156560},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AgentStatusSelectionMarker(c.facts), c.marker) << c.what;
    // 10 is the first value past the visible attitudes. It must both assert and still return a
    // usable file, the gadget marker, so the catcher has to exist before the call. The text
    // compared includes the variable's name, so renaming that variable breaks this check.
    CAssertCatcher asserts;
    EXPECT_EQ(AgentStatusSelectionMarker(attitude(10, true)), 156561u);
    EXPECT_TRUE(asserts.Saw("No valid case for switch variable 'visibleAttitude'"));
}

TEST(AsSelectionMarkerTest, VisibleAttitudesFallIntoThreeClasses) {
    // The index is the visible attitude and the entry its class, for example 3 gives 2 and 7 gives
    // 0. Raising AGENT_STATUS_VISIBLE_ATTITUDES without extending the list would fill the new
    // entries with 0.
    const uint32_t classes[AGENT_STATUS_VISIBLE_ATTITUDES] = {0, 0, 1, 2, 1, 1, 1, 0, 0, 0};
    for (uint32_t visible = 0; visible < AGENT_STATUS_VISIBLE_ATTITUDES; ++visible)
        EXPECT_EQ(AgentStatusVisibleAttitudeClass(visible), classes[visible]) << visible;
}

// A selection whose answers the test sets.
class CAsTestSelection final : public IAgentSelection {
public:
    // Four getters, for the selected, locked, hovered and skill target agents, return the fields
    // below. The other overrides give fixed answers or do nothing, and GetCursorRay leaves its
    // outputs unwritten.
    bool AgentCanBeActionChaseSelection(IAgent*) override { return true; }
    bool AgentCanBeSelection(IAgent*) override { return true; }
    bool AgentCanBeInteractionSelection(IAgent*) override { return true; }
    float GetAutoSelectionScore(IAgent*) override { return 0; }
    IAgent* GetActionChaseSelection() override { return nullptr; }
    IAgent* GetSelection() override { return selected; }
    IAgent* GetAutoSelection() override { return nullptr; }
    IAgent* GetAttackTarget() override { return nullptr; }
    IAgent* GetInteractionSelection() override { return nullptr; }
    IAgent* GetLockedSelection() override { return locked; }
    IAgent* GetHoverSelection() override { return hovered; }
    void GetCursorRay(uint32_t*, Vec3*, Vec3*, Vec3*, Vec3*) override {}
    IAgent* FindTargetCandidate(uint32_t) override { return nullptr; }
    void GetControls(TFArray<uint32_t>*) override {}
    IAgent* GetSkillTargetSelection() override { return skillTarget; }
    void Advance(float) override {}
    void ClearSelection() override {}
    void AddNotify(IAgentSelectionNotify*) override {}
    void RemoveNotify(IAgentSelectionNotify*) override {}
    void SetActionChaseSelection(IAgent*) override {}
    void SetHoverSuppressed(uint32_t) override {}
    void SetLockedSelection(IAgent*) override {}
    void SetSkillTargetSelection(IAgent*) override {}
    void SetHoverEnabled(uint32_t) override {}
    void SetCursorPosition(float, float) override {}
    void EnterGameplayMode() override {}
    void EnterMinipetBattleMode() override {}
    void EnterNullMode() override {}
    uint32_t OnControlDown(uint32_t, uint32_t) override { return 0; }
    uint32_t OnControlUp(uint32_t) override { return 0; }

    // Plain pointers that own nothing. A test whose agent dies before the selection is read again
    // has to clear them itself.
    IAgent* selected = nullptr;
    IAgent* locked = nullptr;
    IAgent* hovered = nullptr;
    IAgent* skillTarget = nullptr;
};

// Adds a settable selection and at most one tracked creature to the floater fixture. A second call
// of Creature() would overwrite m_creature, and TearDown would then remove only the later one.
class AsSelectionStatusFrameTest : public CAsFloaterTest {
protected:
    // The creature is removed before the base fixture is torn down, while the character context it
    // was created in is still in use. A test that never called Creature() leaves the pointer null
    // and skips this.
    void TearDown() override {
        if (m_creature)
            CharClientContext()->RemoveCharacter(m_creature);
        CAsFloaterTest::TearDown();
    }
    // A hostile creature, and the selection of it.
    void Creature(CAsFloaterTestAgent* agent) {
        m_creature = CharClientContext()->CreateCharacter(agent);
        m_creature->Finalize();
        m_creature->SetAttitudeTowardControlled(1);
    }

    CAsTestSelection m_selection;
    CharClient::CCharacter* m_creature = nullptr;
};

// The ring moves to its plain look when the cursor leaves a hovered locked
// target; a locked target beyond the skill bar's range has the marker of
// being out of range (the controlled character has no skill bar: range 0).
TEST_F(AsSelectionStatusFrameTest, TheFactsComeFromTheSelectionAndTheControlledCharacter) {
    CAsFloaterTestAgent agent(30, AGENT_TYPE_CHAR, {500, 0, 0});
    Creature(&agent);
    // One agent fills all three roles, which gives the brightest ring; the steps below take the
    // roles away one at a time.
    m_selection.selected = m_selection.locked = m_selection.hovered = &agent;
    SelectionStatusFacts facts = AgentStatusSelectionFactsOf(&agent, &m_selection);
    EXPECT_EQ(AgentStatusSelectionRing(facts), 156553u);
    EXPECT_EQ(AgentStatusSelectionMarker(facts), 156560u);
    m_selection.hovered = nullptr;
    // The facts are a snapshot, not a live view, so they are read again after each change to the
    // selection.
    facts = AgentStatusSelectionFactsOf(&agent, &m_selection);
    EXPECT_EQ(AgentStatusSelectionRing(facts), 156552u);
    // The lock goes and the skill target takes its place: either one alone must satisfy the check.
    m_selection.locked = nullptr;
    m_selection.skillTarget = &agent;
    EXPECT_TRUE(AgentStatusIsLockedOrSkillTarget(&agent, &m_selection));
    // Now the agent is only selected. That is enough for the plain ring, but the marker needs the
    // lock or the skill target too.
    m_selection.skillTarget = nullptr;
    facts = AgentStatusSelectionFactsOf(&agent, &m_selection);
    EXPECT_EQ(AgentStatusSelectionRing(facts), 156563u) << "selected: its ring";
    EXPECT_EQ(AgentStatusSelectionMarker(facts), AGENT_STATUS_SELECTION_NO_FILE) << "but no marker";
    // The creature is not the player's agent, and even the controlled character's own agent does
    // not count as such while no player is behind it.
    EXPECT_FALSE(AgentStatusIsControlledPlayerAgent(&agent));
    EXPECT_FALSE(AgentStatusIsControlledPlayerAgent(Controlled())) << "no controlled player";
}

TEST_F(AsSelectionStatusFrameTest, TheFrameHasItsNaturalSizeAndRefusesStrangeMessages) {
    CAsFloaterTestAgent agent(30, AGENT_TYPE_CHAR, {});
    const uint32_t frame = FrameCreate(m_parent, 0x30, 5, AgentStatusSelectionStatusProc, nullptr);
    FrameSendMsg(frame, AGENT_STATUS_SELECTION_MSG_SET_AGENT, &agent, nullptr);
    const Vec2 size = FrameGetNativeSize(frame);
    // The size is that of the picture rectangle {44, 48, 84, 87}: 84 - 44 = 40 wide and 87 - 48 =
    // 39 high.
    EXPECT_EQ(size.x, 40);
    EXPECT_EQ(size.y, 39);
    CAssertCatcher asserts;
    // The flag travels as the pointer value itself, so 1 means on and nothing is dereferenced. It
    // is sent under the catcher to show that a known message stays quiet.
    FrameSendMsg(frame, AGENT_STATUS_SELECTION_MSG_WORLD_MODE, reinterpret_cast<void*>(uintptr_t{1}), nullptr);
    EXPECT_EQ(asserts.Count(), 0u);
    // 80 is outside the frame's own messages 72..74 and must reach the default case of its switch.
    FrameSendMsg(frame, 80, nullptr, nullptr);
    EXPECT_TRUE(asserts.Saw("No valid case for switch variable 'hdr.msgId'"));
    FrameDestroy(frame);
}

// The frames hold their agent weakly: one that goes between the selection
// and the paint leaves them with none, and they draw nothing.
TEST_F(AsSelectionStatusFrameTest, AnAgentGoneBeforeThePaintLeavesTheFramesEmptyWithoutAsserting) {
    struct Case {
        const char* what;
        FFrameProc proc;
        uint32_t setAgent;
    };
    // Both frame procedures go through the same steps. Each row carries its own set-agent message,
    // since the two frames define theirs separately.
    const Case cases[] = {{"the ring", AgentStatusSelectionStatusProc, AGENT_STATUS_SELECTION_MSG_SET_AGENT},
                          {"the health bar", AgentStatusHealthFrameProc, AGENT_STATUS_HEALTH_MSG_SET_AGENT}};
    for (const Case& c : cases) {
        const uint32_t frame = FrameCreate(m_parent, 0x30, 6, c.proc, nullptr);
        FrameSetPosAndSize(frame, {10, 10}, {40, 39});
        {
            // The agent lives only in this inner block: its destructor runs after the frame has
            // been told of it and before the frame advances or paints.
            CAsFloaterTestAgent agent(31, AGENT_TYPE_GADGET_ATTACK_TARGET, {});
            FrameSendMsg(frame, c.setAgent, &agent, nullptr);
            FrameSendMsg(frame, AGENT_STATUS_SELECTION_MSG_WORLD_MODE, reinterpret_cast<void*>(uintptr_t{1}), nullptr);
            m_selection.selected = m_selection.locked = &agent;
        }
        // The selection's plain pointers would otherwise still point at the destroyed agent when
        // the frame reads them below.
        m_selection.selected = m_selection.locked = nullptr;
        CAssertCatcher asserts;
        FrameAdvanceMsg advance = {0.05f, 0.05f, 0.05f};
        // Advance comes before paint, so the frame gets to update itself without an agent first
        // and is then asked to draw in that state.
        AgentStatusTestDeliver(frame, FRAME_MSG_ADVANCE, &advance);
        FramePaintMsg paint = {40, 39, 0, 0, 40, 39, 0, 0};
        AgentStatusTestDeliver(frame, FRAME_MSG_PAINT, &paint);
        EXPECT_EQ(asserts.Count(), 0u) << c.what;
        // Having no layers and having only empty layers both count as nothing drawn.
        EXPECT_TRUE(FrameIdGet(frame)->content.layers.empty() ||
                    std::all_of(FrameIdGet(frame)->content.layers.begin(), FrameIdGet(frame)->content.layers.end(),
                                [](const auto& layer) { return layer.empty(); }))
            << c.what << ": nothing drawn";
        FrameDestroy(frame);
    }
}

}  // namespace
