#include "Game/Char/Cli/ChCliSkillbarWorld.h"

#include "Game/Char/Cli/ChCliCharacter.h"
#include "Game/Char/Cli/ChCliContext.h"
#include "Game/Char/Cli/ChCliOrderMgr.h"
#include "Game/Content/ContentInterfaces.h"

namespace {

class CChCliSkillbarWorldLeast final : public CharClient::ISkillbarWorld {
public:
    uint32_t SkillGetFlags(const Content::ISkillDef* skillDef) override { return skillDef->GetFlags(); }
    float SkillGetMaxRange(const Content::ISkillDef*) override { return 0.0f; }
    bool OwnerIsPlayer() override { return false; }
    bool OwnerIsDead() override { return false; }
    bool OwnerIsDowned() override { return false; }
    uint32_t OwnerGetProfessionState() override { return 0; }
    Vec3 OwnerGetPosition() override { return {0.0f, 0.0f, 0.0f}; }
    void OwnerGetSlotSources(uint32_t, CharClient::SkillbarSlotSources* out) override {
        *out = CharClient::SkillbarSlotSources();
    }
    bool OwnerCanAffordSkill(const Content::ISkillDef*) override { return true; }
    bool OwnerHasProfessionResource(const Content::ISkillDef*) override { return true; }
    const char16_t* OwnerGetProfessionResourceName() override { return u""; }
    bool OwnerPassesPairCheck(const Content::ISkillDef*) override { return true; }
    void OwnerReportSkillRefused(const Content::ISkillDef*, uint32_t) override {}
    // Only the controlled player's bar orders skills: the request goes to
    // that character's order manager.
    void OrderSkill(const Content::ISkillDef*, IAgent* target, uint32_t skillbarSlot) override {
        if (CharClient::COrderMgr* orders = ControlledOrders())
            orders->RequestUseSkill(target, skillbarSlot);
    }
    void OrderReleaseInput(IAgent*, uint32_t) override {}
    void OrderEndInput() override {}
    bool OrderCanStartSkill(const Content::ISkillDef*) override { return true; }
    bool OrderBlocksSkills() override {
        const CharClient::COrderMgr* orders = ControlledOrders();
        return orders && orders->HoldsSkills();
    }
    uint32_t ControlledGetRelation(IAgent*) override { return 0; }
    bool ControlledIsInCombat() override { return false; }
    uint32_t MapGetType() override { return 0; }
    bool SelectionCanBeActionChase(IAgent*) override { return false; }
    void SelectionSetActionChase(IAgent*) override {}
    IAgent* SelectionGetLocked() override { return nullptr; }
    void WatchTarget(IAgent*, bool) override {}
    void ChatAddLine(uint32_t, uint32_t, const char16_t*) override {}
    bool PrefIsFlagSet(uint32_t) override { return false; }
    void SendAutomaticSlot(int32_t) override {}
    void SendAgentSelection(uint32_t) override {}
    void SendTargetRequest() override {}

private:
    static CharClient::COrderMgr* ControlledOrders() {
        CharClient::CContext* context = CharClientContext();
        CharClient::CCharacter* character = context ? context->GetControlledCharacter() : nullptr;
        return character ? character->GetOrderMgr() : nullptr;
    }
};

CChCliSkillbarWorldLeast s_chCliSkillbarWorldLeast;

}  // namespace

CharClient::ISkillbarWorld* ChCliSkillbarWorldLeast() {
    return &s_chCliSkillbarWorldLeast;
}
