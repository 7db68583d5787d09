#include "Game/Char/Cli/ChCliSkillbarWorld.h"

#include "Game/Char/Cli/ChCliCharacter.h"
#include "Game/Char/Cli/ChCliCoreStats.h"
#include "Game/Char/Cli/ChCliProfession.h"
#include "Game/Char/ConstChar.h"
#include "Game/Content/ContentInterfaces.h"

namespace CharClient {

uint32_t CSkillbarWorldLeast::SkillGetFlags(const Content::ISkillDef* skillDef) {
    return skillDef->GetFlags();
}

uint32_t CSkillbarWorldOwner::OwnerGetProfessionState() {
    const CProfession* profession = m_owner->GetProfession();
    return profession ? profession->GetState() : CHAR_PROFESSION_STATE_NONE;
}

bool CSkillbarWorldOwner::OwnerHasProfessionResource(const Content::ISkillDef* skillDef) {
    CProfession* profession = m_owner->GetProfession();
    const Content::ISkillAbility* ability = skillDef ? skillDef->GetAbility() : nullptr;
    if (!profession || profession->GetMonster() || !ability)
        return true;
    return profession->CanPayCost(ability->GetCostResourceMeter());
}

const char16_t* CSkillbarWorldOwner::OwnerGetProfessionResourceName() {
    const CCoreStats* stats = m_owner->GetCoreStats();
    const uint32_t profession = stats ? stats->GetProfession() : CHAR_PROFESSION_NONE;
    const char16_t* name = profession != CHAR_PROFESSION_NONE && profession < CHAR_PROFESSIONS
                               ? ConstCharProfessionGetResourceName(profession)
                               : nullptr;
    return name ? name : u"";
}

}  // namespace CharClient
