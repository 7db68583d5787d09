/*
 * Hooks a skill bar into up to four modules of its owner and passes their changes on as a refresh
 * of the slots. A module pointer is set while the link listens there and null otherwise, so Unlink
 * may run at any time, even twice.
 */
#include "Game/Char/Cli/ChCliSkillbarOwnerLink.h"

#include "Core/Common/Assert.h"
#include "Game/Char/Cli/ChCliCharacter.h"
#include "Game/Char/Cli/ChCliSkillbar.h"

namespace CharClient {

namespace {

// The module name the inventory reports a listener left behind under.
constexpr char CH_CLI_SKILLBAR_INVENTORY_MODULE[] = "Game\\Char\\Cli\\ChCliSkillbar";

}  // namespace

void CSkillbarOwnerLink::Link(CCharacter* owner) {
    // Leaves the previous modules first, so linking again neither registers twice nor keeps a
    // listener on an old module.
    Unlink();
    m_coreStats = owner->GetCoreStats();
    if (m_coreStats)
        m_coreStats->AddNotify(this);
    m_inventory = owner->GetInventory();
    if (m_inventory)
        m_inventory->AddNotify(this, CH_CLI_SKILLBAR_INVENTORY_MODULE);
    m_combatant = owner->GetCombatant();
    // The owner must have a combatant and a transformation manager by now; core stats and
    // inventory may be null.
    m_combatant->AddNotify(this);
    m_transformationMgr = owner->GetTransformationMgr();
    m_transformationMgr->AddNotify(this);
}

void CSkillbarOwnerLink::Unlink() {
    if (m_coreStats)
        m_coreStats->RemoveNotify(this);
    m_coreStats = nullptr;
    if (m_inventory)
        m_inventory->RemoveNotify(this, CH_CLI_SKILLBAR_INVENTORY_MODULE);
    m_inventory = nullptr;
    if (m_combatant)
        m_combatant->RemoveNotify(this);
    m_combatant = nullptr;
    if (m_transformationMgr)
        m_transformationMgr->RemoveNotify(this);
    m_transformationMgr = nullptr;
}

void CSkillbarOwnerLink::OnCoreStatsDestroyed(CCharacter*) {
    m_coreStats->RemoveNotify(this);
    // Cleared so that a later Unlink does not touch the destroyed module.
    m_coreStats = nullptr;
}

void CSkillbarOwnerLink::OnInventoryDestroyed(CCharacter*) {
    m_inventory->RemoveNotify(this, CH_CLI_SKILLBAR_INVENTORY_MODULE);
    m_inventory = nullptr;
}

void CSkillbarOwnerLink::OnCombatantDestroyed(CombatClient::ICombatant*) {
    m_combatant->RemoveNotify(this);
    m_combatant = nullptr;
}

void CSkillbarOwnerLink::OnTransformationMgrDestroyed(CTransformationMgr* mgr) {
    ASSERTMSG(mgr == m_transformationMgr, "transformationMgr == m_registeredTransformationMgr");
    m_transformationMgr->RemoveNotify(this);
    m_transformationMgr = nullptr;
}

void CSkillbarOwnerLink::Refresh() {
    m_skillbar->RefreshSlots();
}

}  // namespace CharClient
