/*
 * Routes the page's use of other modules' widgets through one shared pointer, which starts at the
 * game's table and which SkillsPageSetParts swaps. The two trait functions adapt the trait image
 * control to the table's signatures.
 */
#include "Game/Ui/Widgets/HeroDialog/Skills/SkParts.h"

#include "Engine/Controls/CtlInstance.h"
#include "Game/Ui/Widgets/HeroDialog/Traits/ChtrPage.h"
#include "Game/Ui/Widgets/SkillDescription/SkillTip.h"
#include "Game/Ui/Widgets/TraitImage/TraitImage.h"

namespace Ui::Skills {

namespace {

uint32_t SkillsPartsCreateTraitImage(uint32_t parent, uint32_t childCode) {
    return FrameCreate(parent, TRAIT_IMAGE_STYLE, childCode, TraitImageProc, nullptr);
}

void SkillsPartsSetTraitImage(uint32_t image, const Content::ITraitDef* traitDef, bool locked, bool equipped) {
    Ui::ITraitImage* icon = CtlInstanceFromFrame<Ui::ITraitImage>(image);
    if (!icon)
        return;
    icon->SetTrait(traitDef);
    icon->SetLocked(locked);
    icon->SetOverlayOne(equipped);
}

// The initialisers are positional, so their order must match the fields of SkillsPageParts.
constexpr SkillsPageParts s_skillsPageGameParts = {
    CharacterTraitsPageProc,
    SkillTipOpen,
    SkillsPartsCreateTraitImage,
    SkillsPartsSetTraitImage,
};

const SkillsPageParts* s_skillsPageParts = &s_skillsPageGameParts;

}  // namespace

const SkillsPageParts& SkillsPageGetParts() {
    return *s_skillsPageParts;
}

void SkillsPageSetParts(const SkillsPageParts* parts) {
    // Only the pointer is kept, so the caller's table must stay alive until another table or null
    // is set.
    s_skillsPageParts = parts ? parts : &s_skillsPageGameParts;
}

}  // namespace Ui::Skills
