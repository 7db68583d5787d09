#include "Game/Ui/Widgets/ToolTip/ItemToolTip.h"

#include "Core/Common/Assert.h"
#include "Game/Item/ConstItem.h"
#include "Game/Ui/Controls/CtlTooltip.h"
#include "Game/Ui/Widgets/ToolTip/TtComparison.h"

namespace Ui::ToolTip {

namespace {

// Constant-initialised: the item tool tip opens from the first frame on.
ItemToolTipProcs s_procs = {ItemToolTipFrameProc, ItemComparisonToolTipProc};

void ItemToolTipDataReset(ItemToolTipData* data, uint32_t flags) {
    data->compareList.Free();
    data->compareList.SetGrowSize(ITEM_TOOL_TIP_COMPARE_GROWTH);
    data->count = 1;
    data->flags = flags;
    data->item = nullptr;
    data->itemDef = nullptr;
    data->skinDef = nullptr;
    data->customName = nullptr;
    data->extraText = nullptr;
}

}  // namespace

void ItemToolTipDataInit(ItemToolTipData* data, const Content::IItemDef* itemDef, const Content::IItemDef* skinDef,
                         uint32_t flags) {
    ASSERTMSG(data, "data");
    if (!data)
        return;
    ItemToolTipDataReset(data, flags);
    data->itemDef = itemDef;
    data->skinDef = skinDef;
}

void ItemToolTipDataInitItem(ItemToolTipData* data, ItemClient::IItem* item, uint32_t flags,
                             const Content::IItemDef* compareDef) {
    ASSERTMSG(data, "data");
    if (!data)
        return;
    ItemToolTipDataReset(data, flags);
    data->item = item;
    if (compareDef)
        data->compareList.Add(compareDef);
}

uint64_t ItemToolTipValue(const Content::IItemDef* itemDef, uint32_t count, bool timesEight) {
    if (!itemDef)
        return 0;
    return uint64_t(ItemDefGetSellValue(itemDef)) * (timesEight ? 8u : 1u) * count;
}

void ItemToolTipRegisterProcs(const ItemToolTipProcs& procs) {
    s_procs = procs;
}

void ItemToolTipRegisterItemProc(FFrameProc proc) {
    s_procs.item = proc;
}

void ItemToolTipRegisterComparisonProc(FFrameProc proc) {
    s_procs.comparison = proc;
}

const ItemToolTipProcs& ItemToolTipGetProcs() {
    return s_procs;
}

uint32_t ItemToolTipOpen(uint32_t frameId, uint32_t childCode, ItemToolTipData& data, bool comparison) {
    const FFrameProc proc = comparison ? s_procs.comparison : s_procs.item;
    if (!proc)
        return 0;
    const CtlTooltipContent content = {0, proc, &data};
    return comparison ? CtlDialogCreateToolTipNoFrame(frameId, childCode, content)
                      : CtlDialogCreateToolTip(frameId, childCode, content);
}

}  // namespace Ui::ToolTip
