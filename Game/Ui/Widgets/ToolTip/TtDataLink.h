#pragma once
// The tool tips a data link opens while the cursor rests on it: the item
// tool tip (the item's data, both flags off), the skill tool tip for the
// controlled character and the skill, the trait tool tip for the trait and
// the controlled character. Each opens under the given frame and child
// code and answers the tool tip's window, 0 when none opened. Their pages
// come with the item, skill and trait tool tips; until then none opens.
// Client context thread only.

#include <cstdint>

namespace Content {
class ISkillDef;
class ITraitDef;
}  // namespace Content

namespace ItemClient {
class CItem;
}

namespace Ui::ToolTip {

uint32_t TtDataLinkOpenItem(uint32_t parentId, uint32_t childCode, const ItemClient::CItem* item);
uint32_t TtDataLinkOpenSkill(uint32_t parentId, uint32_t childCode, const Content::ISkillDef* skill);
uint32_t TtDataLinkOpenTrait(uint32_t parentId, uint32_t childCode, const Content::ITraitDef* trait);

}  // namespace Ui::ToolTip
