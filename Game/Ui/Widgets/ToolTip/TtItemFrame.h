#pragma once
// The item tool tip: the floating panel that describes one item or item
// definition - icon and coloured name, the equipped header, statistics
// compared with what the controlled character wears, the upgrade and its
// set bonuses, type, requirement and description lines, time left, binding
// and value. Its procedure is ItemToolTipFrameProc (ItemToolTip.h), its
// create parameter an ItemToolTipData. Everything is computed for the
// controlled character; without one the tool tip is empty and of size
// zero. Client context thread only.

#include "Core/Basics/Math.h"
#include "Core/Collections/Array.h"
#include "Engine/Controls/CtlInstance.h"
#include "Engine/Frame/FrameCore.h"
#include "Game/Item/Cli/ItCliItem.h"
#include "Game/Ui/Widgets/ToolTip/ItemToolTip.h"

#include <cstdint>

namespace CharClient {
class CCharacter;
}

namespace Ui::ToolTip {

// The tool tip's look.
inline constexpr float ITEM_TOOL_TIP_ICON_SIZE = 32;
inline constexpr float ITEM_TOOL_TIP_ICON_GAP = 5;
inline constexpr float ITEM_TOOL_TIP_CRAFTING_GAP = 16;
inline constexpr uint32_t ITEM_TOOL_TIP_ICON_FRAME_ART = 156295;
inline constexpr uint32_t ITEM_TOOL_TIP_EMPTY_UPGRADE_ART = 157320;
inline constexpr int32_t ITEM_TOOL_TIP_HEADER_STYLE = 4;
inline constexpr int32_t ITEM_TOOL_TIP_NAME_STYLE = 21;
inline constexpr int32_t ITEM_TOOL_TIP_LINE_STYLE = 22;
inline constexpr uint32_t ITEM_TOOL_TIP_HEADER_COLOR = 0xFF808080;
inline constexpr uint32_t ITEM_TOOL_TIP_WARNING_COLOR = 0xFFAA0000;  // expired, bound to its owner
inline constexpr uint32_t ITEM_TOOL_TIP_BOUND_COLOR = 0xFFAA6000;

// The texts the tool tip builds from.
enum : uint32_t {
    ITEM_TOOL_TIP_TEXT_SPACER          = 49785,
    ITEM_TOOL_TIP_TEXT_RAW             = 49787,  // tag 7: a literal
    ITEM_TOOL_TIP_TEXT_COLORED         = 47773,  // tag 7 colour, then tag 14 (coded) or 8 (literal)
    ITEM_TOOL_TIP_TEXT_TIME_LEFT       = 46938,  // tag 13: the duration
    ITEM_TOOL_TIP_TEXT_EXPIRED         = 46992,
    ITEM_TOOL_TIP_TEXT_BOUND_OWNER     = 49665,
    ITEM_TOOL_TIP_TEXT_BOUND           = 49666,
    ITEM_TOOL_TIP_TEXT_ACCOUNT_BOUND   = 47362,
    ITEM_TOOL_TIP_TEXT_SOULBOUND       = 46390,
    ITEM_TOOL_TIP_TEXT_BIND_ON_EQUIP   = 47890,
    ITEM_TOOL_TIP_TEXT_EQUIPPED_HAND   = 47583,  // tag 13 the character's name, tag 14 the hand
    ITEM_TOOL_TIP_TEXT_MAIN_HAND       = 47793,
    ITEM_TOOL_TIP_TEXT_OFF_HAND        = 49052,
    ITEM_TOOL_TIP_TEXT_EQUIPPED        = 46944,
    ITEM_TOOL_TIP_TEXT_EMPTY_UPGRADE   = 47252,
    ITEM_TOOL_TIP_TEXT_UPGRADE_COUNTED = 49459,  // tag 13 the coloured name, tag 14 the count
    ITEM_TOOL_TIP_TEXT_SET_BONUS       = 49354,  // tag 13 the bonus
};

// m_flags.
enum : uint32_t {
    ITEM_TOOL_TIP_STATE_HIDE_DETAILS = 1u << 0,
    ITEM_TOOL_TIP_STATE_HIDE_ICON    = 1u << 1,
    ITEM_TOOL_TIP_STATE_EQUIPPED     = 1u << 3,
    ITEM_TOOL_TIP_STATE_CRAFTING     = 1u << 4,
};

// The header: which hand an equipment slot holds (0 for neither), and the
// header's coded text for an item in a slot.
enum : uint32_t {
    ITEM_TOOL_TIP_HAND_NONE = 0,
    ITEM_TOOL_TIP_HAND_MAIN = 1,
    ITEM_TOOL_TIP_HAND_OFF  = 2,
};
uint32_t ItemToolTipHandOfSlot(uint32_t equipSlot);

// Seconds a remaining time shows: an item's remaining milliseconds / 1000
// (rounded down), a definition's duration rounded to whole seconds.
uint32_t ItemToolTipItemSecondsLeft(uint32_t remainingMs);
uint32_t ItemToolTipDefSeconds(uint64_t durationMs);

class CItemToolTipFrame final : public TCtlInstance<CItemToolTipFrame>, public ItemClient::IItemNotify {
public:
    ~CItemToolTipFrame();

    void OnCreate(const ItemToolTipData* data);
    void OnMsg(TCtlMsg<FRAME_MSG_PAINT>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_ADVANCE>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnControlMsg(const FrameMsgHdr& hdr, void* param, void* out);

    // ItemClient::IItemNotify: state, quantity, upgrade and uses rebuild;
    // the item's end leaves the content as it is.
    void OnItemStateChanged(ItemClient::IItem* item) override;
    void OnItemQuantityChanged(ItemClient::IItem* item, uint32_t oldQuantity) override;
    void OnItemUpgradeChanged(ItemClient::IItem* item, uint32_t newUpgrade, uint32_t oldUpgrade) override;
    void OnItemUsesChanged(ItemClient::IItem* item, uint32_t oldUses) override;
    void OnItemDestroyed(ItemClient::IItem* item) override;

    uint32_t GetLineCount() const { return m_childTextFramesCount; }
    uint32_t GetFlags() const { return m_flags; }
    uint32_t GetCount() const { return m_count; }
    const Content::IItemDef* GetItemDef() const { return m_itemDef; }
    const Content::IItemDef* GetCrestItemDef() const { return m_crestItemDef; }
    ItemClient::IItem* GetItem() const { return m_item; }
    float GetLineWidth() const { return m_lineWidth; }

private:
    // The item's stack count and upgrade, again after the item changed.
    void ReadItem();
    void Rebuild();
    void OnItemEvent(ItemClient::IItem* item);
    void CreateHeader(const CharClient::CCharacter& character);
    // The money meter of the value, made, updated or destroyed.
    void UpdateValue();
    void CreateBindRule();
    void BuildPlainBody(const CharClient::CCharacter& character);
    void BuildEquipmentBody(const CharClient::CCharacter& character);
    void BuildNameLine();
    void AddUpgradeLines(bool equipment);
    void AddSetBonusLines(const CharClient::CCharacter& character, bool equipment);
    void AddDescription();
    void AddDeveloperLine();
    // Null or empty texts add nothing; the answer is the line's frame.
    uint32_t AddLine(const char16_t* codedText);
    uint32_t AddUpgradeRow(const Content::IItemDef* upgradeDef);
    void UpdateTimeLeft();
    void UpdateBound();
    void UpdateCrafting(const CharClient::CCharacter& character);
    void ListenAdvance(bool listen);
    void Unsubscribe();

    TFArray<const Content::IItemDef*> m_compareList{MEM_ARENA_DEFAULT};
    uint32_t m_childTextFramesCount = 0;
    uint32_t m_count = 1;
    ItemClient::IItem* m_item = nullptr;
    const Content::IItemDef* m_skinDef = nullptr;
    const Content::IItemDef* m_itemDef = nullptr;
    const Content::IItemDef* m_crestItemDef = nullptr;
    float m_lineWidth = 0;
    // Local, from the last layout.
    FrameRect m_iconRect = {};
    uint32_t m_flags = 0;
    bool m_advancing = false;
    // The remaining-time line's seconds; UINT32_MAX while it shows none.
    uint32_t m_secondsShown = UINT32_MAX;
    const char16_t* m_customName = nullptr;
    const char16_t* m_extraText = nullptr;
};

// One upgrade slot of the tool tip: a 16 x 16 icon and a text. The create
// parameter is the upgrade definition (type UpgradeComponent) or null for
// an empty slot.
class CItemUpgradeRow final : public TCtlInstance<CItemUpgradeRow> {
public:
    void OnCreate(const Content::IItemDef* upgradeDef);
    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr& hdr, void* param, void* out);

    const Content::IItemDef* GetUpgradeDef() const { return m_upgradeDef; }

private:
    const Content::IItemDef* m_upgradeDef = nullptr;
};

void ItemUpgradeRowFrameProc(const FrameMsgHdr* hdr, void* param, void* out);
// The row's text: the empty slot's, else the upgrade's name in the upgrade
// colour with the count of equipped items carrying its bonus list (red
// above the list's length).
const char16_t* ItemUpgradeRowText(const Content::IItemDef* upgradeDef);

}  // namespace Ui::ToolTip
