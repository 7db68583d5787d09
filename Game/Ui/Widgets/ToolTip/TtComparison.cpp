#include "Game/Ui/Widgets/ToolTip/TtComparison.h"

#include "Core/Common/Assert.h"
#include "Game/Char/Cli/ChCliCharacter.h"
#include "Game/Char/Cli/ChCliContext.h"
#include "Game/Char/CharEquip.h"
#include "Game/Char/ConstChar.h"
#include "Game/Content/ContentInterfaces.h"
#include "Game/Content/ContentItem.h"
#include "Game/Item/ConstItem.h"
#include "Game/Mission/MsCli.h"
#include "Game/Ui/Controls/CtlDialog.h"

#include <algorithm>

namespace {

using namespace Ui::ToolTip;

constexpr const char* ITEM_COMPARISON_MODULE = "CItemComparisonToolTipFrame";
// A refusal for this reason alone (the level) still counts as a fit.
constexpr uint32_t ITEM_COMPARISON_FIT_ANYWAY = CHAR_ITEM_RESTRICT_LEVEL;
constexpr uint32_t ITEM_COMPARISON_DIALOG_STYLE = 0x30;
constexpr uint32_t ITEM_COMPARISON_LOW_STYLE_BITS = 0xFF;
constexpr uint32_t ITEM_COMPARISON_BACKGROUND = 29;
constexpr uint32_t ITEM_COMPARISON_BACKGROUND_MASK = 6;
constexpr uint32_t ITEM_COMPARISON_BACKGROUND_WIPE = 1;
constexpr uint32_t ITEM_COMPARISON_BORDER = 2;
constexpr float ITEM_COMPARISON_MARGINS[4] = {5, 5, 5, 5};
constexpr float ITEM_COMPARISON_MAX_WIDTH = 350;
constexpr float ITEM_COMPARISON_GAP = 20;
// The item tool tip's answer: the height of its equipped header line.
constexpr uint32_t ITEM_TOOL_TIP_MSG_HEADER_HEIGHT = 72;

struct ItemComparisonWeaponSlots {
    uint32_t mainHand;
    uint32_t offHand;
    uint32_t aquatic;
};

constexpr ItemComparisonWeaponSlots ITEM_COMPARISON_SLOTS = {CHAR_EQUIP_SLOT_WEAPON_TERRESTRIAL_A_PRIMARY,
                                                             CHAR_EQUIP_SLOT_WEAPON_TERRESTRIAL_A_SECONDARY,
                                                             CHAR_EQUIP_SLOT_WEAPON_AQUATIC_A};
constexpr ItemComparisonWeaponSlots ITEM_COMPARISON_PVP_SLOTS = {CHAR_EQUIP_SLOT_PVP_WEAPON_TERRESTRIAL_A_PRIMARY,
                                                                 CHAR_EQUIP_SLOT_PVP_WEAPON_TERRESTRIAL_A_SECONDARY,
                                                                 CHAR_EQUIP_SLOT_PVP_WEAPON_AQUATIC_A};

// The controlled character's equipment.
class CItemComparisonCharacterSource final : public IItemComparisonSource {
public:
    CharClient::CCharacter* GetCharacter() override {
        CharClient::IContext* context = CharClientContext();
        return context ? context->GetControlledCharacter() : nullptr;
    }
    bool HasInventory() override { return Inventory(); }
    bool IsPvpMap() override { return MsnIsPvpMap(); }
    bool CanEquip(const Content::IItemDef* itemDef, uint32_t equipSlot, uint32_t* failFlags) override {
        const CharClient::CInventory* inventory = Inventory();
        return inventory && inventory->CanEquipItemDef(itemDef, equipSlot, failFlags);
    }
    ItemClient::CItem* GetEquippedItem(uint32_t equipSlot) override {
        const CharClient::CInventory* inventory = Inventory();
        return inventory ? inventory->GetEquippedItem(equipSlot) : nullptr;
    }
    ItemClient::CItem* GetActiveWeapon(uint32_t charLocale) override {
        const CharClient::CInventory* inventory = Inventory();
        return inventory ? inventory->GetMainHandItem(charLocale) : nullptr;
    }
    ItemClient::CItem* GetActiveOffHandWeapon(uint32_t charLocale) override {
        const CharClient::CInventory* inventory = Inventory();
        return inventory ? inventory->GetOffHandItem(charLocale) : nullptr;
    }
    uint32_t GetActiveMainHandSlot() override {
        const CharClient::CInventory* inventory = Inventory();
        return inventory ? inventory->GetMainHandSlot(CharClient::CHAR_LOCALE_LAND) : CHAR_EQUIP_SLOTS;
    }
    uint32_t GetActiveOffHandSlot() override {
        const CharClient::CInventory* inventory = Inventory();
        return inventory ? inventory->GetOffHandSlot(CharClient::CHAR_LOCALE_LAND) : CHAR_EQUIP_SLOTS;
    }
    void AddNotify(CharClient::IInventoryNotify* listener, const char* moduleName) override {
        if (CharClient::CInventory* inventory = Inventory())
            inventory->AddNotify(listener, moduleName);
    }
    void RemoveNotify(CharClient::IInventoryNotify* listener, const char* moduleName) override {
        if (CharClient::CInventory* inventory = Inventory())
            inventory->RemoveNotify(listener, moduleName);
    }

private:
    CharClient::CInventory* Inventory() {
        CharClient::CCharacter* character = GetCharacter();
        return character ? character->GetInventory() : nullptr;
    }
};

CItemComparisonCharacterSource s_characterSource;
IItemComparisonSource* s_source = &s_characterSource;

bool ItemComparisonFits(IItemComparisonSource& source, const Content::IItemDef* itemDef, uint32_t equipSlot) {
    uint32_t failFlags = 0;
    return source.CanEquip(itemDef, equipSlot, &failFlags) || failFlags == ITEM_COMPARISON_FIT_ANYWAY;
}

bool ItemComparisonIsWeapon(const Content::IItemDef* itemDef) {
    return itemDef && itemDef->GetItemType() == Content::ITEM_TYPE_WEAPON;
}

bool ItemComparisonIsBundle(const ItemClient::CItem* item) {
    const Content::IItemDef* def = item->GetDef();
    ASSERTMSG(ItemComparisonIsWeapon(def), "comparableItemDef->GetItemType() == Content::ITEM_TYPE_WEAPON");
    const Content::IItemWeapon* weapon = def ? def->GetItemWeapon() : nullptr;
    return weapon && (weapon->GetType() == Content::ITEM_WEAPON_TYPE_BUNDLE_SMALL ||
                      weapon->GetType() == Content::ITEM_WEAPON_TYPE_BUNDLE_LARGE);
}

void ItemComparisonCollectWeapons(IItemComparisonSource& source, const Content::IItemDef* itemDef,
                                  TFArray<ItemClient::CItem*>* outItems) {
    const ItemComparisonWeaponSlots& slots = source.IsPvpMap() ? ITEM_COMPARISON_PVP_SLOTS : ITEM_COMPARISON_SLOTS;
    const bool mainFits = ItemComparisonFits(source, itemDef, slots.mainHand);
    const bool offFits = ItemComparisonFits(source, itemDef, slots.offHand);
    const bool aquaticFits = ItemComparisonFits(source, itemDef, slots.aquatic);
    ItemClient::CItem* mainHand = source.GetActiveWeapon(CharClient::CHAR_LOCALE_LAND);
    ItemClient::CItem* offHand = source.GetActiveOffHandWeapon(CharClient::CHAR_LOCALE_LAND);
    ItemClient::CItem* aquatic = source.GetActiveWeapon(CharClient::CHAR_LOCALE_UNDERWATER);
    const bool twoHanded = CharEquipIsTwoHandedItem(itemDef);
    if (mainFits) {
        if (mainHand)
            outItems->Add(mainHand);
        if (twoHanded && offHand && offHand != mainHand)
            outItems->Add(offHand);
    }
    if (offFits) {
        ASSERTMSG(!twoHanded, "!twoHanded");
        if (offHand && offHand != mainHand && (!mainFits || mainHand))
            outItems->Add(offHand);
    }
    if (aquaticFits && aquatic)
        outItems->Add(aquatic);
    for (unsigned index = outItems->Count(); index-- > 0;) {
        if (ItemComparisonIsBundle((*outItems)[index]))
            outItems->Delete(index);
    }
}

}  // namespace

namespace Ui::ToolTip {

IItemComparisonSource* ItemComparisonSourceGet() {
    return s_source;
}

void ItemComparisonSourceSet(IItemComparisonSource* source) {
    s_source = source ? source : &s_characterSource;
}

void ItemToolTipCollectComparableItems(IItemComparisonSource& source, const Content::IItemDef* itemDef,
                                       TFArray<ItemClient::CItem*>* outItems) {
    ASSERTMSG(itemDef != nullptr, "itemDef != NULL");
    ASSERTMSG(outItems, "outItems");
    if (!itemDef || !outItems || !source.GetCharacter())
        return;
    ASSERTMSG(source.HasInventory(), "inventory != NULL");
    if (!source.HasInventory())
        return;
    if (ItemComparisonIsWeapon(itemDef)) {
        ItemComparisonCollectWeapons(source, itemDef, outItems);
        return;
    }
    for (uint32_t slot = 0; slot < CHAR_EQUIP_SLOTS; ++slot) {
        if (!ItemComparisonFits(source, itemDef, slot))
            continue;
        if (ItemClient::CItem* equipped = source.GetEquippedItem(slot))
            outItems->Add(equipped);
    }
}

void ItemToolTipCollectComparableItemsForItem(IItemComparisonSource& source, const ItemClient::IItem* item,
                                              TFArray<ItemClient::CItem*>* outItems) {
    ASSERTMSG(item, "item");
    ASSERTMSG(outItems, "outItems");
    if (!item || !outItems || !source.GetCharacter())
        return;
    const Content::IItemDef* itemDef = item->GetDef();
    ASSERTMSG(itemDef != nullptr, "itemDef != NULL");
    ASSERTMSG(source.HasInventory(), "inventory != NULL");
    if (!itemDef || !source.HasInventory())
        return;
    for (uint32_t slot = 0; slot < CHAR_EQUIP_SLOTS; ++slot) {
        ItemClient::CItem* equipped = source.GetEquippedItem(slot);
        if (equipped && static_cast<const ItemClient::IItem*>(equipped) == item) {
            outItems->Add(equipped);
            return;
        }
    }
    ItemToolTipCollectComparableItems(source, itemDef, outItems);
}

bool ItemToolTipIsMultiComparison(IItemComparisonSource& source, const Content::IItemDef* itemDef,
                                  uint32_t candidateCount) {
    if (candidateCount < 2 || !itemDef)
        return false;
    if (ItemComparisonIsWeapon(itemDef)) {
        const uint32_t mainSlot = source.GetActiveMainHandSlot();
        const uint32_t offSlot = source.GetActiveOffHandSlot();
        return mainSlot < CHAR_EQUIP_SLOTS && offSlot < CHAR_EQUIP_SLOTS &&
               source.CanEquip(itemDef, mainSlot, nullptr) && source.CanEquip(itemDef, offSlot, nullptr);
    }
    const Content::IItemTrinket* trinket =
        itemDef->GetItemType() == Content::ITEM_TYPE_TRINKET ? itemDef->GetItemTrinket() : nullptr;
    return trinket && trinket->GetType() != Content::ITEM_TRINKET_TYPE_AMULET;
}

void ItemToolTipGetComparableItems(const Content::IItemDef* itemDef, TFArray<ItemClient::CItem*>* outItems) {
    ItemToolTipCollectComparableItems(*s_source, itemDef, outItems);
}

void ItemToolTipGetComparableItemsForItem(const ItemClient::IItem* item, TFArray<ItemClient::CItem*>* outItems) {
    ItemToolTipCollectComparableItemsForItem(*s_source, item, outItems);
}

uint32_t ItemComparisonLayoutOf(Vec2 position, Vec2 screenSize) {
    return (position.x >= screenSize.x / 2 ? 1u : 0u) + (position.y >= screenSize.y / 2 ? 2u : 0u);
}

// ---- The frame ----------------------------------------------------------

void CItemComparisonToolTipFrame::OnCreate(const ItemToolTipData* data) {
    ASSERTMSG(data, "msg.createParam");
    if (!data)
        return;
    m_createParams = *data;
    ASSERTMSG(!(m_createParams.flags & ITEM_TOOL_TIP_FLAG_CURRENTLY_EQUIPPED),
              "!IS_TRUE(m_createParams.flags & ToolTip::ITEM_TOOL_TIP_FLAG_CURRENTLY_EQUIPPED)");
    m_createParams.flags &= ~ITEM_TOOL_TIP_FLAG_CURRENTLY_EQUIPPED;
    m_source = ItemComparisonSourceGet();
    m_character = m_source->GetCharacter();
    if (m_character)
        m_source->AddNotify(this, ITEM_COMPARISON_MODULE);
    if (m_createParams.item)
        m_createParams.item->AddNotify(this);
    Build();
}

CItemComparisonToolTipFrame::~CItemComparisonToolTipFrame() {
    ReleaseCharacter();
    ReleaseItem();
}

void CItemComparisonToolTipFrame::ReleaseCharacter() {
    if (m_character && m_source)
        m_source->RemoveNotify(this, ITEM_COMPARISON_MODULE);
    m_character = nullptr;
}

void CItemComparisonToolTipFrame::ReleaseItem() {
    if (m_createParams.item)
        m_createParams.item->RemoveNotify(this);
    m_createParams.item = nullptr;
}

void CItemComparisonToolTipFrame::OnActiveWeaponSetChanged(CharClient::CCharacter* owner, uint32_t, uint32_t) {
    ASSERTMSG(owner == m_character, "character == m_character");
    Build();
}

void CItemComparisonToolTipFrame::OnInventoryDestroyed(CharClient::CCharacter*) {
    ReleaseCharacter();
}

void CItemComparisonToolTipFrame::OnItemDestroyed(ItemClient::IItem* item) {
    ASSERTMSG(m_createParams.item == item, "m_createParams.item == item");
    ReleaseItem();
    m_itemGone = true;
}

void CItemComparisonToolTipFrame::Build() {
    if (m_itemGone)
        return;
    const bool firstBuild = !GetChildFrame(ITEM_COMPARISON_CHILD_HOVERED);
    for (uint32_t code = 0; code <= m_toolTipCount; ++code) {
        if (const uint32_t child = GetChildFrame(code))
            FrameDestroy(child);
    }
    m_toolTipCount = 0;
    m_createParams.compareList.SetCount(0);

    TFArray<ItemClient::CItem*> candidates{MEM_ARENA_DEFAULT};
    const Content::IItemDef* hoveredDef =
        m_createParams.item ? m_createParams.item->GetDef() : m_createParams.itemDef;
    if (m_createParams.item)
        ItemToolTipCollectComparableItemsForItem(*m_source, m_createParams.item, &candidates);
    else if (m_createParams.itemDef)
        ItemToolTipCollectComparableItems(*m_source, m_createParams.itemDef, &candidates);
    m_multi = ItemToolTipIsMultiComparison(*m_source, hoveredDef, candidates.Count());

    for (unsigned index = 0; index < candidates.Count(); ++index) {
        ItemClient::CItem* candidate = candidates[index];
        ItemToolTipData record;
        record.item = candidate;
        record.itemDef = candidate->GetDef();
        record.flags = ITEM_TOOL_TIP_FLAG_CURRENTLY_EQUIPPED;
        if (m_multi && hoveredDef)
            record.compareList.Add(hoveredDef);
        else if (!m_multi && candidate->GetDef())
            m_createParams.compareList.Add(candidate->GetDef());
        ++m_toolTipCount;
        CreateToolTip(ITEM_COMPARISON_CHILD_FIRST_EQUIPPED + index, record, firstBuild);
    }
    CreateToolTip(ITEM_COMPARISON_CHILD_HOVERED, m_createParams, firstBuild);
    FrameInvalidateNativeSize(ThisFrame());
}

// A dialog frame whose page is the item tool tip of the record.
uint32_t CItemComparisonToolTipFrame::CreateToolTip(uint32_t childCode, ItemToolTipData& data, bool firstBuild) {
    const FFrameProc proc = ItemToolTipGetProcs().item;
    if (!proc)
        return 0;
    const uint32_t pageStyle = FrameTestStyles(ThisFrame(), ~ITEM_COMPARISON_LOW_STYLE_BITS);
    const uint32_t dialog =
        CtlDialogCreate(ThisFrame(), ITEM_COMPARISON_DIALOG_STYLE, childCode, pageStyle, proc, &data);
    if (!dialog || !FrameIsValid(dialog))
        return 0;
    CtlDialogSetBackground(dialog, ITEM_COMPARISON_BACKGROUND);
    CtlDialogSetBackgroundMask(dialog, ITEM_COMPARISON_BACKGROUND_MASK);
    CtlDialogSetBackgroundMask2(dialog, ITEM_COMPARISON_BACKGROUND_MASK);
    CtlDialogSetBackgroundWipe(dialog, ITEM_COMPARISON_BACKGROUND_WIPE);
    CtlDialogSetBorder(dialog, ITEM_COMPARISON_BORDER);
    CtlDialogSetMargins(dialog, ITEM_COMPARISON_MARGINS);
    if (!firstBuild)
        CtlDialogSetWipeTiming(dialog, 0, 0.35f, 0, 0.2f, 0);
    else if (childCode != ITEM_COMPARISON_CHILD_HOVERED)
        CtlDialogSetWipeTiming(dialog, 0.35f, 0.35f, 0.5f, 0.2f, 0);
    return dialog;
}

void CItemComparisonToolTipFrame::OnMsg(TCtlMsg<FRAME_MSG_MOVED>, const FrameMsgHdr&, void*, void*) {
    FrameInvalidateLayout(ThisFrame());
}

namespace {

struct ItemComparisonSizes {
    float headerOffset = 0;
    float equippedWidth = 0;  // the widest equipped tool tip
    float equippedHeight = 0;  // stacked, with the gaps
    Vec2 hovered = {0, 0};     // its height with the header offset
};

float ItemComparisonHeaderOffset(uint32_t frameId) {
    float height = 0;
    if (const uint32_t first = FrameGetChild(frameId, ITEM_COMPARISON_CHILD_FIRST_EQUIPPED))
        FrameSendMsg(first, ITEM_TOOL_TIP_MSG_HEADER_HEIGHT, nullptr, &height);
    return height;
}

ItemComparisonSizes ItemComparisonMeasure(uint32_t frameId, uint32_t count, float maxHeight) {
    ItemComparisonSizes sizes;
    sizes.headerOffset = ItemComparisonHeaderOffset(frameId);
    const Vec2 max = {ITEM_COMPARISON_MAX_WIDTH, maxHeight};
    for (uint32_t code = ITEM_COMPARISON_CHILD_FIRST_EQUIPPED; code <= count; ++code) {
        const uint32_t child = FrameGetChild(frameId, code);
        const Vec2 size = child ? FrameGetNativeSizeFit(child, max) : Vec2{0, 0};
        sizes.equippedWidth = std::max(sizes.equippedWidth, size.x);
        sizes.equippedHeight += size.y + (code > ITEM_COMPARISON_CHILD_FIRST_EQUIPPED ? ITEM_COMPARISON_GAP : 0);
    }
    if (const uint32_t hovered = FrameGetChild(frameId, ITEM_COMPARISON_CHILD_HOVERED)) {
        sizes.hovered = FrameGetNativeSizeFit(hovered, max);
        sizes.hovered.y += sizes.headerOffset;
    }
    return sizes;
}

}  // namespace

void CItemComparisonToolTipFrame::OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
    const auto* sized = static_cast<const FrameSizedMsg*>(param);
    const uint32_t self = ThisFrame();
    m_layout = ItemComparisonLayoutOf(FrameLocalToScreen(self, {0, 0}), FrameGetScreenSize());
    ASSERTMSG(m_layout != ITEM_COMPARISON_LAYOUTS, "m_layout != LAYOUTS");
    const bool right = m_layout & 1;  // the equipped column on the left
    const bool upper = m_layout & 2;  // the equipped tool tips hang down
    const ItemComparisonSizes sizes = ItemComparisonMeasure(self, m_toolTipCount, sized->height);
    const Vec2 max = {ITEM_COMPARISON_MAX_WIDTH, sized->height};

    const float columnLeft = right ? sized->x0 : sized->x1 - sizes.equippedWidth;
    float cursor = upper ? sized->y1 : std::max(sized->y0, sized->y0 + sizes.hovered.y - sizes.headerOffset);
    for (uint32_t code = ITEM_COMPARISON_CHILD_FIRST_EQUIPPED; code <= m_toolTipCount; ++code) {
        const uint32_t child = GetChildFrame(code);
        if (!child)
            continue;
        const Vec2 size = FrameGetNativeSizeFit(child, max);
        const float x = right ? columnLeft + sizes.equippedWidth - size.x : columnLeft;
        const float y = upper ? cursor - size.y : cursor;
        const bool fits = upper ? y >= sized->y0 : y + size.y <= sized->y1;
        FrameShow(child, fits);
        if (fits)
            FrameSetPosAndSize(child, {x, y}, size);
        cursor = upper ? y - ITEM_COMPARISON_GAP : y + size.y + ITEM_COMPARISON_GAP;
    }
    if (const uint32_t hovered = GetChildFrame(ITEM_COMPARISON_CHILD_HOVERED)) {
        const float x = right ? sized->width - sizes.hovered.x : 0;
        const float y = m_layout == 0 ? std::max(0.0f, sizes.headerOffset - sizes.hovered.y)
                                      : sized->height - sizes.hovered.y;
        FrameSetPosAndSize(hovered, {sized->x0 + x, sized->y0 + y}, sizes.hovered);
    }
}

void CItemComparisonToolTipFrame::OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
    auto* msg = static_cast<FrameNativeSizeMsg*>(param);
    const ItemComparisonSizes sizes = ItemComparisonMeasure(ThisFrame(), m_toolTipCount, msg->maxHeight);
    const bool equipped = m_toolTipCount > 0;
    msg->answer[0] = equipped ? sizes.equippedWidth + ITEM_COMPARISON_GAP + sizes.hovered.x : sizes.hovered.x;
    msg->answer[1] = std::max(sizes.hovered.y, sizes.equippedHeight);
}

}  // namespace Ui::ToolTip

void ItemComparisonToolTipProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::ToolTip::CItemComparisonToolTipFrame::FrameProc(hdr, param, out);
}
