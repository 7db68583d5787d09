/*
 * Builds and runs one item row of the loot window. OnCreate compares the reserved player with the
 * controlled one and keeps the result as a flag, which then picks the text style, the image size,
 * the layout, the background and whether the row takes the mouse at all. A click plays a sound,
 * asks the lootable for the item and hides the row. From there the loot context's notifications
 * lead: a removal destroys the row, a mark shows it again. Paint, layout and native size share the
 * same insets and image size, so they have to change together.
 */
#include "Game/Ui/Widgets/Loot/LootEntryItem.h"

#include "Core/Common/Assert.h"
#include "Engine/Frame/FrameMouse.h"
#include "Engine/Text/Text.h"
#include "Game/Audio/AuContext.h"
#include "Game/Char/Cli/ChCliCharacter.h"
#include "Game/Char/Cli/ChCliContext.h"
#include "Game/Char/Cli/ChCliInventory.h"
#include "Game/Char/Cli/ChCliPlayer.h"
#include "Game/Item/Cli/ItCliContext.h"
#include "Game/Item/Cli/ItCliItem.h"
#include "Game/Item/Cli/ItCliItemParts.h"
#include "Game/Ui/Services/Common/Common.h"
#include "Game/Ui/Services/Item/IsTextEncode.h"
#include "Game/Ui/Widgets/Common/ItemImage/ItemImage.h"
#include "Game/Ui/Widgets/Common/ItemImage/ItemInt.h"
#include "Game/Ui/Widgets/Loot/LootInt.h"

#include <algorithm>

namespace Ui::Loot {

namespace {

constexpr uint32_t LOOT_ENTRY_TEXT_STYLE = 48;
constexpr uint32_t LOOT_ENTRY_TEXT_STYLE_OTHER = 1072;
constexpr int32_t LOOT_ENTRY_NAME_OWN = 4;
constexpr int32_t LOOT_ENTRY_NAME_OTHER = 6;
constexpr uint32_t LOOT_ENTRY_IMAGE_STYLE = 0;
constexpr uint32_t LOOT_TEXT_PARAM_STRING = 7;

// The stack count a name shows; 1 for an item that does not stack.
uint32_t LootEntryStackCount(const ItemClient::IItem& item) {
    const ItemClient::IItemStackable* stack = item.GetItemStackable();
    // A stack that reports 0 still counts as 1; a stack of 25 gives 25.
    return stack ? std::max(stack->GetQuantity(), 1u) : 1u;
}

}  // namespace

CEntryItemFrame::CEntryItemFrame() {
    LootCliContextGet()->AddNotify(this);
}

CEntryItemFrame::~CEntryItemFrame() {
    LootCliContextGet()->RemoveNotify(this);
}

void CEntryItemFrame::OnCreate(const LootEntryParams* params) {
    ASSERTMSG(params, "msg.createParam");
    if (!params)
        return;
    m_itemId = params->itemId;
    m_ownerPlayerId = params->ownerPlayerId;
    m_lootable = params->lootable;
    // Decided once, and before CreateName, the image and the mouse setup, which all depend on it.
    // A later change of the controlled player does not alter the row.
    if (m_ownerPlayerId == LootIntPlayerId())
        m_flags |= FLAG_FOR_PLAYER;
    const uint32_t self = ThisFrame();
    CreateName();
    if (const uint32_t image =
            FrameCreate(self, LOOT_ENTRY_IMAGE_STYLE, LOOT_ENTRY_CHILD_IMAGE, ItemImageFrameProc, nullptr)) {
        CtlInstanceFromFrame<IItemImage>(image)->SetItem(ItCliContextGet()->GetItem(m_itemId));
        // The image takes no mouse buttons of its own; the row's handlers do the click and the
        // tool tip.
        FrameEnableMouse(image, 0);
    }
    // Only the player's own rows take the mouse, which is why the mouse-down handler can assert
    // IsForPlayer. The owner line exists only in the other rows.
    if (IsForPlayer())
        FrameEnableMouse(self, LOOT_ROW_MOUSE);
    else
        CreateOwnerLine();
}

// The player's item in its rarity colour with its count; another
// player's in the second colour set, count 1.
void CEntryItemFrame::CreateName() {
    const ItemClient::IItem* item = ItCliContextGet()->GetItem(m_itemId);
    ASSERTMSG(item, "item");
    const Content::IItemDef* def = item ? item->GetDef() : nullptr;
    ASSERTMSG(!item || def, "itemDef");
    // Without an item or its definition the name child is still made, with an empty text, so the
    // layout stays the same.
    const char16_t* name = u"";
    if (def) {
        name = IsForPlayer() ? IsTextEncodeItemName(def, item->GetSkinDef(), LootEntryStackCount(*item))
                             : IsTextEncodeItemNameAlt(def, item->GetSkinDef(), 1);
    }
    LootIntCreateText(ThisFrame(), IsForPlayer() ? LOOT_ENTRY_TEXT_STYLE : LOOT_ENTRY_TEXT_STYLE_OTHER,
                      LOOT_ENTRY_CHILD_NAME, name, IsForPlayer() ? LOOT_ENTRY_NAME_OWN : LOOT_ENTRY_NAME_OTHER);
}

void CEntryItemFrame::CreateOwnerLine() {
    CharClient::CPlayer* owner = CharClientContext()->PlayerFind(m_ownerPlayerId);
    // An owner the context cannot find leaves the row without this line; the layout and the native
    // size both allow for the missing child.
    if (!owner)
        return;
    LootIntCreateText(ThisFrame(), LOOT_ENTRY_TEXT_STYLE_OTHER, LOOT_ENTRY_CHILD_OWNER,
                      TextFormat(LOOT_TEXT_OWNER, LOOT_TEXT_PARAM_STRING, owner->GetName(), 0),
                      LOOT_ENTRY_NAME_OTHER);
}

// Asked for whether or not the inventory has room: the server decides.
void CEntryItemFrame::OnMsg(TCtlMsg<FRAME_MSG_MOUSE_DOWN>, const FrameMsgHdr&, void* param, void*) {
    ASSERTMSG(IsForPlayer(), "m_flags.TestBits(FLAG_FOR_PLAYER)");
    const auto* mouse = static_cast<const FrameMouseMsg*>(param);
    if (!IsForPlayer() || !mouse || mouse->button != LOOT_MOUSE_BUTTON_FIRST || !m_lootable)
        return;
    // The sound comes first because PlayPickupSound looks up the item and the used slots, and the
    // request may change both.
    PlayPickupSound();
    m_lootable->TakeItem(m_itemId);
    // Hiding the row keeps a second click from sending the same request while the first one is
    // open.
    FrameShow(ThisFrame(), false);
}

// Only when the inventory has a free slot.
void CEntryItemFrame::PlayPickupSound() const {
    CharClient::CCharacter* character = CharClientContext()->GetControlledCharacter();
    if (!character)
        return;
    const CharClient::CInventory* inventory = character->GetInventory();
    ASSERTMSG(inventory, "inventory");
    // With 20 slots, 19 used plays the sound and 20 used stays silent. The request in the
    // mouse-down handler goes out either way.
    if (!inventory || inventory->GetUsedInventorySlotCount() >= inventory->GetInventorySlotCount())
        return;
    const ItemClient::IItem* item = ItCliContextGet()->GetItem(m_itemId);
    const Content::IItemDef* def = item ? item->GetDef() : nullptr;
    // An item that cannot be found counts as no weapon and gets the plain item sound.
    const bool weapon = def && def->GetItemType() == Content::ITEM_TYPE_WEAPON;
    AuPlayUiSound(weapon ? LOOT_SOUND_PICKUP_WEAPON : LOOT_SOUND_PICKUP_ITEM);
}

void CEntryItemFrame::OnMsg(TCtlMsg<FRAME_MSG_MOUSE_OVER>, const FrameMsgHdr&, void* param, void*) {
    FrameInvalidate(ThisFrame());
    if (param)
        LootIntShowCursor(ThisFrame(), &m_cursorSet);
    // The tool tip takes its item from the image child, so a row without an image shows none.
    const uint32_t image = GetChildFrame(LOOT_ENTRY_CHILD_IMAGE);
    if (param && image)
        ItemImageShowToolTip(ThisFrame(), LOOT_ENTRY_CHILD_TOOL_TIP, CtlInstanceFromFrame<IItemImage>(image), true);
}

void CEntryItemFrame::OnMsg(TCtlMsg<FRAME_MSG_PAINT>, const FrameMsgHdr&, void* param, void*) {
    // Another player's row has no background, hence no hover colour either.
    if (!IsForPlayer())
        return;
    const auto* paint = static_cast<const FramePaintMsg*>(param);
    const bool hover = LootIntIsHovered(ThisFrame());
    UiCommonDrawSolid(ThisFrame(), {paint->x0, paint->y0, paint->x1, paint->y1}, 0,
                      hover ? LOOT_ROW_COLOR_HOVER : LOOT_ROW_COLOR);
}

float CEntryItemFrame::ImageSize() const {
    return IsForPlayer() ? LOOT_IMAGE_OWN : LOOT_IMAGE_OTHER;
}

// The image at the left, the name beside it (centred for the player's
// item, at the top above the owner line for another's).
void CEntryItemFrame::OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
    const auto* sized = static_cast<const FrameSizedMsg*>(param);
    // The image goes first and consumes its width, so the name and owner get only what is left. A
    // row 200 wide has 196 inside the insets, which leaves 148 beside the player's 48 image and
    // 172 beside the 24 image of another's.
    FrameRect rect = UiRectInsetEdges({0, 0, sized->width, sized->height}, LOOT_ROW_INSET, LOOT_ROW_INSET,
                                      LOOT_ROW_INSET, LOOT_ROW_INSET);
    if (const uint32_t image = GetChildFrame(LOOT_ENTRY_CHILD_IMAGE)) {
        FrameMarginsParams size{};
        size.inputMask = 1u | 4u;
        size.width = ImageSize();
        size.height = ImageSize();
        FrameSetMargins(image, FRAME_MARGINS_PLACE_LEFT | FRAME_MARGINS_PLACE_CENTER | FRAME_MARGINS_CONSUME_X, &rect,
                        &size);
    }
    if (const uint32_t name = GetChildFrame(LOOT_ENTRY_CHILD_NAME)) {
        // Another player's name consumes its height so that the owner line can follow below it;
        // the player's own name is the last child placed and consumes nothing.
        const uint32_t flags = IsForPlayer() ? FRAME_MARGINS_PLACE_LEFT | FRAME_MARGINS_PLACE_CENTER
                                             : FRAME_MARGINS_PLACE_LEFT | FRAME_MARGINS_PLACE_TOP | FRAME_MARGINS_CONSUME_Y;
        FrameSetMargins(name, flags, &rect, nullptr);
    }
    // Lowers the top edge by 2 as a gap between name and owner line. The clamp keeps the rectangle
    // from turning inside out when no height is left.
    rect.y1 = std::max(rect.y0, rect.y1 - LOOT_ROW_INSET);
    if (const uint32_t owner = GetChildFrame(LOOT_ENTRY_CHILD_OWNER))
        FrameSetMargins(owner, FRAME_MARGINS_PLACE_LEFT | FRAME_MARGINS_PLACE_TOP | FRAME_MARGINS_CONSUME_Y, &rect,
                        nullptr);
}

void CEntryItemFrame::OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
    auto* msg = static_cast<FrameNativeSizeMsg*>(param);
    const float width = std::min(msg->maxWidth, LOOT_ROW_MAX_WIDTH);
    // Must match the width the layout leaves beside the image, or wrapped text is measured at the
    // wrong height. The clamp covers rows narrower than image and insets.
    const float textWidth = std::max(0.0f, width - 2 * LOOT_ROW_INSET - ImageSize());
    const auto heightOf = [&](uint32_t childCode) {
        const uint32_t child = GetChildFrame(childCode);
        return child ? FrameGetNativeSizeFit(child, {textWidth, msg->maxHeight}).y : 0.0f;
    };
    // The gap is counted even without an owner line, whose height is then 0. Texts of 14 each give
    // 14 + 2 + 14 = 30 for another's row, above its 24 image, so the row is 34 high. A player's
    // row gets 14 + 2 = 16, the 48 image wins, and the row is 52.
    const float texts = heightOf(LOOT_ENTRY_CHILD_NAME) + LOOT_ROW_INSET + heightOf(LOOT_ENTRY_CHILD_OWNER);
    msg->answer[0] = width;
    msg->answer[1] = std::max(ImageSize(), texts) + 2 * LOOT_ROW_INSET;
}

void CEntryItemFrame::OnLootItemRemoved(LootClient::ILootable* lootable, const LootClient::LootItemEntry* entry) {
    // Both the lootable and the item id must match, so the news of other rows passes by. Nothing
    // follows the destroy, as this instance may go with its frame.
    if (lootable == m_lootable && entry && entry->itemId == m_itemId)
        FrameDestroy(ThisFrame());
}

void CEntryItemFrame::OnLootItemMarked(LootClient::ILootable* lootable, uint32_t itemId, uint32_t flag) {
    // A flag of 0 is ignored; any other value brings a row hidden by a click back.
    if (lootable == m_lootable && itemId == m_itemId && flag)
        FrameShow(ThisFrame(), true);
}

}  // namespace Ui::Loot

void LootEntryItemProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::Loot::CEntryItemFrame::FrameProc(hdr, param, out);
}
