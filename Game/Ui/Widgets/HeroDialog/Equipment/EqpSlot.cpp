/*
 * Draws and runs one equipment slot: its frame or empty art, the worn item, a countdown, a
 * highlight, a tool tip, a context menu and a dye tray. A slot does nothing useful until a
 * set-slot message binds it to an inventory and a slot number; after that, inventory and item
 * notices lead to ShowWornItem or Refresh, which read the current state again. Mouse, drag and
 * menu input ends in requests to the inventory or in dialogs, and the picture changes only when a
 * notice comes back. The free functions map slot numbers to art, labels and locks, with PvP slots
 * treated as their ordinary twins.
 */
#include "Game/Ui/Widgets/HeroDialog/Equipment/EqpSlot.h"

#include "Core/Common/Assert.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrameContent.h"
#include "Engine/Frame/FrameMouse.h"
#include "Engine/Text/Text.h"
#include "Game/Char/CharEquip.h"
#include "Game/Char/Cli/ChCliCharacter.h"
#include "Game/Char/Cli/ChCliCoreStats.h"
#include "Game/Char/Cli/ChCliInventory.h"
#include "Game/Char/ConstChar.h"
#include "Game/Char/ConstCharInt.h"
#include "Game/Const/ConstTime.h"
#include "Game/Content/ContentItem.h"
#include "Game/Item/Cli/ItCliItem.h"
#include "Game/Item/ConstItem.h"
#include "Game/Ui/Controls/CtlTooltip.h"
#include "Game/Ui/Services/AnchorPoint/AnchorPoint.h"
#include "Game/Ui/Services/Art/UiArt.h"
#include "Game/Ui/Services/Common/CommonLookup.h"
#include "Game/Ui/Services/DialogManager/DialogManager.h"
#include "Game/Ui/Services/Dye/DyeManager.h"
#include "Game/Ui/Services/Item/IsTextEncode.h"
#include "Game/Ui/Widgets/Common/ItemImage/ItemImage.h"
#include "Game/Ui/Widgets/Common/ItemImage/ItemInt.h"
#include "Game/Ui/Widgets/ContextMenu/CmInt.h"
#include "Game/Ui/Widgets/HeroDialog/Dye/DyeSlotTray.h"
#include "Game/Ui/Widgets/Inventory/InvDrop.h"
#include "Game/Ui/Widgets/Inventory/InvInt.h"
#include "Game/Ui/Widgets/Inventory/InvItemSlot.h"
#include "Game/Ui/Widgets/SimpleImage/SimpleImage.h"
#include "Game/Ui/Widgets/ToolTip/ItemToolTip.h"

#include <algorithm>

namespace {

using ItemClient::CItem;

enum : uint32_t {
    EQP_SLOT_MOUSE_BUTTONS = 0x1F,
    EQP_SLOT_CHILD_STYLE = FRAME_STYLE_SIZE_TO_PARENT,
    EQP_SLOT_LAYER_ART = 0,
    EQP_SLOT_LAYER_IMAGE = 0,
    EQP_SLOT_LAYER_COUNTDOWN = 2,
    EQP_SLOT_LAYER_HIGHLIGHT = 4,
    EQP_SLOT_HIGHLIGHT_STYLE = 8,
    EQP_SLOT_SHADER = 1,
    EQP_SLOT_BUTTON_LEFT = 0,
    EQP_SLOT_BUTTON_RIGHT = 2,
    EQP_SLOT_KEY_CHAT_LINK = 2,
    EQP_SLOT_KEY_CHAT_INSERT = 4,
    // The countdown timer is set again for as long as the item is running out, while the anchor
    // timer fires once.
    EQP_SLOT_TIMER_COUNTDOWN = 0,
    EQP_SLOT_TIMER_ANCHOR = 1,
    // Flags.
    EQP_SLOT_FLAG_DRAG_PENDING = 0x1,
    // Set while the mouse is over the slot; SetItem uses it to reopen the tool tip when the item
    // changes under the mouse.
    EQP_SLOT_FLAG_MOUSE_OVER = 0x2,
    EQP_SLOT_FLAG_DRAG_OVER = 0x4,
    // Remembers that the slot registered with the dye manager, so that StopDyeListening removes it
    // once however often it is called.
    EQP_SLOT_FLAG_DYE_LISTENER = 0x8,
    // Set when a drag begins that this slot would take, so that it can light up before the drag
    // reaches it.
    EQP_SLOT_FLAG_WOULD_ACCEPT = 0x10,
    // Set once by the anchor timer. Until then PublishAnchor does nothing.
    EQP_SLOT_FLAG_ANCHOR_LIVE = 0x20,
    // Item sounds.
    EQP_SLOT_SOUND_UNEQUIP = 0,
    EQP_SLOT_SOUND_EQUIP = 1,
    EQP_SLOT_SOUND_SALVAGE = 2,
    // The soul-binding confirmation of an equip.
    EQP_SLOT_SOULBIND_MODE = 2,
    // The configuration integers of the levels that unlock the second
    // underwater and land sets.
    EQP_SLOT_CFG_UNLOCK_AQUATIC = 222,
    EQP_SLOT_CFG_UNLOCK_TERRESTRIAL = 223,
};

// Seconds between creating the slot and first publishing its anchor position.
constexpr float EQP_SLOT_ANCHOR_DELAY = 1.5f;
constexpr float EQP_SLOT_DYE_FADE = 0.25f;
// Compared with the squared distance of the mouse from the press, which saves a square root: a
// limit of 10 is a little over 3 units of travel.
constexpr float EQP_SLOT_DRAG_THRESHOLD = 10.0f;
constexpr float EQP_SLOT_DYE_TRAY_GAP = 5.0f;
constexpr Vec2 EQP_SLOT_ART_SIZE = {64, 64};
// The name goes with both AddNotify and RemoveNotify on the inventory, so both calls must use this
// same string.
constexpr const char* EQP_SLOT_LISTENER = "Equip Slot";

void EqpSlotReportSlot(const char* variable) {
    ASSERTMSG(false, variable);
}

// This and the two tests below know only ordinary slots. A PvP slot must go through EqpSlotPvpTwin
// first, as EqpSlotFrameArt does.
bool EqpSlotIsAquaticWeapon(uint32_t slot) {
    return slot == CHAR_EQUIP_SLOT_WEAPON_AQUATIC_A || slot == CHAR_EQUIP_SLOT_WEAPON_AQUATIC_B;
}

bool EqpSlotIsTerrestrialPrimary(uint32_t slot) {
    return slot == CHAR_EQUIP_SLOT_WEAPON_TERRESTRIAL_A_PRIMARY || slot == CHAR_EQUIP_SLOT_WEAPON_TERRESTRIAL_B_PRIMARY;
}

bool EqpSlotIsTerrestrialSecondary(uint32_t slot) {
    return slot == CHAR_EQUIP_SLOT_WEAPON_TERRESTRIAL_A_SECONDARY ||
           slot == CHAR_EQUIP_SLOT_WEAPON_TERRESTRIAL_B_SECONDARY;
}

// The milliseconds until the item runs out; 0 when it does not.
uint32_t EqpSlotTimeLeftMs(const ItemClient::IItem* item) {
    return item && item->IsTimerActive() ? item->GetTimerRemaining() : 0;
}

// Dye mode means that a character is attached to the dye manager; without a manager it is off.
bool EqpSlotIsDyeMode() {
    const Ui::IDyeManager* dyes = UiDyeManager();
    return dyes && dyes->IsCharacterAttached();
}

}  // namespace

uint32_t EqpSlotPvpTwin(uint32_t equipSlot) {
    // The PvP armor slots are mapped by offset, so both runs of the enum must keep the same order:
    // the PvP slot two after PVP_AQUATIC_HEAD becomes the one two after AQUATIC_HEAD.
    if (equipSlot >= CHAR_EQUIP_SLOT_PVP_AQUATIC_HEAD && equipSlot <= CHAR_EQUIP_SLOT_PVP_ARMOR_SHOULDERS)
        return equipSlot - CHAR_EQUIP_SLOT_PVP_AQUATIC_HEAD + CHAR_EQUIP_SLOT_AQUATIC_HEAD;
    switch (equipSlot) {
    case CHAR_EQUIP_SLOT_PVP_WEAPON_AQUATIC_A: return CHAR_EQUIP_SLOT_WEAPON_AQUATIC_A;
    case CHAR_EQUIP_SLOT_PVP_WEAPON_AQUATIC_B: return CHAR_EQUIP_SLOT_WEAPON_AQUATIC_B;
    case CHAR_EQUIP_SLOT_PVP_WEAPON_TERRESTRIAL_A_PRIMARY: return CHAR_EQUIP_SLOT_WEAPON_TERRESTRIAL_A_PRIMARY;
    case CHAR_EQUIP_SLOT_PVP_WEAPON_TERRESTRIAL_A_SECONDARY: return CHAR_EQUIP_SLOT_WEAPON_TERRESTRIAL_A_SECONDARY;
    case CHAR_EQUIP_SLOT_PVP_WEAPON_TERRESTRIAL_B_PRIMARY: return CHAR_EQUIP_SLOT_WEAPON_TERRESTRIAL_B_PRIMARY;
    case CHAR_EQUIP_SLOT_PVP_WEAPON_TERRESTRIAL_B_SECONDARY: return CHAR_EQUIP_SLOT_WEAPON_TERRESTRIAL_B_SECONDARY;
    case CHAR_EQUIP_SLOT_PVP_CHARM_PRIMARY: return CHAR_EQUIP_SLOT_CHARM_PRIMARY;
    case CHAR_EQUIP_SLOT_PVP_CHARM_SECONDARY: return CHAR_EQUIP_SLOT_CHARM_SECONDARY;
    case CHAR_EQUIP_SLOT_PVP_FINGER_PRIMARY: return CHAR_EQUIP_SLOT_FINGER_PRIMARY;
    case CHAR_EQUIP_SLOT_PVP_FINGER_SECONDARY: return CHAR_EQUIP_SLOT_FINGER_SECONDARY;
    case CHAR_EQUIP_SLOT_PVP_NECK: return CHAR_EQUIP_SLOT_NECK;
    // An ordinary slot, or a number not known here, comes back unchanged, so callers need not ask
    // first whether a slot is a PvP one.
    default: return equipSlot;
    }
}

// Armor and clothing pieces share their art, and so do the A and B weapon sets, while the two
// charms and the two rings differ. A slot not listed asserts and answers 0, which the paint
// handler takes as nothing to draw.
uint32_t EqpSlotEmptyArt(uint32_t equipSlot) {
    switch (EqpSlotPvpTwin(equipSlot)) {
    case CHAR_EQUIP_SLOT_AQUATIC_HEAD: return 156308;
    case CHAR_EQUIP_SLOT_ARMOR_BACK: return 156293;
    case CHAR_EQUIP_SLOT_ARMOR_CHEST:
    case CHAR_EQUIP_SLOT_CLOTHING_CHEST: return 156297;
    case CHAR_EQUIP_SLOT_ARMOR_FEET:
    case CHAR_EQUIP_SLOT_CLOTHING_FEET: return 156300;
    case CHAR_EQUIP_SLOT_ARMOR_HANDS:
    case CHAR_EQUIP_SLOT_CLOTHING_HANDS: return 156306;
    case CHAR_EQUIP_SLOT_ARMOR_HEAD:
    case CHAR_EQUIP_SLOT_CLOTHING_HEAD: return 156307;
    case CHAR_EQUIP_SLOT_ARMOR_LEGS:
    case CHAR_EQUIP_SLOT_CLOTHING_LEGS: return 156309;
    case CHAR_EQUIP_SLOT_ARMOR_SHOULDERS: return 156311;
    case CHAR_EQUIP_SLOT_CHARM_PRIMARY: return 156298;
    case CHAR_EQUIP_SLOT_CHARM_SECONDARY: return 156299;
    case CHAR_EQUIP_SLOT_FINGER_PRIMARY: return 156301;
    case CHAR_EQUIP_SLOT_FINGER_SECONDARY: return 156302;
    case CHAR_EQUIP_SLOT_NECK: return 156310;
    case CHAR_EQUIP_SLOT_WEAPON_AQUATIC_A:
    case CHAR_EQUIP_SLOT_WEAPON_AQUATIC_B: return 156313;
    case CHAR_EQUIP_SLOT_WEAPON_TERRESTRIAL_A_PRIMARY:
    case CHAR_EQUIP_SLOT_WEAPON_TERRESTRIAL_B_PRIMARY: return 156316;
    case CHAR_EQUIP_SLOT_WEAPON_TERRESTRIAL_A_SECONDARY:
    case CHAR_EQUIP_SLOT_WEAPON_TERRESTRIAL_B_SECONDARY: return 156320;
    case CHAR_EQUIP_SLOT_WEAPON_TOY: return 156312;
    case CHAR_EQUIP_SLOT_GATHER_FORAGING: return 156303;
    case CHAR_EQUIP_SLOT_GATHER_LOGGING: return 156304;
    case CHAR_EQUIP_SLOT_GATHER_MINING: return 156305;
    default: EqpSlotReportSlot("No valid case for switch variable 'm_equipSlot'"); return 0;
    }
}

// Splits the slots differently from the empty art: armor and clothing have separate labels, as do
// weapon sets A and B, but both charms share one and so do both rings.
uint32_t EqpSlotLabelText(uint32_t equipSlot) {
    switch (EqpSlotPvpTwin(equipSlot)) {
    case CHAR_EQUIP_SLOT_AQUATIC_HEAD: return 47887;
    case CHAR_EQUIP_SLOT_ARMOR_BACK: return 46197;
    case CHAR_EQUIP_SLOT_ARMOR_CHEST: return 49143;
    case CHAR_EQUIP_SLOT_ARMOR_FEET: return 46879;
    case CHAR_EQUIP_SLOT_ARMOR_HANDS: return 47881;
    case CHAR_EQUIP_SLOT_ARMOR_HEAD: return 48925;
    case CHAR_EQUIP_SLOT_ARMOR_LEGS: return 47261;
    case CHAR_EQUIP_SLOT_ARMOR_SHOULDERS: return 46916;
    case CHAR_EQUIP_SLOT_CLOTHING_CHEST: return 48183;
    case CHAR_EQUIP_SLOT_CLOTHING_FEET: return 46329;
    case CHAR_EQUIP_SLOT_CLOTHING_HANDS: return 47275;
    case CHAR_EQUIP_SLOT_CLOTHING_HEAD: return 47305;
    case CHAR_EQUIP_SLOT_CLOTHING_LEGS: return 47369;
    case CHAR_EQUIP_SLOT_CHARM_PRIMARY:
    case CHAR_EQUIP_SLOT_CHARM_SECONDARY: return 48112;
    case CHAR_EQUIP_SLOT_FINGER_PRIMARY:
    case CHAR_EQUIP_SLOT_FINGER_SECONDARY: return 49071;
    case CHAR_EQUIP_SLOT_NECK: return 47438;
    case CHAR_EQUIP_SLOT_WEAPON_AQUATIC_A: return 46345;
    case CHAR_EQUIP_SLOT_WEAPON_AQUATIC_B: return 46901;
    case CHAR_EQUIP_SLOT_WEAPON_TERRESTRIAL_A_PRIMARY: return 48473;
    case CHAR_EQUIP_SLOT_WEAPON_TERRESTRIAL_A_SECONDARY: return 47709;
    case CHAR_EQUIP_SLOT_WEAPON_TERRESTRIAL_B_PRIMARY: return 48458;
    case CHAR_EQUIP_SLOT_WEAPON_TERRESTRIAL_B_SECONDARY: return 47708;
    case CHAR_EQUIP_SLOT_WEAPON_TOY: return 47327;
    case CHAR_EQUIP_SLOT_GATHER_FORAGING: return 47778;
    case CHAR_EQUIP_SLOT_GATHER_LOGGING: return 48682;
    case CHAR_EQUIP_SLOT_GATHER_MINING: return 47712;
    default: EqpSlotReportSlot("No valid case for switch variable 'ECharEquipSlot'"); return 0;
    }
}

// The active set matters only for weapons; other slots get the same frame either way.
uint32_t EqpSlotFrameArt(uint32_t equipSlot, bool inActiveSet) {
    const uint32_t slot = EqpSlotPvpTwin(equipSlot);
    if (EqpSlotIsAquaticWeapon(slot))
        return inActiveSet ? EQP_SLOT_ART_FRAME_AQUATIC_ACTIVE : EQP_SLOT_ART_FRAME_AQUATIC;
    if (EqpSlotIsTerrestrialPrimary(slot))
        return inActiveSet ? EQP_SLOT_ART_FRAME_PRIMARY_ACTIVE : EQP_SLOT_ART_FRAME_PRIMARY;
    if (EqpSlotIsTerrestrialSecondary(slot))
        return inActiveSet ? EQP_SLOT_ART_FRAME_SECONDARY_ACTIVE : EQP_SLOT_ART_FRAME_SECONDARY;
    return EQP_SLOT_ART_FRAME;
}

bool EqpSlotIsLocked(const CharClient::CInventory& inventory, uint32_t equipSlot, uint32_t* unlockLevel) {
    const uint32_t set = ConstCharInventoryGetWeaponSetFromSlot(equipSlot);
    // A slot outside the lockable weapon sets is open, and unlockLevel is left untouched, so a
    // caller must give it a starting value.
    if (!ConstCharInventoryIsWeaponSetLockable(set))
        return false;
    const uint32_t level = ConstCharCfgInteger(ConstCharInventoryIsWeaponSetAquatic(set)
                                                   ? EQP_SLOT_CFG_UNLOCK_AQUATIC
                                                   : EQP_SLOT_CFG_UNLOCK_TERRESTRIAL);
    // The level is written even when the slot turns out to be unlocked.
    if (unlockLevel)
        *unlockLevel = level;
    // Without its stats the owner's level is not known yet: it counts as 0.
    const CharClient::CCharacter* owner = inventory.GetOwnerCharacter();
    const CharClient::CCoreStats* stats = owner ? owner->GetCoreStats() : nullptr;
    // Reaching the level is enough: with a level of 10 required, an owner at 9 is locked out and
    // one at 10 is not.
    return (stats ? stats->GetLevel() : 0) < level;
}

namespace Ui::Equipment {

// One slot's frame. It owns neither the inventory nor the item it points to; it listens to both
// and drops each pointer when told of its destruction.
class CSlotFrame final : public TFrame<CSlotFrame, ISlotFrame>,
                         public CharClient::IInventoryNotify,
                         public ItemClient::IItemNotify,
                         public IDyeManagerNotify {
public:
    // Each registration has to end here, or a later notice would reach a destroyed frame.
    // ListenItem is used instead of SetItem because child frames need no more updating.
    ~CSlotFrame() {
        ListenItem(nullptr);
        ListenInventory(nullptr);
        StopDyeListening();
        // An id of ANCHOR_POINTS means none: it clears the usable flag of the anchor held so far
        // and publishes nothing.
        SetAnchor(ANCHOR_POINTS);
    }

    // ISlotFrame
    uint32_t GetEquipSlot() const override { return m_equipSlot; }
    CharClient::CInventory* GetInventory() const override { return m_inventory; }
    CItem* GetItem() const override { return m_item; }
    uint32_t GetSlotArt() const override;

    // CharClient::IInventoryNotify
    void OnItemEquipped(CharClient::CCharacter* owner, uint32_t equipSlot) override {
        // Notices for other slots of the same inventory are skipped here.
        if (!IsOwner(owner) || equipSlot != m_equipSlot)
            return;
        // The item is read back from the inventory, so the sound plays only if the slot really
        // holds one now.
        ShowWornItem();
        if (m_item)
            UiPlayItemSound(m_item->GetDef(), EQP_SLOT_SOUND_EQUIP);
    }
    void OnItemUnequipped(CharClient::CCharacter* owner, CItem* item, uint32_t equipSlot) override {
        if (!IsOwner(owner) || equipSlot != m_equipSlot)
            return;
        ShowWornItem();
        // No sound is played if another item already fills the slot. The sound comes from the
        // notice's item, since m_item is null by now.
        if (!m_item && item)
            UiPlayItemSound(item->GetDef(), EQP_SLOT_SOUND_UNEQUIP);
    }
    void OnItemMoved(CharClient::CCharacter* owner, uint32_t sourceType, uint32_t sourceSlot, uint32_t destType,
                     uint32_t destSlot) override {
        PlacesChanged(owner, sourceType, sourceSlot, destType, destSlot);
    }
    void OnItemsSwapped(CharClient::CCharacter* owner, uint32_t sourceType, uint32_t sourceSlot, uint32_t destType,
                        uint32_t destSlot) override {
        PlacesChanged(owner, sourceType, sourceSlot, destType, destSlot);
    }
    // Weapon frames have an active and an inactive look, so a change of set needs a repaint even
    // though the item stays.
    void OnActiveWeaponSetChanged(CharClient::CCharacter* owner, uint32_t, uint32_t) override { WeaponSetChanged(owner); }
    void OnSelectedWeaponSetChanged(CharClient::CCharacter* owner, uint32_t, uint32_t) override {
        WeaponSetChanged(owner);
    }
    // Both pointers are cleared before the refresh. With no inventory the slot no longer counts as
    // locked and falls back to its empty art.
    void OnInventoryDestroyed(CharClient::CCharacter*) override {
        ListenItem(nullptr);
        ListenInventory(nullptr);
        Refresh();
    }

    // ItemClient::IItemNotify
    void OnItemStateChanged(ItemClient::IItem* item) override {
        if (!IsMyItem(item))
            return;
        // The state may have changed what can be dyed, so in dye mode the tray is built again for
        // a slot that has channels.
        UpdateDyeTray(true);
        Refresh();
    }
    void OnItemSkinChanged(ItemClient::IItem* item) override {
        if (IsMyItem(item))
            Refresh();
    }
    // SetItem also closes the tool tip, the drag and the tray that belonged to the item, which
    // clearing the pointer alone would leave behind.
    void OnItemDestroyed(ItemClient::IItem* item) override {
        if (IsMyItem(item))
            SetItem(nullptr);
    }

    // IDyeManagerNotify: dye mode is a character attached to the manager.
    void OnCharacterAttached() override { UpdateDyeTray(true); }
    void OnCharacterDetached() override { FadeOutDyeTray(); }
    void OnDyeManagerShutdown() override { StopDyeListening(); }

    void OnCreate(const void*);
    void OnControlMsg(const FrameMsgHdr& hdr, void* param, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_PAINT>, const FrameMsgHdr&, void* param, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*);
    // The anchor follows the slot, so each move publishes its position again.
    void OnMsg(TCtlMsg<FRAME_MSG_MOVED>, const FrameMsgHdr&, void*, void*) { PublishAnchor(); }
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
        float* answer = static_cast<FrameNativeSizeMsg*>(param)->answer;
        answer[0] = answer[1] = EQP_SLOT_NATIVE_SIDE;
    }
    // Arrives only while UpdateCountdown has the message registered, that is, while the time must
    // be checked on every advance.
    void OnMsg(TCtlMsg<FRAME_MSG_ADVANCE>, const FrameMsgHdr&, void*, void*) { UpdateCountdown(); }
    void OnMsg(TCtlMsg<FRAME_MSG_TIMER>, const FrameMsgHdr&, void* param, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_MOUSE_DOWN>, const FrameMsgHdr&, void* param, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_MOUSE_MOVE>, const FrameMsgHdr&, void* param, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_MOUSE_UP>, const FrameMsgHdr&, void* param, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_MOUSE_OVER>, const FrameMsgHdr&, void* param, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_DRAG_BEGIN>, const FrameMsgHdr&, void* param, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_DRAG_SOURCE>, const FrameMsgHdr&, void*, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_DRAG_SOURCE_EFFECT>, const FrameMsgHdr&, void* param, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_DRAG_TARGET>, const FrameMsgHdr&, void* param, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_DRAG_OVER>, const FrameMsgHdr&, void* param, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_DRAG_TARGET_MOVE>, const FrameMsgHdr&, void* param, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_CHILD_NOTIFY>, const FrameMsgHdr&, void* param, void*);

private:
    // Asserts on a notice for a foreign character and also answers false, as it does when no
    // inventory is bound, so handlers return early.
    bool IsOwner(CharClient::CCharacter* owner) const {
        const bool mine = m_inventory && owner == m_inventory->GetOwnerCharacter();
        ASSERTMSG(mine, "character == m_inventory->GetOwnerCharacter()");
        return mine;
    }
    // A null item is never this slot's item, even when m_item is null too and the assertion holds.
    bool IsMyItem(const ItemClient::IItem* item) const {
        ASSERTMSG(item == m_item, "item == m_item");
        return item && item == m_item;
    }
    // Slot numbers repeat between kinds of location, so the type must match as well: the same
    // number in a bag is a different place.
    bool IsHere(uint32_t locationType, uint32_t slot) const {
        return locationType == ConstItem::LOCATION_EQUIPMENT && slot == m_equipSlot;
    }
    // The slot may be either end of a move or a swap. Both cases are handled by reading the worn
    // item again.
    void PlacesChanged(CharClient::CCharacter* owner, uint32_t typeA, uint32_t slotA, uint32_t typeB, uint32_t slotB) {
        if (IsOwner(owner) && (IsHere(typeA, slotA) || IsHere(typeB, slotB)))
            ShowWornItem();
    }
    void WeaponSetChanged(CharClient::CCharacter* owner) {
        if (IsOwner(owner) && ConstCharEquipSlotIsWeapon(m_equipSlot))
            Refresh();
    }
    void ShowWornItem() {
        // The range test keeps an unbound slot, whose number is CHAR_EQUIP_SLOTS, from asking the
        // inventory for an item.
        SetItem(m_inventory && m_equipSlot < CHAR_EQUIP_SLOTS ? m_inventory->GetEquippedItem(m_equipSlot) : nullptr);
        // Needed besides SetItem, which returns early when the item is the same although its
        // surroundings may have changed.
        Refresh();
    }
    bool IsLocked(uint32_t* unlockLevel = nullptr) const {
        return m_inventory && EqpSlotIsLocked(*m_inventory, m_equipSlot, unlockLevel);
    }
    // The cheap tests come first and also guard the later ones: inventory and item are known to be
    // non-null before the equip rules see them. A locked slot refuses every item.
    bool CanEquip(const CItem* item) const {
        return m_inventory && item && m_equipSlot < CHAR_EQUIP_SLOTS && !IsLocked() &&
               Inventory::InvIntEquipRules().CanEquipItemInSlot(*m_inventory, item, m_equipSlot, nullptr);
    }
    // Describes this slot in the form the item grids' drop rules expect, with the worn item as
    // what the drop lands on.
    InvDropTarget DropTarget() const {
        return {m_inventory, ConstItem::LOCATION_EQUIPMENT, m_equipSlot, ITEM_FILTER_NONE, m_item};
    }

    void SetSlot(const EqpSlotBind& bind);
    void SetAnchor(uint32_t anchorId);
    void PublishAnchor() const;
    void ListenInventory(CharClient::CInventory* inventory);
    void ListenItem(CItem* item);
    void StopDyeListening();
    void SetItem(CItem* item);
    void Refresh();
    uint32_t HighlightArt() const;
    void UpdateCountdown();
    void ShowToolTip();
    uint32_t QueryDrop(uint32_t kind, const void* data) const;
    void Drop(uint32_t kind, const void* data, uint32_t answer);
    void Equip(CItem* item);
    void BeginDrag();
    void OpenContextMenu(Vec2 at);
    void RunCommand(uint32_t command);
    void UpdateDyeTray(bool fade);
    void FadeOutDyeTray();

    CharClient::CInventory* m_inventory = nullptr;
    // CHAR_EQUIP_SLOTS stands for no slot; code that looks the number up tests for it first.
    uint32_t m_equipSlot = CHAR_EQUIP_SLOTS;
    CItem* m_item = nullptr;
    // Where the left button went down; meaningful only while the drag-pending flag is set.
    Vec2 m_pressAt{};
    uint32_t m_flags = 0;
    uint32_t m_anchorId = ANCHOR_POINTS;
    // Whether the advance message is registered now, so that it is registered and unregistered
    // only on a change.
    bool m_advancing = false;
};

void CSlotFrame::OnCreate(const void*) {
    const uint32_t self = ThisFrame();
    if (IDyeManager* dyes = UiDyeManager()) {
        dyes->AddNotify(this);
        // A slot created while there is no dye manager never sets the flag, so it will not try to
        // unregister.
        m_flags |= EQP_SLOT_FLAG_DYE_LISTENER;
    }
    // Lets the slot hear of a drag as it begins and show whether it would accept it.
    FrameRegisterMsg(self, FRAME_MSG_DRAG_BEGIN);
    FrameEnableMouse(self, EQP_SLOT_MOUSE_BUTTONS);
    if (const uint32_t image = FrameCreate(self, 0, EQP_SLOT_CHILD_IMAGE, ItemImageFrameProc, nullptr)) {
        // The image covers nearly the whole slot; with its mouse input off, clicks and hovering go
        // to the slot itself.
        FrameEnableMouse(image, 0);
        FrameSetLayer(image, EQP_SLOT_LAYER_IMAGE);
    }
    if (const uint32_t text = FrameCreate(self, EQP_SLOT_CHILD_STYLE, EQP_SLOT_CHILD_COUNTDOWN, CtlTextFrameProc, nullptr)) {
        ItemCountTextInit(CtlInstanceFromFrame<ICtlText>(text));
        FrameSetLayer(text, EQP_SLOT_LAYER_COUNTDOWN);
        // Hidden until UpdateCountdown finds an item with time left.
        FrameShow(text, false);
    }
    if (const uint32_t highlight =
            FrameCreate(self, EQP_SLOT_HIGHLIGHT_STYLE, EQP_SLOT_CHILD_HIGHLIGHT, SimpleImageFrameProc, nullptr)) {
        const float size[2] = {EQP_SLOT_ART_SIZE.x, EQP_SLOT_ART_SIZE.y};
        // Starts with no image but a fixed size, so that Refresh later only has to set the name.
        CtlInstanceFromFrame<ISimpleImageFrame>(highlight)->SetImageFull(nullptr, size);
        FrameEnableMouse(highlight, 0);
        FrameSetLayer(highlight, EQP_SLOT_LAYER_HIGHLIGHT);
    }
    // Refresh looks the children up by code, so it has to come after they are created.
    Refresh();
    FrameSetTimer(self, EQP_SLOT_TIMER_ANCHOR, EQP_SLOT_ANCHOR_DELAY);
}

void CSlotFrame::OnControlMsg(const FrameMsgHdr& hdr, void* param, void*) {
    switch (hdr.msgId) {
    case EQP_SLOT_MSG_SET_SLOT:
        // A message without data is asserted and then ignored, leaving the slot as it was.
        ASSERTMSG(param, "data");
        if (param)
            SetSlot(*static_cast<const EqpSlotBind*>(param));
        break;
    case EQP_SLOT_MSG_SET_ANCHOR:
        ASSERTMSG(param, "data");
        if (param)
            SetAnchor(*static_cast<const uint32_t*>(param));
        break;
    default: ASSERTMSG(false, "No valid case for switch variable 'hdr.msgId'"); break;
    }
}

void CSlotFrame::SetSlot(const EqpSlotBind& bind) {
    // Binding the same slot again changes nothing, so listeners, tool tip and drag survive
    // repeated calls.
    if (bind.inventory == m_inventory && bind.equipSlot == m_equipSlot)
        return;
    // The old inventory and item are let go before the slot number changes, so the old item's drag
    // and tray end under the old number.
    ListenInventory(nullptr);
    SetItem(nullptr);
    // A slot past the table shows nothing rather than read past it.
    const bool valid = bind.equipSlot < CHAR_EQUIP_SLOTS;
    ASSERTMSG(valid, "equipSlot < CHAR_EQUIP_SLOTS");
    m_equipSlot = valid ? bind.equipSlot : CHAR_EQUIP_SLOTS;
    // An invalid slot gets no inventory either, which leaves it without items, menu or drops.
    ListenInventory(valid ? bind.inventory : nullptr);
    ShowWornItem();
}

void CSlotFrame::SetAnchor(uint32_t anchorId) {
    // The old anchor is retired before the new id is stored, because afterwards nothing would
    // remember which flag to clear.
    if (m_anchorId < ANCHOR_POINTS)
        AnchorPointSetFlags(m_anchorId, 0);
    // Any id past the last anchor is stored as ANCHOR_POINTS, the single value for none.
    m_anchorId = anchorId < ANCHOR_POINTS ? anchorId : ANCHOR_POINTS;
    if (m_anchorId < ANCHOR_POINTS)
        AnchorPointSetFlags(m_anchorId, ANCHOR_POINT_FLAG_USABLE);
    PublishAnchor();
}

void CSlotFrame::PublishAnchor() const {
    if (!(m_flags & EQP_SLOT_FLAG_ANCHOR_LIVE) || m_anchorId >= ANCHOR_POINTS)
        return;
    const FrameRect rect = FrameGetRect(ThisFrame());
    // The offset is half the frame's size and so names its centre: a 64 x 64 slot gives {32, 32}.
    AnchorPointSetFromFrame(ThisFrame(), m_anchorId, {(rect.x1 - rect.x0) / 2, (rect.y1 - rect.y0) / 2});
}

// Moves the registration from the old inventory to the new one. Passing null only detaches.
void CSlotFrame::ListenInventory(CharClient::CInventory* inventory) {
    if (m_inventory)
        m_inventory->RemoveNotify(this, EQP_SLOT_LISTENER);
    m_inventory = inventory;
    if (m_inventory)
        m_inventory->AddNotify(this, EQP_SLOT_LISTENER);
}

// Changes just the pointer and its registration. While the slot is in use, a change of item
// belongs in SetItem, which also updates the children.
void CSlotFrame::ListenItem(CItem* item) {
    if (m_item)
        m_item->RemoveNotify(this);
    m_item = item;
    if (m_item)
        m_item->AddNotify(this);
}

void CSlotFrame::StopDyeListening() {
    if (!(m_flags & EQP_SLOT_FLAG_DYE_LISTENER))
        return;
    // The flag is cleared before the manager is asked for, so a second call, such as the
    // destructor's after a shutdown, returns at once.
    m_flags &= ~uint32_t(EQP_SLOT_FLAG_DYE_LISTENER);
    if (IDyeManager* dyes = UiDyeManager())
        dyes->RemoveNotify(this);
}

void CSlotFrame::SetItem(CItem* item) {
    if (item == m_item)
        return;
    const uint32_t self = ThisFrame();
    // The tool tip describes the old item, so it goes first; the end of this function opens a new
    // one if the mouse is still here.
    if (const uint32_t toolTip = GetChildFrame(EQP_SLOT_CHILD_TOOL_TIP))
        FrameDestroy(toolTip);
    // The worn item being dragged out of here went.
    if (FrameIsDragSource(self))
        FrameDragCancel();
    // A press made on the old item must not start a drag of the new one.
    m_flags &= ~uint32_t(EQP_SLOT_FLAG_DRAG_PENDING);
    if (const uint32_t tray = GetChildFrame(EQP_SLOT_CHILD_DYE_TRAY))
        FrameDestroy(tray);
    // From here on m_item is the new item, which the tray, the image and the refresh below all
    // read.
    ListenItem(item);
    // The new item's tray appears at once, without the fade used when dye mode starts.
    UpdateDyeTray(false);
    if (const uint32_t image = GetChildFrame(EQP_SLOT_CHILD_IMAGE))
        CtlInstanceFromFrame<IItemImage>(image)->SetItem(m_item);
    Refresh();
    if (m_flags & EQP_SLOT_FLAG_MOUSE_OVER)
        ShowToolTip();
}

// The tests go by priority: no slot, then the lock, then the item. A locked slot shows the lock
// art even if something is worn in it.
uint32_t CSlotFrame::GetSlotArt() const {
    if (m_equipSlot >= CHAR_EQUIP_SLOTS)
        return 0;
    if (IsLocked())
        return EQP_SLOT_ART_LOCKED;
    if (m_item)
        return EqpSlotFrameArt(m_equipSlot, m_inventory && m_inventory->IsWeaponSetSelected(m_equipSlot));
    return EqpSlotEmptyArt(m_equipSlot);
}

uint32_t CSlotFrame::HighlightArt() const {
    // A drag over the slot outranks hovering, and hovering outranks the hint that the slot would
    // accept a drag begun elsewhere.
    if (m_flags & EQP_SLOT_FLAG_DRAG_OVER) {
        const uint32_t effect = FrameGetDragEffect();
        // Both an effect not yet set and an effect of none show as refused.
        return effect != FRAME_DRAG_EFFECT_UNSET && effect != MOUSE_OP_EFFECT_NONE ? EQP_SLOT_ART_DROP_ACCEPTED
                                                                                   : EQP_SLOT_ART_DROP_REFUSED;
    }
    if (m_flags & EQP_SLOT_FLAG_MOUSE_OVER)
        return m_item ? EQP_SLOT_ART_HOVER_ITEM : EQP_SLOT_ART_HOVER_EMPTY;
    if (m_flags & EQP_SLOT_FLAG_WOULD_ACCEPT)
        return EQP_SLOT_ART_DRAG_WOULD_ACCEPT;
    return 0;
}

// Brings the visible parts in line with the current item and flags. It keeps no state of its own,
// so calling it more often than needed only costs time.
void CSlotFrame::Refresh() {
    FrameInvalidate(ThisFrame());
    if (const uint32_t image = GetChildFrame(EQP_SLOT_CHILD_IMAGE))
        FrameShow(image, m_item != nullptr);
    if (const uint32_t highlight = GetChildFrame(EQP_SLOT_CHILD_HIGHLIGHT)) {
        const uint32_t art = HighlightArt();
        // An art number of 0 clears the highlight by passing a null name.
        CtlInstanceFromFrame<ISimpleImageFrame>(highlight)->SetImageName(art ? CUiArtName(art).Get() : nullptr);
    }
    UpdateCountdown();
}

void CSlotFrame::UpdateCountdown() {
    const uint32_t self = ThisFrame();
    const uint32_t text = GetChildFrame(EQP_SLOT_CHILD_COUNTDOWN);
    const uint32_t remaining = EqpSlotTimeLeftMs(m_item);
    if (text)
        FrameShow(text, remaining > 0);
    // Milliseconds until the countdown next needs attention. With time left, a wait of 0 means to
    // update on every advance instead of by timer.
    const uint32_t wait = Inventory::InvItemSlotCooldownWait(remaining);
    const bool advance = remaining > 0 && wait == 0;
    // Registers or unregisters only when the mode changes, so that repeated calls do not stack up
    // registrations.
    if (advance != m_advancing) {
        m_advancing = advance;
        if (advance)
            FrameRegisterMsg(self, FRAME_MSG_ADVANCE);
        else
            FrameUnregisterMsg(self, FRAME_MSG_ADVANCE);
    }
    // With no item, or one that does not run out, a timer left from an earlier item is stopped.
    if (remaining == 0) {
        FrameKillTimer(self, EQP_SLOT_TIMER_COUNTDOWN);
        return;
    }
    if (wait)
        FrameSetTimer(self, EQP_SLOT_TIMER_COUNTDOWN, float(wait) / 1000.0f);
    if (ICtlText* countdown = text ? CtlInstanceFromFrame<ICtlText>(text) : nullptr) {
        // Part seconds are dropped, so 1999 ms left shows as 1 second. The colour uses the same
        // figure as the text.
        const uint32_t seconds = remaining / 1000;
        countdown->SetCodedText(ConstTimeFormatSpan(seconds));
        countdown->SetTextColor(Inventory::InvItemSlotCooldownColor(seconds));
    }
}

void CSlotFrame::OnMsg(TCtlMsg<FRAME_MSG_TIMER>, const FrameMsgHdr&, void* param, void*) {
    switch (static_cast<const FrameTimerMsg*>(param)->timerId) {
    case EQP_SLOT_TIMER_COUNTDOWN: UpdateCountdown(); break;
    case EQP_SLOT_TIMER_ANCHOR:
        // Stopped at its first firing, because later moves and resizes publish the position
        // themselves.
        FrameKillTimer(ThisFrame(), EQP_SLOT_TIMER_ANCHOR);
        m_flags |= EQP_SLOT_FLAG_ANCHOR_LIVE;
        PublishAnchor();
        break;
    default: break;
    }
}

void CSlotFrame::OnMsg(TCtlMsg<FRAME_MSG_PAINT>, const FrameMsgHdr&, void* param, void*) {
    const uint32_t art = GetSlotArt();
    // Art 0 means an unbound slot, or one with no empty art; nothing is drawn.
    if (!art)
        return;
    const auto* paint = static_cast<const FramePaintMsg*>(param);
    FrameContentParams params;
    params.Init();
    UiArtDrawQuad(ThisFrame(), art, EQP_SLOT_SHADER, EQP_SLOT_ART_SIZE, params,
                  {paint->x0, paint->y0, paint->x1, paint->y1}, EQP_SLOT_LAYER_ART);
}

void CSlotFrame::OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
    const auto* sized = static_cast<const FrameSizedMsg*>(param);
    const FrameRect whole = {sized->x0, sized->y0, sized->x1, sized->y1};
    PublishAnchor();
    if (const uint32_t tray = GetChildFrame(EQP_SLOT_CHILD_DYE_TRAY)) {
        const Vec2 size = FrameGetNativeSize(tray);
        // The tray stands outside the slot, to the right of its edge and centred on its height.
        // For a slot from 0 to 64 and a tray 100 high, x is 69 and y is (0 + 64 - 100) / 2 = -18.
        const float x = whole.x1 + EQP_SLOT_DYE_TRAY_GAP;
        const float y = (whole.y0 + whole.y1 - size.y) / 2;
        FrameSetRect(tray, {x, y, x + size.x, y + size.y});
    }
    if (const uint32_t text = GetChildFrame(EQP_SLOT_CHILD_COUNTDOWN)) {
        // A copy is passed because FrameSetMargins takes a rectangle it can change, and whole is
        // still needed for the image and highlight below.
        FrameRect margins = whole;
        FrameSetMargins(text, FRAME_MARGINS_PLACE_CENTER, &margins, nullptr);
    }
    if (const uint32_t image = GetChildFrame(EQP_SLOT_CHILD_IMAGE))
        FrameSetRect(image, {whole.x0 + 1, whole.y0 + 1, whole.x1 - 1, whole.y1 - 1});
    if (const uint32_t highlight = GetChildFrame(EQP_SLOT_CHILD_HIGHLIGHT))
        FrameSetRect(highlight, whole);
}

void CSlotFrame::OnMsg(TCtlMsg<FRAME_MSG_MOUSE_DOWN>, const FrameMsgHdr&, void* param, void*) {
    const auto* mouse = static_cast<const FrameMouseMsg*>(param);
    if (mouse->button == EQP_SLOT_BUTTON_RIGHT) {
        // A left press still waiting is forgotten, so moving the mouse to the menu does not start
        // a drag.
        m_flags &= ~uint32_t(EQP_SLOT_FLAG_DRAG_PENDING);
        OpenContextMenu({mouse->x, mouse->y});
        return;
    }
    if (mouse->button != EQP_SLOT_BUTTON_LEFT || !m_item)
        return;
    // Shift and Ctrl link the item in the chat, which takes no links yet.
    if (mouse->modifiers == EQP_SLOT_KEY_CHAT_LINK || mouse->modifiers == EQP_SLOT_KEY_CHAT_INSERT)
        return;
    // The press only arms the drag. The move handler starts it once the mouse has gone far enough,
    // which keeps a plain click from becoming one.
    m_flags |= EQP_SLOT_FLAG_DRAG_PENDING;
    m_pressAt = {mouse->x, mouse->y};
}

void CSlotFrame::OnMsg(TCtlMsg<FRAME_MSG_MOUSE_MOVE>, const FrameMsgHdr&, void* param, void*) {
    const auto* mouse = static_cast<const FrameMouseMsg*>(param);
    if (!(m_flags & EQP_SLOT_FLAG_DRAG_PENDING) || !m_item)
        return;
    const float dx = mouse->x - m_pressAt.x;
    const float dy = mouse->y - m_pressAt.y;
    // A move of 3 across and 1 down gives 9 + 1 = 10 and still counts as a click; 3 and 2 gives 13
    // and starts the drag.
    if (dx * dx + dy * dy <= EQP_SLOT_DRAG_THRESHOLD)
        return;
    // Cleared before the drag starts, so one press begins at most one drag.
    m_flags &= ~uint32_t(EQP_SLOT_FLAG_DRAG_PENDING);
    BeginDrag();
}

void CSlotFrame::OnMsg(TCtlMsg<FRAME_MSG_MOUSE_UP>, const FrameMsgHdr&, void* param, void*) {
    if (static_cast<const FrameMouseMsg*>(param)->button == EQP_SLOT_BUTTON_LEFT)
        m_flags &= ~uint32_t(EQP_SLOT_FLAG_DRAG_PENDING);
}

void CSlotFrame::OnMsg(TCtlMsg<FRAME_MSG_MOUSE_OVER>, const FrameMsgHdr&, void* param, void*) {
    // Entering and leaving both cancel a waiting press, so a button pressed here and moved away no
    // longer starts a drag on return.
    m_flags &= ~uint32_t(EQP_SLOT_FLAG_DRAG_PENDING);
    if (param) {
        m_flags |= EQP_SLOT_FLAG_MOUSE_OVER;
        ShowToolTip();
    } else {
        m_flags &= ~uint32_t(EQP_SLOT_FLAG_MOUSE_OVER);
    }
    Refresh();
}

void CSlotFrame::ShowToolTip() {
    const uint32_t self = ThisFrame();
    // The new tool tip uses the same child code, so the old one must be gone first.
    if (const uint32_t toolTip = GetChildFrame(EQP_SLOT_CHILD_TOOL_TIP))
        FrameDestroy(toolTip);
    if (m_item) {
        ToolTip::ItemToolTipData data;
        // The flag marks the item as worn, since this slot shows nothing but equipped items.
        ItemToolTipDataInitWithText(&data, m_item, ToolTip::ITEM_TOOL_TIP_FLAG_CURRENTLY_EQUIPPED, nullptr);
        ToolTip::ItemToolTipOpen(self, EQP_SLOT_CHILD_TOOL_TIP, data, false);
        return;
    }
    if (m_equipSlot >= CHAR_EQUIP_SLOTS)
        return;
    uint32_t unlockLevel = 0;
    // IsLocked fills unlockLevel before the text is formatted. An empty slot that is open shows
    // its label instead.
    const char16_t* label = IsLocked(&unlockLevel)
                                ? TextFormat(EQP_SLOT_TEXT_LOCKED, TEXT_PARAM_NUMERIC1, unlockLevel, 0)
                                : TextGetCoded(EqpSlotLabelText(m_equipSlot));
    CtlTextRecord record{label};
    CtlDialogCreateToolTip(self, EQP_SLOT_CHILD_TOOL_TIP, {0, CtlTextFrameProc, &record});
}

void CSlotFrame::OnMsg(TCtlMsg<FRAME_MSG_DRAG_BEGIN>, const FrameMsgHdr&, void* param, void*) {
    const auto* drag = static_cast<const FrameDragBeginMsg*>(param);
    // A notice with active unset marks the end of the drag and takes the highlight hint away,
    // whatever the slot would have accepted.
    const bool accepted = drag->active && QueryDrop(drag->kind, drag->data) != MOUSE_OP_EFFECT_NONE;
    if (accepted)
        m_flags |= EQP_SLOT_FLAG_WOULD_ACCEPT;
    else
        m_flags &= ~uint32_t(EQP_SLOT_FLAG_WOULD_ACCEPT);
    Refresh();
}

void CSlotFrame::OnMsg(TCtlMsg<FRAME_MSG_DRAG_SOURCE>, const FrameMsgHdr&, void*, void*) {
    // The default drag cursor serves until an effect message tells what the target would do.
    FrameSetCursor(ThisFrame(), INV_DRAG_CURSOR_DEFAULT);
    Refresh();
}

void CSlotFrame::OnMsg(TCtlMsg<FRAME_MSG_DRAG_SOURCE_EFFECT>, const FrameMsgHdr&, void* param, void*) {
    const auto* drag = static_cast<const FrameDragMsg*>(param);
    FrameSetCursor(ThisFrame(), InvDragSourceCursor(drag->kind, drag->effect));
    Refresh();
}

void CSlotFrame::OnMsg(TCtlMsg<FRAME_MSG_DRAG_OVER>, const FrameMsgHdr&, void* param, void*) {
    if (param)
        m_flags |= EQP_SLOT_FLAG_DRAG_OVER;
    else
        m_flags &= ~uint32_t(EQP_SLOT_FLAG_DRAG_OVER);
    // With an item here and no effect set yet, the tool tip is opened again while dragging over
    // the slot.
    if (param && m_item && FrameGetDragEffect() == FRAME_DRAG_EFFECT_UNSET)
        ShowToolTip();
    Refresh();
}

void CSlotFrame::OnMsg(TCtlMsg<FRAME_MSG_DRAG_TARGET_MOVE>, const FrameMsgHdr&, void* param, void*) {
    const auto* drag = static_cast<const FrameDragMsg*>(param);
    // The answer given here is what Drop later compares with a fresh query.
    if (drag->effectOut)
        *drag->effectOut = QueryDrop(drag->kind, drag->data);
}

void CSlotFrame::OnMsg(TCtlMsg<FRAME_MSG_DRAG_TARGET>, const FrameMsgHdr&, void* param, void*) {
    const auto* drop = static_cast<const FrameDragMsg*>(param);
    // A drop without an answer counts as refused, and Drop then does nothing.
    Drop(drop->kind, drop->data, drop->effectOut ? *drop->effectOut : MOUSE_OP_EFFECT_NONE);
    Refresh();
}

// An apply drag (a salvage tool or an upgrade on the worn item) follows
// the item grids' rules; a move drag equips the item here.
uint32_t CSlotFrame::QueryDrop(uint32_t kind, const void* data) const {
    if (!m_inventory || !data)
        return MOUSE_OP_EFFECT_NONE;
    switch (kind) {
    case MOUSE_OP_CODE_APPLY_ITEM: return InvDropEvaluate(DropTarget(), kind, data);
    case MOUSE_OP_CODE_MOVE_ITEM: {
        // The record is looked up in this slot's inventory, and the result may be null, hence the
        // test on the next line.
        CItem* item = InvDragResolve(*static_cast<const InvDragItem*>(data), *m_inventory);
        // Dropping the worn item on its own slot is refused, as it would change nothing.
        return item && item != m_item && CanEquip(item) ? MOUSE_OP_EFFECT_MOVE : MOUSE_OP_EFFECT_NONE;
    }
    default: return MOUSE_OP_EFFECT_NONE;
    }
}

void CSlotFrame::Drop(uint32_t kind, const void* data, uint32_t answer) {
    // The item is looked up again: it may have gone since the drag began.
    if (answer == MOUSE_OP_EFFECT_NONE || QueryDrop(kind, data) != answer)
        return;
    if (kind == MOUSE_OP_CODE_MOVE_ITEM) {
        // The inventory cannot be null here: QueryDrop answers none without one, and that answer
        // has already returned.
        Equip(InvDragResolve(*static_cast<const InvDragItem*>(data), *m_inventory));
        return;
    }
    // For an apply drag the shared drop rules do the work and report what remains; only an upgrade
    // needs a dialog from here.
    const InvDropOutcome outcome = InvDropApply(DropTarget(), kind, data, answer, 0);
    switch (outcome.action) {
    case INV_DROP_ACTION_UPGRADE: UiDialogMgr()->OpenItemUpgrade(outcome.target, outcome.item); break;
    // A rare worn item is salvaged only once the player confirms, in the
    // item grids' dialog, which opens nothing yet.
    default: break;
    }
}

void CSlotFrame::Equip(CItem* item) {
    // Checked again because the context menu also leads here, possibly some time after it was
    // filled. It also rules out a null item or inventory for the lines below.
    if (!CanEquip(item))
        return;
    // An item that would bind on equipping goes to the confirmation dialog, with the slot number
    // passed along, and no request is sent from here.
    if (item->WillSoulbind()) {
        UiDialogMgr()->OpenItemSoulbind(item, EQP_SLOT_SOULBIND_MODE, int32_t(m_equipSlot));
        return;
    }
    // This only asks. The slot shows the item when the inventory's notice arrives, so a refused
    // request leaves the picture correct.
    Inventory::InvIntEquipRules().RequestEquip(*m_inventory, item, m_equipSlot);
}

void CSlotFrame::BeginDrag() {
    // The item is dereferenced without a test, so callers must make sure one is worn, as the move
    // handler does.
    const InvDragItem record = InvDragItemOf(*m_item);
    const uint32_t self = ThisFrame();
    FrameDragBegin(self, EQP_SLOT_BUTTON_LEFT, 0, MOUSE_OP_CODE_MOVE_ITEM, &record, sizeof(record));
    // The drag may not have started, and the item is tested again before the picture for the
    // cursor is made from it.
    if (!FrameIsDragSource(self) || !m_item)
        return;
    const FrameRect rect = FrameGetRect(self);
    // The image sits one unit inside the slot on each side, so the dragged picture is two smaller:
    // a 64 wide slot gives 62, held at 31, its middle.
    const Vec2 size = {rect.x1 - rect.x0 - 2, rect.y1 - rect.y0 - 2};
    const uint32_t cursor = FrameCursorDragBegin(0, ItemImageFrameProc, nullptr, size,
                                                 {uint32_t(size.x / 2), uint32_t(size.y / 2)});
    if (cursor) {
        // The picture under the cursor must not take the mouse input meant for the slots beneath
        // it.
        FrameEnableMouse(cursor, 0);
        CtlInstanceFromFrame<IItemImage>(cursor)->SetItem(m_item);
    }
}

void CSlotFrame::OpenContextMenu(Vec2 at) {
    if (!m_inventory || m_equipSlot >= CHAR_EQUIP_SLOTS)
        return;
    const uint32_t menu = ContextMenuCreate(ThisFrame(), EQP_SLOT_CHILD_CONTEXT_MENU);
    if (!menu)
        return;
    // Each bag slot gets its own command number, so the list stops where the equip range ends;
    // items in bag slots beyond it are not offered.
    const uint32_t slots = std::min<uint32_t>(m_inventory->GetInventorySlotCount(),
                                              EQP_SLOT_COMMAND_EQUIP_LAST - EQP_SLOT_COMMAND_EQUIP_FIRST + 1);
    for (uint32_t slot = 0; slot < slots; ++slot) {
        CItem* item = m_inventory->GetInventorySlotItem(slot);
        // CanEquip also rejects the null of an empty bag slot.
        if (!CanEquip(item))
            continue;
        // The command carries the bag slot: slot 7 becomes EQP_SLOT_COMMAND_EQUIP_FIRST + 7, and
        // RunCommand subtracts the base again.
        ContextMenuInit(menu, EQP_SLOT_COMMAND_EQUIP_FIRST + slot,
                        TextFormat(EQP_SLOT_TEXT_MENU_EQUIP, TEXT_PARAM_SEGMENT1,
                                   IsTextEncodeItemInstanceName(item, 0, true), 0),
                        0);
    }
    // Unequipping is offered only when the bags have a free slot to take the item.
    if (m_item && m_inventory->GetFreeInventorySlotCount() != 0)
        ContextMenuInit(menu, EQP_SLOT_COMMAND_UNEQUIP,
                        TextFormat(EQP_SLOT_TEXT_MENU_UNEQUIP, TEXT_PARAM_SEGMENT1,
                                   IsTextEncodeItemInstanceName(m_item, 0, true), 0),
                        0);
    if (m_item && ConstCharEquipSlotCanHide(m_equipSlot))
        ContextMenuInit(menu, EQP_SLOT_COMMAND_TOGGLE_HIDDEN, TextGetCoded(EQP_SLOT_TEXT_MENU_HIDE), 0);
    // Placed last, once the entries are all in the menu.
    ContextMenuPlace(menu, at);
}

void CSlotFrame::OnMsg(TCtlMsg<FRAME_MSG_CHILD_NOTIFY>, const FrameMsgHdr&, void* param, void*) {
    const auto* notify = static_cast<const FrameNotifyMsg*>(param);
    if (notify->childCode != EQP_SLOT_CHILD_CONTEXT_MENU || notify->notifyId != CONTEXT_MENU_NOTIFY_CHOSEN)
        return;
    // The choice is carried out before the menu is destroyed, since the notice comes from that
    // menu.
    RunCommand(notify->param);
    // Looked up afresh because the command may already have changed this slot's children.
    if (const uint32_t menu = GetChildFrame(EQP_SLOT_CHILD_CONTEXT_MENU))
        FrameDestroy(menu);
}

void CSlotFrame::RunCommand(uint32_t command) {
    if (!m_inventory || m_equipSlot >= CHAR_EQUIP_SLOTS)
        return;
    switch (command) {
    case EQP_SLOT_COMMAND_UNEQUIP:
        // The item may have gone while the menu was open; the choice is then dropped without a
        // message.
        if (m_item)
            m_inventory->RequestUnequipItem(m_item);
        return;
    case EQP_SLOT_COMMAND_TOGGLE_HIDDEN:
        // Reads the present state and asks for its opposite, so the same entry both hides and
        // shows.
        m_inventory->RequestSetEquipSlotHidden(m_equipSlot, !m_inventory->IsEquipSlotHidden(m_equipSlot));
        return;
    default: break;
    }
    if (command < EQP_SLOT_COMMAND_EQUIP_FIRST || command > EQP_SLOT_COMMAND_EQUIP_LAST) {
        ASSERTMSG(false, "No valid case for switch variable 'command'");
        return;
    }
    const uint32_t slot = command - EQP_SLOT_COMMAND_EQUIP_FIRST;
    // The inventory may have fewer slots than when the menu was filled. What the slot holds now is
    // what gets equipped, after the checks in Equip.
    if (slot < m_inventory->GetInventorySlotCount())
        Equip(m_inventory->GetInventorySlotItem(slot));
}

void CSlotFrame::UpdateDyeTray(bool fade) {
    // The tray needs dye mode, a worn item, a slot that can be dyed and at least one channel. If
    // one is lacking, the function returns and leaves any existing tray alone.
    if (!EqpSlotIsDyeMode() || !m_item || !DyeIsEquipSlotDyeable(m_equipSlot) ||
        DyeCountEquipSlotChannels(m_inventory, m_equipSlot) == 0)
        return;
    if (const uint32_t old = GetChildFrame(EQP_SLOT_CHILD_DYE_TRAY))
        FrameDestroy(old);
    // The tray is later found under EQP_SLOT_CHILD_DYE_TRAY, so DYE_SLOT_TRAY_CHILD has to be the
    // same number, or it would not be replaced or faded out.
    const uint32_t tray = FrameCreate(ThisFrame(), DYE_SLOT_TRAY_STYLE, DYE_SLOT_TRAY_CHILD, DyeSlotTrayProc, nullptr);
    if (!tray)
        return;
    if (fade)
        FrameFade(tray, FRAME_FADE_FROM_SOURCE, 0, 1, EQP_SLOT_DYE_FADE);
    // The tray is created empty and learns its slot only here.
    CtlInstanceFromFrame<IDyeSlotTray>(tray)->SetEquipSlot(m_equipSlot);
}

// The tray stays a child until its fade ends and destroys it. Without a tray nothing happens.
void CSlotFrame::FadeOutDyeTray() {
    if (const uint32_t tray = GetChildFrame(EQP_SLOT_CHILD_DYE_TRAY))
        FrameFade(tray, FRAME_FADE_DESTROY, 1, 0, EQP_SLOT_DYE_FADE);
}

}  // namespace Ui::Equipment

// The new frame is bound to nothing and paints no art until EqpSlotSetSlot is called on it.
uint32_t EqpSlotCreate(uint32_t parent, uint32_t style, uint32_t childCode) {
    return FrameCreate(parent, style, childCode, EqpSlotFrameProc, nullptr);
}

void EqpSlotSetSlot(uint32_t slotFrame, CharClient::CInventory* inventory, uint32_t equipSlot) {
    // The record lives on this function's stack. SetSlot copies its fields and keeps no pointer to
    // it.
    EqpSlotBind bind = {inventory, equipSlot, 0};
    FrameSendMsg(slotFrame, EQP_SLOT_MSG_SET_SLOT, &bind, nullptr);
}

void EqpSlotSetAnchor(uint32_t slotFrame, uint32_t anchorId) {
    // The id is passed by address and copied by the handler. ANCHOR_POINTS takes the anchor away
    // again.
    FrameSendMsg(slotFrame, EQP_SLOT_MSG_SET_ANCHOR, &anchorId, nullptr);
}

void EqpSlotFrameProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::Equipment::CSlotFrame::FrameProc(hdr, param, out);
}
