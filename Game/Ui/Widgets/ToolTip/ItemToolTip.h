#pragma once
// The entry of the item tool tips: the record an item tool tip is created
// with, its flags and messages, and the content procedures of the item tool
// tip (Ui::ToolTip::CItemToolTipFrame, TtItemFrame.h) and of the item
// comparison tool tip (Ui::ToolTip::CItemComparisonToolTipFrame). The item
// tool tip's procedure is registered from the start; the comparison tool
// tip registers its own. While a procedure is not registered, no tool tip
// of that kind opens. Client context thread only.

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

// Growth step of the compare list.
inline constexpr unsigned ITEM_TOOL_TIP_COMPARE_GROWTH = 64;

// ItemToolTipData::flags.
enum : uint32_t {
    ITEM_TOOL_TIP_FLAG_CURRENTLY_EQUIPPED = 1u << 0,  // the equipped header line (needs the item)
    ITEM_TOOL_TIP_FLAG_HIDE_DETAILS       = 1u << 1,  // only icon, name, value and binding rule
    ITEM_TOOL_TIP_FLAG_HIDE_ICON          = 1u << 2,
};

// The tool tip's own frame style: the value shown is 8 times the item's.
inline constexpr uint32_t ITEM_TOOL_TIP_STYLE_VALUE_X8 = 0x100;

// The tool tip's message: out float*, the equipped header's line height
// (0 without the header); comparison tool tips align their tops with it.
inline constexpr uint32_t ITEM_TOOL_TIP_MSG_HEADER_HEIGHT = 72;

// Child codes of the tool tip. A creator may add ITEM_TOOL_TIP_CHILD_FOOTER
// itself: it is laid out at the very bottom.
enum : uint32_t {
    ITEM_TOOL_TIP_CHILD_VALUE     = 0,     // money meter, only for a value above 0
    ITEM_TOOL_TIP_CHILD_FOOTER    = 1,
    ITEM_TOOL_TIP_CHILD_CRAFTING  = 2,
    ITEM_TOOL_TIP_CHILD_HEADER    = 3,     // the equipped header
    ITEM_TOOL_TIP_CHILD_LINES     = 4,     // first dynamic line; the others follow
    ITEM_TOOL_TIP_CHILD_NAME      = 1005,
    ITEM_TOOL_TIP_CHILD_BIND_RULE = 1006,
    ITEM_TOOL_TIP_CHILD_TIME_LEFT = 1007,
    ITEM_TOOL_TIP_CHILD_BOUND     = 1008,
};

// The create parameter of an item tool tip (and of a comparison tool tip):
// it names an item or an item definition. Read while the tool tip is
// created; the texts must live as long as the tool tip.
struct ItemToolTipData {
    ItemToolTipData() { compareList.SetGrowSize(ITEM_TOOL_TIP_COMPARE_GROWTH); }

    // The equipped definitions the statistics are compared with (the first
    // two are used).
    TFArray<const Content::IItemDef*> compareList{MEM_ARENA_DEFAULT};
    // The stack size shown when there is no item.
    uint32_t count = 1;
    uint32_t flags = 0;
    ItemClient::IItem* item = nullptr;
    // The definition when there is no item.
    const Content::IItemDef* itemDef = nullptr;
    // The look that replaces the definition's name, icon and description
    // (an item shows its own skin instead).
    const Content::IItemDef* skinDef = nullptr;
    // Literal texts (never read for markup): the name instead of the
    // definition's, and the text instead of the description.
    const char16_t* customName = nullptr;
    const char16_t* extraText = nullptr;
};

// A tool tip of a definition (with a skin or null): count 1, the flags, an
// empty compare list and no texts.
void ItemToolTipDataInit(ItemToolTipData* data, const Content::IItemDef* itemDef, const Content::IItemDef* skinDef,
                         uint32_t flags);
// A tool tip of an item: count 1, the flags and the definition it is
// compared with (null for none).
void ItemToolTipDataInitItem(ItemToolTipData* data, ItemClient::IItem* item, uint32_t flags,
                             const Content::IItemDef* compareDef);

// The coins a tool tip shows for count of the definition: its value (0
// when it may not be sold) x count, x 8 when timesEight is set. 64 bits:
// the product passes 32 bits.
uint64_t ItemToolTipValue(const Content::IItemDef* itemDef, uint32_t count, bool timesEight);

// The content procedure of the item tool tip.
void ItemToolTipFrameProc(const FrameMsgHdr* hdr, void* param, void* out);

struct ItemToolTipProcs {
    FFrameProc item = nullptr;
    FFrameProc comparison = nullptr;
};

// Both procedures at once (null ones open nothing).
void ItemToolTipRegisterProcs(const ItemToolTipProcs& procs);
// One kind's procedure; the other kind's stays as it is.
void ItemToolTipRegisterItemProc(FFrameProc proc);
void ItemToolTipRegisterComparisonProc(FFrameProc proc);
const ItemToolTipProcs& ItemToolTipGetProcs();
// Opens the item tool tip (in a dialog frame) or the comparison tool tip
// (without one) of the record as the frame's child; 0 while that kind's
// procedure is not registered.
uint32_t ItemToolTipOpen(uint32_t frameId, uint32_t childCode, ItemToolTipData& data, bool comparison);

}  // namespace Ui::ToolTip
