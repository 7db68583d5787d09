#pragma once
// The entry of the item tool tips: the record an item tool tip is created
// with, and the content procedures of the item tool tip
// (Ui::ToolTip::CItemToolTipFrame) and of the item comparison tool tip
// (Ui::ToolTip::CItemComparisonToolTipFrame), which the tool tips register
// when they are built. While a procedure is not registered, no tool tip of
// that kind opens. Client context thread only.

#include "Core/Collections/Array.h"
#include "Engine/Frame/FrameCore.h"

#include <cstdint>

namespace Content {
class IItemDef;
}

namespace ItemClient {
class IItem;
}

namespace Ui::ToolTip {

// Growth step of the extra text lines and of the compare list.
inline constexpr unsigned ITEM_TOOL_TIP_LINES_GROWTH = 64;

// ItemToolTipData::flags: the equipped header line is shown.
inline constexpr uint32_t ITEM_TOOL_TIP_FLAG_CURRENTLY_EQUIPPED = 1;

// Read while the tool-tip window is created; it names an item or an item
// definition.
struct ItemToolTipData {
    ItemToolTipData() {
        extraLines.SetGrowSize(ITEM_TOOL_TIP_LINES_GROWTH);
        compareList.SetGrowSize(ITEM_TOOL_TIP_LINES_GROWTH);
    }

    // Coded texts shown after the item's own lines.
    TFArray<const char16_t*> extraLines{MEM_ARENA_DEFAULT};
    uint32_t count = 0;
    uint32_t flags = 0;
    ItemClient::IItem* item = nullptr;
    const Content::IItemDef* itemDef = nullptr;
    // A definition whose icon is shown instead of the item definition's.
    const Content::IItemDef* overrideDef = nullptr;
    // The definitions of the equipped items the statistics are compared
    // with.
    TFArray<const Content::IItemDef*> compareList{MEM_ARENA_DEFAULT};
};

struct ItemToolTipProcs {
    FFrameProc item = nullptr;
    FFrameProc comparison = nullptr;
};

// The procedures the openers create; null ones open nothing.
void ItemToolTipRegisterProcs(const ItemToolTipProcs& procs);
const ItemToolTipProcs& ItemToolTipGetProcs();
// Opens the item tool tip (in a dialog frame) or the comparison tool tip
// (without one) of the record as the frame's child; 0 while that kind's
// procedure is not registered.
uint32_t ItemToolTipOpen(uint32_t frameId, uint32_t childCode, ItemToolTipData& data, bool comparison);

}  // namespace Ui::ToolTip
