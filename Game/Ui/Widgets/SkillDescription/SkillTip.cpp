// Stands in for the skill tool tip until the skill description module
// brings it: opens nothing.

#include "Game/Ui/Widgets/SkillDescription/SkillTip.h"

uint32_t SkillTipOpen(uint32_t, uint32_t, CharClient::CCharacter*, const Content::ISkillDef*) {
    return 0;
}
