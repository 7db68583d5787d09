#include "Game/Ui/Widgets/HeroDialog/Skills/SkParts.h"

#include "Engine/Text/Text.h"
#include "Game/Content/ContentInterfaces.h"
#include "Game/Ui/Controls/CtlTooltip.h"
#include "Game/Ui/Widgets/HeroDialog/HeroPageEmpty.h"

namespace Ui::Skills {

namespace {

constexpr uint32_t SKILLS_PARTS_IMAGE_STYLE = 0xB0;

// The skill's name, until the skill tool tip's module joins the table.
uint32_t SkillsPartsOpenNameTip(uint32_t parent, uint32_t childCode, CharClient::CCharacter*,
                                const Content::ISkillDef* skillDef) {
    if (!skillDef || !skillDef->GetTextName())
        return 0;
    return CtlDialogCreateToolTipCoded(parent, childCode, TextGetCoded(skillDef->GetTextName()));
}

uint32_t SkillsPartsCreateEmptyImage(uint32_t parent, uint32_t childCode) {
    return FrameCreate(parent, SKILLS_PARTS_IMAGE_STYLE, childCode, HeroPageEmptyProc, nullptr);
}

void SkillsPartsSetNoTrait(uint32_t, const Content::ITraitDef*, bool, bool) {}

constexpr SkillsPageParts s_skillsPageGameParts = {
    HeroPageEmptyProc,
    SkillsPartsOpenNameTip,
    SkillsPartsCreateEmptyImage,
    SkillsPartsSetNoTrait,
};

const SkillsPageParts* s_skillsPageParts = &s_skillsPageGameParts;

}  // namespace

const SkillsPageParts& SkillsPageGetParts() {
    return *s_skillsPageParts;
}

void SkillsPageSetParts(const SkillsPageParts* parts) {
    s_skillsPageParts = parts ? parts : &s_skillsPageGameParts;
}

}  // namespace Ui::Skills
