#pragma once
// The widgets of other modules the skills page shows: the traits page (the
// page's view 1), the skill tool tip of an entry and the trait icon of a
// trait entry. The page reaches them through this table so that a test can
// put its own in; the game's table names the real widgets.
// Client context thread only.

#include "Engine/Frame/FrameCore.h"

#include <cstdint>

namespace CharClient {
class CCharacter;
}

namespace Content {
class ISkillDef;
class ITraitDef;
}  // namespace Content

namespace Ui::Skills {

struct SkillsPageParts {
    // The traits page's frame procedure (no create parameter).
    FFrameProc traitsPage;
    // Opens the skill tool tip of the skill for the character as the child of
    // the code; answers the tool tip's id (0: none).
    uint32_t (*openSkillTip)(uint32_t parent, uint32_t childCode, CharClient::CCharacter* character,
                             const Content::ISkillDef* skillDef);
    // Creates a trait icon as the child of the code (style 0xB0).
    uint32_t (*createTraitImage)(uint32_t parent, uint32_t childCode);
    // Shows the trait on the icon, locked or not, highlighted while equipped.
    void (*setTraitImage)(uint32_t image, const Content::ITraitDef* traitDef, bool locked, bool equipped);
};

const SkillsPageParts& SkillsPageGetParts();
// Null puts the game's table back.
void SkillsPageSetParts(const SkillsPageParts* parts);

}  // namespace Ui::Skills
