#include "Game/Char/Cli/ChCliSkillbarWorld.h"

#include "Game/Char/Cli/ChCliMsgSend.h"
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
    void OrderSkill(const Content::ISkillDef*, IAgent*, uint32_t) override {}
    void OrderReleaseInput(IAgent*, uint32_t) override {}
    void OrderEndInput() override {}
    bool OrderCanStartSkill(const Content::ISkillDef*) override { return true; }
    bool OrderBlocksSkills() override { return false; }
    uint32_t ControlledGetRelation(IAgent*) override { return 0; }
    bool ControlledIsInCombat() override { return false; }
    uint32_t MapGetType() override { return 0; }
    bool SelectionCanBeActionChase(IAgent*) override { return false; }
    void SelectionSetActionChase(IAgent*) override {}
    IAgent* SelectionGetLocked() override { return nullptr; }
    void WatchTarget(IAgent*, bool) override {}
    void ChatAddLine(uint32_t, uint32_t, const char16_t*) override {}
    bool PrefIsFlagSet(uint32_t) override { return false; }
    void SendAutomaticSlot(int32_t value) override {
        CharClient::ChCliMsgSend(CharClient::ChMsgSendSkillbarSelect{{uint32_t(value)}});
    }
    void SendAgentSelection(uint32_t agentId) override {
        CharClient::ChCliMsgSend(CharClient::ChMsgSendSkillbarTarget{{agentId}});
    }
    void SendTargetRequest() override { CharClient::ChCliMsgSend(CharClient::ChMsgSendSkillbarTargetRequest{}); }
    bool OwnerHasEnduranceForSkill(const Content::ISkillDef*) override { return true; }
    uint32_t OwnerGetSkillMode() override { return 0; }
    uint32_t OwnerGetLevel() override { return 1; }
    uint32_t OwnerGetDisplayLevel() override { return 1; }
    uint32_t CompetitiveGetState() override { return 0; }
    const Content::IItemDef* OwnerGetItem(uint32_t) override { return nullptr; }
    uint32_t OwnerGetCoreStatsKind() override { return 0; }
    uint32_t OwnerGetSkillChainCount() override { return 0; }
    const Content::ISkillDef* OwnerGetSkillChainSkill() override { return nullptr; }
    const Content::ISkillPaletteDef* OwnerGetSlotPalette(uint32_t) override { return nullptr; }
    bool OwnerHasBuff(const Content::ISkillDef*) override { return false; }
    bool OwnerIsSkillKnown(const Content::ISkillDef*) override { return true; }
    bool OwnerMeetsRequirement(const Content::ITraitDef*) override { return false; }
    bool OwnerIsDemoSkillbar() override { return false; }
};

CChCliSkillbarWorldLeast s_chCliSkillbarWorldLeast;

}  // namespace

CharClient::ISkillbarWorld* ChCliSkillbarWorldLeast() {
    return &s_chCliSkillbarWorldLeast;
}
