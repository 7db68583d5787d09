#pragma once
// What a skill bar hears of its owner's core stats, inventory, combatant and
// transformation manager: a change of level or profession, of the equipped
// weapons or the active weapon set, a buff that comes or goes, or another
// active transformation makes the bar choose its slots' skills again. The bar links it when it
// registers; the link leaves a module that goes away and the modules when
// the bar goes. Client context thread only.

#include "Game/Char/Cli/ChCliCoreStats.h"
#include "Game/Char/Cli/ChCliInventory.h"
#include "Game/Char/Cli/ChCliTransformationMgr.h"
#include "Game/Combat/Cli/CombatCliCombatant.h"

namespace CharClient {

class CCharacter;
class CSkillbar;

class CSkillbarOwnerLink final : public ICoreStatsNotify,
                                 public IInventoryNotify,
                                 public CombatClient::ICombatantNotify,
                                 public ITransformationMgrNotify {
public:
    explicit CSkillbarOwnerLink(CSkillbar* skillbar) : m_skillbar(skillbar) {}
    ~CSkillbarOwnerLink() { Unlink(); }
    CSkillbarOwnerLink(const CSkillbarOwnerLink&) = delete;
    CSkillbarOwnerLink& operator=(const CSkillbarOwnerLink&) = delete;

    // Listens to the owner's core stats and inventory, those it has, and to
    // its combatant and transformation manager.
    void Link(CCharacter* owner);
    void Unlink();

    void OnLevelChanged(CCharacter*, uint32_t) override { Refresh(); }
    void OnEffectiveLevelChanged(CCharacter*, uint32_t) override { Refresh(); }
    void OnProfessionChanged(CCharacter*, uint32_t) override { Refresh(); }
    void OnCoreStatsDestroyed(CCharacter*) override;

    void OnItemEquipped(CCharacter*, uint32_t) override { Refresh(); }
    void OnItemUnequipped(CCharacter*, ItemClient::CItem*, uint32_t) override { Refresh(); }
    void OnWeaponSwap(CCharacter*) override { Refresh(); }
    void OnSelectedWeaponSetChanged(CCharacter*, uint32_t, uint32_t) override { Refresh(); }
    void OnActiveWeaponSetChanged(CCharacter*, uint32_t, uint32_t) override { Refresh(); }
    void OnInventoryDestroyed(CCharacter*) override;

    void OnBuffAdded(CombatClient::ICombatant*, IAgent*, const CombatClient::BuffData*) override { Refresh(); }
    void OnBuffRemoved(CombatClient::ICombatant*, IAgent*, const CombatClient::BuffData*) override { Refresh(); }
    void OnCombatantDestroyed(CombatClient::ICombatant*) override;

    void OnTransformationChanged(CTransformationMgr*, const Content::ITransformationDef*) override { Refresh(); }
    void OnTransformationMgrDestroyed(CTransformationMgr* mgr) override;

private:
    void Refresh();

    CSkillbar* m_skillbar;
    CCoreStats* m_coreStats = nullptr;
    CInventory* m_inventory = nullptr;
    CombatClient::ICombatant* m_combatant = nullptr;
    CTransformationMgr* m_transformationMgr = nullptr;
};

}  // namespace CharClient
