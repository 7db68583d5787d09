#pragma once
// The tool tips a data link opens while the cursor rests on it: the item
// tool tip (ItemToolTip.h: the item, both flags off), the skill tool tip
// for the controlled character and the skill, the trait tool tip for the
// trait and the controlled character. Each opens under the given frame and
// child code and answers the tool tip's window, 0 when none opened: the
// item tool tip once its procedure is registered, the skill and trait tool
// tips once they are built. Client context thread only.

#include <cstdint>

namespace Content {
class IItemDef;
class ISkillDef;
class ITraitDef;
}  // namespace Content

namespace ItemClient {
class IItem;
}

namespace Ui::ToolTip {

uint32_t TtDataLinkOpenItem(uint32_t parentId, uint32_t childCode, ItemClient::IItem* item);
// The tool tip of an item definition (a link names no item of the player's).
uint32_t TtDataLinkOpenItemDef(uint32_t parentId, uint32_t childCode, const Content::IItemDef* itemDef);
uint32_t TtDataLinkOpenSkill(uint32_t parentId, uint32_t childCode, const Content::ISkillDef* skill);
uint32_t TtDataLinkOpenTrait(uint32_t parentId, uint32_t childCode, const Content::ITraitDef* trait);

}  // namespace Ui::ToolTip
