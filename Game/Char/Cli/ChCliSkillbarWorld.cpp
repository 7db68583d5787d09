/*
 * Answers a skill bar's questions about its character by reading that character's components
 * afresh on each call; no answer is stored here. Where a component it checks for is missing, a
 * method returns a fixed default, in some cases the least world's. Orders take another path: they
 * go through the controlled character found in the client context, not through m_owner, so for
 * another character's bar the two differ. Slot, selection and target requests leave directly as
 * protocol messages.
 */
#include "Game/Char/Cli/ChCliSkillbarWorld.h"

#include "Game/Char/Cli/ChCliCharacter.h"
#include "Game/Char/Cli/ChCliContext.h"
#include "Game/Char/Cli/ChCliCoreStats.h"
#include "Game/Char/Cli/ChCliInventory.h"
#include "Game/Char/Cli/ChCliMsgSend.h"
#include "Game/Char/Cli/ChCliOrderMgr.h"
#include "Game/Char/Cli/ChCliPlayer.h"
#include "Game/Char/Cli/ChCliProfession.h"
#include "Game/Combat/Cli/CombatCliBuff.h"
#include "Game/Char/ConstChar.h"
#include "Game/Content/ContentInterfaces.h"

namespace CharClient {

namespace {

// Null when there is no context, no controlled character or no order manager, so callers need a
// single test.
COrderMgr* ChCliSkillbarControlledOrders() {
    CContext* context = CharClientContext();
    CCharacter* character = context ? context->GetControlledCharacter() : nullptr;
    return character ? character->GetOrderMgr() : nullptr;
}

}  // namespace

uint32_t CSkillbarWorldLeast::SkillGetFlags(const Content::ISkillDef* skillDef) {
    return skillDef->GetFlags();
}

// Only the controlled player's bar orders skills: the request goes to that
// character's order manager.
void CSkillbarWorldLeast::OrderSkill(const Content::ISkillDef*, IAgent* target, uint32_t skillbarSlot) {
    // Only the target and the slot travel on. Without an order manager the order is dropped
    // silently.
    if (COrderMgr* orders = ChCliSkillbarControlledOrders())
        orders->RequestUseSkill(target, skillbarSlot);
}

bool CSkillbarWorldLeast::OrderBlocksSkills() {
    const COrderMgr* orders = ChCliSkillbarControlledOrders();
    return orders && orders->HoldsSkills();
}

void CSkillbarWorldLeast::SendAutomaticSlot(int32_t value) {
    // The cast keeps the bit pattern: -1 goes out as 0xFFFFFFFF.
    ChCliMsgSend(ChMsgSendSkillbarSelect{{uint32_t(value)}});
}

void CSkillbarWorldLeast::SendAgentSelection(uint32_t agentId) {
    ChCliMsgSend(ChMsgSendSkillbarTarget{{agentId}});
}

void CSkillbarWorldLeast::SendTargetRequest() {
    ChCliMsgSend(ChMsgSendSkillbarTargetRequest{});
}

bool CSkillbarWorldOwner::OwnerHasBuff(const Content::ISkillDef* buffSkillDef) {
    const CombatClient::IBuffMgr* buffMgr = m_owner->GetCombatant()->GetBuffMgr();
    return buffMgr && buffMgr->HasBuff(buffSkillDef);
}

uint32_t CSkillbarWorldOwner::OwnerGetProfessionState() {
    const CProfession* profession = m_owner->GetProfession();
    return profession ? profession->GetState() : CHAR_PROFESSION_STATE_NONE;
}

bool CSkillbarWorldOwner::OwnerHasProfessionResource(const Content::ISkillDef* skillDef) {
    CProfession* profession = m_owner->GetProfession();
    const Content::ISkillAbility* ability = skillDef ? skillDef->GetAbility() : nullptr;
    // A null skillDef also ends here, since it leaves ability null; CanPayCost is reached only
    // with both pointers set.
    if (!profession || profession->GetMonster() || !ability)
        return true;
    return profession->CanPayCost(ability->GetCostResourceMeter());
}

const char16_t* CSkillbarWorldOwner::OwnerGetProfessionResourceName() {
    const CCoreStats* stats = m_owner->GetCoreStats();
    const uint32_t profession = stats ? stats->GetProfession() : CHAR_PROFESSION_NONE;
    // The range is checked before the lookup, and a null name becomes an empty string below, so
    // callers need no null test.
    const char16_t* name = profession != CHAR_PROFESSION_NONE && profession < CHAR_PROFESSIONS
                               ? ConstCharProfessionGetResourceName(profession)
                               : nullptr;
    return name ? name : u"";
}

bool CSkillbarWorldOwner::OwnerIsSkillKnown(const Content::ISkillDef* skillDef) {
    if (!m_owner->IsPlayer())
        return true;
    CPlayer* player = m_owner->GetPlayer();
    // A player character whose player object is missing knows no skill, the opposite of the answer
    // for a non-player.
    return player && player->GetSkillMgr()->CanUseSkill(skillDef);
}

const Content::ISkillPaletteDef* CSkillbarWorldOwner::OwnerGetSlotPalette(uint32_t skillbarSlot) {
    CPlayer* player = m_owner->IsPlayer() ? m_owner->GetPlayer() : nullptr;
    return player ? player->GetSkillMgr()->GetSlotPalette(skillbarSlot) : nullptr;
}

void CSkillbarWorldOwner::OwnerGetSlotSources(uint32_t skillbarSlot, SkillbarSlotSources* out) {
    // The base call resets every field of out first, so a struct reused from another slot carries
    // nothing over; without an active transformation that reset state is the answer.
    CSkillbarWorldLeast::OwnerGetSlotSources(skillbarSlot, out);
    const Content::ITransformationDef* active = m_owner->GetTransformationMgr()->GetActiveTransformation(nullptr);
    if (!active)
        return;
    const Content::ITransformationSkills* skills = active->GetSkills();
    // Set even when the transformation has no skills: the bar then sees a transformed owner with a
    // null palette.
    out->transformed = true;
    out->transformationPalette = skills ? skills->GetSkillPalette() : nullptr;
    out->transformationFlagBit3 = (active->GetFlags() & CHAR_TRANSFORMATION_FLAG_PROFESSION_OVERRIDE) != 0;
}

const Content::IItemDef* CSkillbarWorldOwner::OwnerGetItem(uint32_t item) {
    const IInventory* inventory = m_owner->GetInventory();
    if (!inventory || item == SKILLBAR_ITEM_EXTRA)
        return nullptr;
    // Any value that gets this far and is not SKILLBAR_ITEM_HAND_1 is answered with the off hand.
    const ItemClient::CItem* hand =
        item == SKILLBAR_ITEM_HAND_1 ? inventory->GetActiveMainHandItem() : inventory->GetActiveOffHandItem();
    return hand ? hand->GetDef() : nullptr;
}

bool CSkillbarWorldOwner::OwnerIsPlayer() {
    return m_owner->IsPlayer();
}

bool CSkillbarWorldOwner::OwnerIsDead() {
    return m_owner->IsDead();
}

bool CSkillbarWorldOwner::OwnerIsDowned() {
    return m_owner->IsDowned();
}

uint32_t CSkillbarWorldOwner::OwnerGetLevel() {
    const CCoreStats* stats = m_owner->GetCoreStats();
    return stats ? stats->GetLevel() : CSkillbarWorldLeast::OwnerGetLevel();
}

uint32_t CSkillbarWorldOwner::OwnerGetDisplayLevel() {
    // Follows the core stats through OwnerGetLevel; the inherited version would stay at 1.
    return OwnerGetLevel();
}

uint32_t CSkillbarWorldOwner::OwnerGetCoreStatsKind() {
    const CCoreStats* stats = m_owner->GetCoreStats();
    return stats ? stats->GetProfession() : CSkillbarWorldLeast::OwnerGetCoreStatsKind();
}

}  // namespace CharClient
