/*
 * Opens item tool tips for data links: it fills a temporary ItemToolTipData from an item or a bare
 * definition and passes it to ItemToolTipOpen with the comparison off. A null item or definition
 * answers 0 before any record is built.
 */
#include "Game/Ui/Widgets/ToolTip/TtDataLink.h"

#include "Game/Ui/Widgets/ToolTip/ItemToolTip.h"

namespace Ui::ToolTip {

uint32_t TtDataLinkOpenItem(uint32_t parentId, uint32_t childCode, ItemClient::IItem* item) {
    if (!item)
        return 0;
    ItemToolTipData data;
    ItemToolTipDataInitItem(&data, item, 0, nullptr);
    return ItemToolTipOpen(parentId, childCode, data, false);
}

uint32_t TtDataLinkOpenItemDef(uint32_t parentId, uint32_t childCode, const Content::IItemDef* itemDef) {
    if (!itemDef)
        return 0;
    ItemToolTipData data;
    ItemToolTipDataInit(&data, itemDef, nullptr, 0);
    return ItemToolTipOpen(parentId, childCode, data, false);
}

uint32_t TtDataLinkOpenSkill(uint32_t, uint32_t, const Content::ISkillDef*) {
    return 0;
}

uint32_t TtDataLinkOpenTrait(uint32_t, uint32_t, const Content::ITraitDef*) {
    return 0;
}

}  // namespace Ui::ToolTip
