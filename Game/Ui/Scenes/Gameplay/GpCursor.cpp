/*
 * Chooses the scene's cursor from a snapshot of the agent under the mouse and sets it through
 * ICursorWorld. Update picks a ground cursor or fills a GpCursorAgent and passes it to
 * GpCursorChoose, which branches by agent type into the character and gadget rules. Those rules
 * are pure functions of the snapshot and the looting flag, and the first test that matches wins,
 * so their order matters. The result is then turned into art by table lookup.
 */
#include "Game/Ui/Scenes/Gameplay/GpCursor.h"

#include "Game/Agent/AgAgent.h"
#include "Game/Ui/Scenes/Gameplay/GpCursorWorld.h"

#include "Core/Common/Assert.h"

namespace {

using Ui::Gameplay::EGpCursor;
using Ui::Gameplay::GpCursorAgent;

// Status bits of a character the cursor reads.
constexpr uint32_t kGpCursorStatusRevivable = 1u << 1;
constexpr uint32_t kGpCursorStatusMonsterTalks = 1u << 12;
constexpr uint32_t kGpCursorStatusTalks = 1u << 13;
constexpr uint32_t kGpCursorStatusSpecial = 1u << 18;

// The cursor art in the order of EGpCursor from Default on.
constexpr Ui::Gameplay::GpCursorArt kGpCursorArts[] = {
    {156160, 0, 0}, {156161, 0, 0}, {156162, 0, 0}, {156168, 0, 0}, {156169, 0, 0},
    {156170, 0, 0}, {156171, 0, 0}, {156172, 0, 0}, {156173, 8, 0}, {156174, 8, 0},
    {156175, 0, 0}, {156176, 0, 0}, {156178, 0, 0},
};
// The table is indexed by the enum value less Default. This catches a missing or extra row, but
// not two rows swapped.
static_assert(std::size(kGpCursorArts) == uint32_t(EGpCursor::Unchanged) - uint32_t(EGpCursor::Default));

EGpCursor GpCursorPick(bool active, EGpCursor yes, EGpCursor no) {
    return active ? yes : no;
}

EGpCursor GpCursorLoot(const GpCursorAgent& agent, bool looting) {
    return GpCursorPick(agent.isInteraction && !looting, EGpCursor::LootActive, EGpCursor::LootInactive);
}

EGpCursor GpCursorCharacter(const GpCursorAgent& agent, bool looting) {
    // Unlike GpCursorLoot, this ignores looting, so a selected character with loot keeps the
    // active cursor while loot is being taken.
    if (agent.hasLoot)
        return GpCursorPick(agent.isInteraction, EGpCursor::LootActive, EGpCursor::LootInactive);
    // Tested before the attitude, so a dead hostile player gets a revive cursor and not an attack
    // one.
    if ((agent.isPlayer || (agent.statusFlags & kGpCursorStatusRevivable)) && !agent.alive)
        return GpCursorPick(agent.isInteraction && !looting, EGpCursor::ReviveActive, EGpCursor::ReviveInactive);
    if (!agent.hasControlled)
        return EGpCursor::Default;
    // Both sides are squared, which saves a root, and the limit itself is in range: with a range
    // of 100, 10000 passes and 10020 does not. Life is not tested, so a dead hostile monster
    // without loot or the revivable bit still gets an attack cursor.
    if (Ui::Gameplay::GpAttitudeIsAttackable(agent.attitude))
        return GpCursorPick(agent.distance2 <= agent.skillRange * agent.skillRange, EGpCursor::AttackInRange,
                            EGpCursor::AttackOutOfRange);
    const bool monsterTalks = agent.isMonster && (agent.statusFlags & kGpCursorStatusMonsterTalks);
    const bool talks = (agent.statusFlags & kGpCursorStatusTalks) && !agent.definitionFlag4000;
    // Goes before the plain talk test, which the same agent would also pass.
    if (agent.alive && monsterTalks && (agent.statusFlags & kGpCursorStatusSpecial))
        return EGpCursor::CharacterSpecial;
    if (agent.alive && (talks || monsterTalks))
        return EGpCursor::InteractCharacter;
    return EGpCursor::Default;
}

EGpCursor GpCursorGadget(const GpCursorAgent& agent, bool looting) {
    if (!agent.hasControlled)
        return EGpCursor::Default;
    if (Ui::Gameplay::GpAttitudeIsAttackable(agent.attitude)) {
        // For a gadget the interaction selection decides between the two attack cursors; distance2
        // and skillRange are not read.
        if (agent.gadgetAttackable)
            return GpCursorPick(agent.isInteraction, EGpCursor::AttackInRange, EGpCursor::AttackOutOfRange);
        return agent.hasLoot ? GpCursorLoot(agent, looting) : EGpCursor::Unchanged;
    }
    if (agent.hasLoot)
        return GpCursorLoot(agent, looting);
    return GpCursorPick(agent.isInteraction, EGpCursor::UseGadgetActive, EGpCursor::UseGadgetInactive);
}

}  // namespace

namespace Ui::Gameplay {

const GpCursorArt* GpCursorGetArt(EGpCursor cursor) {
    // Without the lower bound, Standard (0) less Default (1) would wrap to a huge index.
    if (cursor < EGpCursor::Default || cursor >= EGpCursor::Unchanged)
        return nullptr;
    return &kGpCursorArts[uint32_t(cursor) - uint32_t(EGpCursor::Default)];
}

EGpCursor GpCursorChoose(const GpCursorAgent* hover, bool looting) {
    if (!hover)
        return EGpCursor::Standard;
    switch (hover->type) {
    case AGENT_TYPE_CHAR:
        return GpCursorCharacter(*hover, looting);
    case AGENT_TYPE_GADGET:
        return GpCursorGadget(*hover, looting);
    case AGENT_TYPE_GADGET_ATTACK_TARGET:
        // The attack target's gadget stands for it; without one nothing changes.
        return hover->attackTargetHasGadget ? GpCursorGadget(*hover, looting) : EGpCursor::Unchanged;
    case AGENT_TYPE_ITEM:
        return GpCursorPick(hover->isInteraction, EGpCursor::LootActive, EGpCursor::LootInactive);
    default:
        return EGpCursor::Unchanged;
    }
}

CCursor::CCursor(ICursorWorld* world) : m_world(world ? world : GpCursorGameWorld()) {}

void CCursor::SetSceneFrame(uint32_t frameId) {
    ASSERTMSG(frameId != 0, "frameId != 0");
    m_sceneFrameId = frameId;
}

void CCursor::Update(bool groundTargeting, bool inRange) {
    if (!m_sceneFrameId)
        return;
    EGpCursor cursor = EGpCursor::Standard;
    GpCursorAgent hover;
    // Ground targeting wins over the hovered agent, which is then not even asked for. With no
    // agent under the mouse the cursor stays Standard.
    if (groundTargeting)
        cursor = inRange ? EGpCursor::GroundInRange : EGpCursor::GroundOutOfRange;
    else if (m_world->GetHoverAgent(&hover))
        cursor = GpCursorChoose(&hover, m_world->IsLooting());
    if (cursor == EGpCursor::Unchanged)
        return;
    // Unchanged has already returned, so null art here can only mean Standard.
    if (const GpCursorArt* art = GpCursorGetArt(cursor))
        m_world->SetArtCursor(m_sceneFrameId, *art);
    else
        m_world->SetStandardCursor(m_sceneFrameId);
}

}  // namespace Ui::Gameplay
