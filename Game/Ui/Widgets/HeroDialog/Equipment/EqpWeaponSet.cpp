/*
 * Shows a character's weapon sets in the hero window and lets the player ask for a swap between
 * them. Two frame classes share a templated base: the base keeps the inventory, listens to it and
 * runs the swap button, while the classes supply the children, the slot binding and the layout. A
 * frame starts without an inventory; the control message brings one, and SetInventory then
 * listens, binds the slots and refreshes the button, in that order. A click sends an order and
 * changes nothing locally. When the inventory goes, the frame destroys itself.
 */
#include "Game/Ui/Widgets/HeroDialog/Equipment/EqpWeaponSet.h"

#include "Core/Common/Assert.h"
#include "Engine/Controls/CtlBtn.h"
#include "Engine/Frame/FrameMsg.h"
#include "Engine/Text/Text.h"
#include "Game/Char/CharEquip.h"
#include "Game/Char/Cli/ChCliCharacter.h"
#include "Game/Char/Cli/ChCliCoreStats.h"
#include "Game/Char/Cli/ChCliInventory.h"
#include "Game/Char/Cli/ChCliOrderMgr.h"
#include "Game/Char/ConstChar.h"
#include "Game/Mission/MsCli.h"
#include "Game/Ui/Controls/CtlIconButton.h"
#include "Game/Ui/Services/Art/UiArt.h"
#include "Game/Ui/Widgets/HeroDialog/Equipment/EqpSlot.h"
#include "Game/Ui/Widgets/SimpleImage/SimpleImage.h"

#include <algorithm>

namespace {

enum : uint32_t {
    EQP_WEAPON_SETS_CHILD_STYLE = FRAME_STYLE_SIZE_TO_PARENT | FRAME_STYLE_NATIVE_TO_PARENT,
    EQP_WEAPON_SETS_IMAGE_STYLE = FRAME_STYLE_SIZE_TO_PARENT,
    EQP_WEAPON_SETS_LABEL_LAYER = 1,
    // Competitive slots lie this far above their twins.
    EQP_WEAPON_SETS_PVP_OFFSET = 21,
};

constexpr const char* EQP_WEAPON_SETS_LISTENER = "Equipment Weapon Sets";
constexpr float EQP_WEAPON_SETS_GAP = 4;
constexpr float EQP_WEAPON_SETS_BIG_SLOT = 50;
constexpr float EQP_WEAPON_SETS_SMALL_SLOT = 40;
constexpr float EQP_WEAPON_SETS_LABEL_SIDE = 32;
// How far a set label reaches into the slot above it, and below the
// underwater frame's bottom.
constexpr float EQP_WEAPON_SETS_LABEL_OVERLAP = 16;
// Left edge of the underwater swap button, measured from the frame's left: the small slot's 40
// plus the gap of 4, so it has to change along with either of them.
constexpr float EQP_WEAPON_SETS_SWAP_OFFSET = 44;

// Adding the result to an ordinary land slot gives the slot to use for this set: plus 21 for a
// competitive set, plus 0 otherwise. The underwater code names its competitive slots outright
// instead of using the offset.
uint32_t EqpWeaponSetsPvpOffset(uint32_t weaponSet) {
    return ConstCharInventoryIsWeaponSetPvp(weaponSet) ? uint32_t(EQP_WEAPON_SETS_PVP_OFFSET) : 0u;
}

bool EqpWeaponSetsHolds(const CharClient::CInventory& inventory, uint32_t equipSlot) {
    return inventory.GetEquippedItem(equipSlot) != nullptr;
}

// The y axis grows upwards, so the rectangle hangs down from top, which becomes y1. With centreX
// 25, top 424 and a size of 50 x 50 the result is {0, 374, 50, 424}.
FrameRect EqpWeaponSetsCentredAt(float centreX, float top, Vec2 size) {
    return {centreX - size.x / 2, top - size.y, centreX + size.x / 2, top};
}

// With left 44, centreY 20 and a size of 32 x 32 the result is {44, 4, 76, 36}.
FrameRect EqpWeaponSetsMiddleAt(float left, float centreY, Vec2 size) {
    return {left, centreY - size.y / 2, left + size.x, centreY + size.y / 2};
}

// The label under a slot: centred on it, its top edge the overlap above
// the given edge.
FrameRect EqpWeaponSetsLabelAt(float centreX, float edge) {
    // Half of the label's 32 lies above the edge and half below it. For centreX 25 and edge 374
    // the top is 374 + 16 = 390, which gives {9, 358, 41, 390}.
    const Vec2 side = {EQP_WEAPON_SETS_LABEL_SIDE, EQP_WEAPON_SETS_LABEL_SIDE};
    return EqpWeaponSetsCentredAt(centreX, edge + EQP_WEAPON_SETS_LABEL_OVERLAP, side);
}

// Zero means that the child does not exist, so callers can pass the result of GetChildFrame
// straight in. EqpWeaponSetsBind and EqpWeaponSetsShow keep the same rule.
void EqpWeaponSetsPlace(uint32_t frame, const FrameRect& rect) {
    if (frame)
        FrameSetRect(frame, rect);
}

void EqpWeaponSetsCreateLabel(uint32_t parent, uint32_t childCode, uint32_t art) {
    const uint32_t label = FrameCreate(parent, EQP_WEAPON_SETS_IMAGE_STYLE, childCode, SimpleImageFrameProc, nullptr);
    if (!label)
        return;
    const float size[2] = {EQP_WEAPON_SETS_LABEL_SIDE, EQP_WEAPON_SETS_LABEL_SIDE};
    // The temporary CUiArtName lives until the end of this statement, so the pointer from Get must
    // not be stored in a variable and used later.
    CtlInstanceFromFrame<Ui::ISimpleImageFrame>(label)->SetImageFull(CUiArtName(art).Get(), size);
    // The label lies partly over its slot, so it must not take the mouse from what is under it.
    FrameEnableMouse(label, 0);
    FrameSetLayer(label, EQP_WEAPON_SETS_LABEL_LAYER);
}

void EqpWeaponSetsCreateSwap(uint32_t parent, uint32_t childCode) {
    // Built on the first call and kept until the program ends, so the name pointers stay good
    // after this function returns. The icon set that carries them is a local and ends with the
    // call.
    static const CUiArtName normal(EQP_WEAPON_SETS_ART_SWAP), hover(EQP_WEAPON_SETS_ART_SWAP_HOVER),
        pressed(EQP_WEAPON_SETS_ART_SWAP_PRESSED);
    const CtlBtnIconSet icons = {{EQP_WEAPON_SETS_LABEL_SIDE, EQP_WEAPON_SETS_LABEL_SIDE},
                                 {0, 0, EQP_WEAPON_SETS_LABEL_SIDE, EQP_WEAPON_SETS_LABEL_SIDE},
                                 normal.Get(),
                                 hover.Get(),
                                 pressed.Get(),
                                 nullptr};
    FrameCreate(parent, EQP_WEAPON_SETS_CHILD_STYLE, childCode, CtlIconButtonProc, const_cast<CtlBtnIconSet*>(&icons));
}

void EqpWeaponSetsBind(uint32_t slotFrame, CharClient::CInventory* inventory, uint32_t equipSlot) {
    if (slotFrame)
        EqpSlotSetSlot(slotFrame, inventory, equipSlot);
}

void EqpWeaponSetsShow(uint32_t frame, bool shown) {
    if (frame)
        FrameShow(frame, shown);
}

}  // namespace

// One of the two sets being open is enough, so the answer can be true at a level where the
// ordinary set B is still locked. An inventory without an owner, or an owner without core stats,
// counts as having no second set. The underwater frame goes by this land answer too.
bool EqpWeaponSetsSecondAvailable(const CharClient::CInventory& inventory) {
    const CharClient::CCharacter* owner = inventory.GetOwnerCharacter();
    const CharClient::CCoreStats* stats = owner ? owner->GetCoreStats() : nullptr;
    if (!stats)
        return false;
    const uint32_t profession = stats->GetProfession();
    const uint32_t level = stats->GetLevel();
    return CharEquipIsWeaponSetAvailable(profession, level, CHAR_WEAPON_SET_TERRESTRIAL_B) ||
           CharEquipIsWeaponSetAvailable(profession, level, CHAR_WEAPON_SET_PVP_TERRESTRIAL_B);
}

// Looks only at slots of the kind that is active: underwater weapons do not count while a land set
// is active, nor the reverse, and competitive slots are not mixed with ordinary ones. The answer
// holds for this moment, so it must be asked for again after a change of equipment or active set.
bool EqpWeaponSetsCanSwap(const CharClient::CInventory& inventory) {
    const uint32_t active = inventory.GetActiveWeaponSet();
    const bool pvp = ConstCharInventoryIsWeaponSetPvp(active);
    // An underwater set has a single slot, so both slots must be filled.
    if (ConstCharInventoryIsWeaponSetAquatic(active)) {
        const uint32_t first = pvp ? CHAR_EQUIP_SLOT_PVP_WEAPON_AQUATIC_A : CHAR_EQUIP_SLOT_WEAPON_AQUATIC_A;
        const uint32_t second = pvp ? CHAR_EQUIP_SLOT_PVP_WEAPON_AQUATIC_B : CHAR_EQUIP_SLOT_WEAPON_AQUATIC_B;
        return EqpWeaponSetsHolds(inventory, first) && EqpWeaponSetsHolds(inventory, second);
    }
    const uint32_t b = EqpWeaponSetsPvpOffset(active);
    // One hand is enough for a land set to count. A weapon in A's secondary hand and another in
    // B's primary hand allow the swap, while two weapons in set A alone do not.
    const bool setA = EqpWeaponSetsHolds(inventory, CHAR_EQUIP_SLOT_WEAPON_TERRESTRIAL_A_PRIMARY + b) ||
                      EqpWeaponSetsHolds(inventory, CHAR_EQUIP_SLOT_WEAPON_TERRESTRIAL_A_SECONDARY + b);
    const bool setB = EqpWeaponSetsHolds(inventory, CHAR_EQUIP_SLOT_WEAPON_TERRESTRIAL_B_PRIMARY + b) ||
                      EqpWeaponSetsHolds(inventory, CHAR_EQUIP_SLOT_WEAPON_TERRESTRIAL_B_SECONDARY + b);
    return setA && setB;
}

namespace Ui::Equipment {

// What both weapon-set frames share: the inventory, its events, the swap
// button and the swap. C gives CreateChildren, BindSlots(inventory,
// second set available) and its layout.
template <class C>
class TWeaponSetsBase : public TFrame<C, IWeaponSets>, public CharClient::IInventoryNotify {
public:
    // Leaves the inventory, so that it does not keep a pointer to a destroyed frame. After
    // OnInventoryDestroyed the pointer is already null and the inventory is not touched again.
    ~TWeaponSetsBase() { Listen(nullptr); }

    CharClient::CInventory* GetInventory() const override { return m_inventory; }
    bool CanSwap() const override { return m_canSwap; }

    // CharClient::IInventoryNotify
    void OnItemEquipped(CharClient::CCharacter* owner, uint32_t) override { Changed(owner); }
    void OnItemUnequipped(CharClient::CCharacter* owner, ItemClient::CItem*, uint32_t) override { Changed(owner); }
    void OnActiveWeaponSetChanged(CharClient::CCharacter* owner, uint32_t, uint32_t) override { Changed(owner); }
    void OnInventoryDestroyed(CharClient::CCharacter* owner) override {
        ASSERTMSG(m_inventory != nullptr, "m_inventory != NULL");
        ASSERTMSG(m_inventory && owner == m_inventory->GetOwnerCharacter(),
                  "character == m_inventory->GetOwnerCharacter()");
        // Listen comes first: it clears m_inventory, so the destructor has nothing left to
        // unregister from a dying inventory. FrameDestroy stays last because this object may end
        // with its frame.
        Listen(nullptr);
        FrameDestroy(this->ThisFrame());
    }

    // The cast reaches the derived class's CreateChildren without a virtual call. No inventory is
    // known yet, so the slots stay unbound until the control message arrives.
    void OnCreate(const void*) {
        static_cast<C*>(this)->CreateChildren();
        RefreshSwap();
    }
    void OnControlMsg(const FrameMsgHdr& hdr, void* param, void*) {
        // This is the one control message the frame knows, and its param is the inventory pointer
        // itself, not a pointer to it. Another id asserts and is then dropped.
        if (hdr.msgId != EQP_WEAPON_SETS_MSG_SET_INVENTORY) {
            ASSERTMSG(false, "No valid case for switch variable 'hdr.msgId'");
            return;
        }
        SetInventory(static_cast<CharClient::CInventory*>(param));
    }
    void OnMsg(TCtlMsg<FRAME_MSG_CHILD_NOTIFY>, const FrameMsgHdr&, void* param, void*) {
        const auto* notify = static_cast<const FrameNotifyMsg*>(param);
        // This serves the underwater frame too, because its swap button has the same child code,
        // 2. If the two codes ever differed, this test and RefreshSwap would both miss the
        // underwater button.
        if (notify->childCode == EQP_WEAPON_SETS_CHILD_SWAP && notify->notifyId == CTL_BTN_NOTIFY_CLICKED)
            Swap();
    }

protected:
    // Works out m_canSwap once and carries it to the button, so that CanSwap, the enabled state
    // and the text agree. Without an inventory or a button all three stay as they were.
    void RefreshSwap() {
        const uint32_t button = this->GetChildFrame(EQP_WEAPON_SETS_CHILD_SWAP);
        if (!m_inventory || !button)
            return;
        m_canSwap = EqpWeaponSetsCanSwap(*m_inventory);
        FrameEnable(button, m_canSwap);
        CtlBtnIconSetText(button, TextGetCoded(m_canSwap ? EQP_WEAPON_SETS_TEXT_SWAP : EQP_WEAPON_SETS_TEXT_NO_SWAP));
    }

private:
    // The equip, unequip and active set events all end here. Their details are not used, since
    // RefreshSwap reads the inventory afresh; the owner only serves to check that the event
    // belongs to the inventory on show.
    void Changed(CharClient::CCharacter* owner) {
        ASSERTMSG(m_inventory && owner == m_inventory->GetOwnerCharacter(),
                  "character == m_inventory->GetOwnerCharacter()");
        RefreshSwap();
    }
    // The only place that assigns m_inventory after construction, which keeps the pointer and the
    // registration in step. The old inventory is left before the new one is joined, so handing in
    // the same one again does not register the frame twice.
    void Listen(CharClient::CInventory* inventory) {
        if (m_inventory)
            m_inventory->RemoveNotify(this, EQP_WEAPON_SETS_LISTENER);
        m_inventory = inventory;
        if (m_inventory)
            m_inventory->AddNotify(this, EQP_WEAPON_SETS_LISTENER);
    }
    void SetInventory(CharClient::CInventory* inventory) {
        ASSERTMSG(inventory, "inventory != NULL");
        if (!inventory)
            return;
        // Listen has to run before RefreshSwap, which reads m_inventory. A null inventory has been
        // turned away above, so the previous one stays in use.
        Listen(inventory);
        static_cast<C*>(this)->BindSlots(inventory, EqpWeaponSetsSecondAvailable(*inventory));
        RefreshSwap();
    }
    // A bundle or a shapeshift set swaps through its own skills.
    void Swap() const {
        if (!m_inventory)
            return;
        const uint32_t active = m_inventory->GetActiveWeaponSet();
        // EqpWeaponSetsCanSwap does not look for these two sets, so this check alone keeps a click
        // from sending the order.
        if (active == CHAR_WEAPON_SET_BUNDLE || active == CHAR_WEAPON_SET_SHAPESHIFT)
            return;
        // This only asks for the swap. The button follows later, when the inventory reports the
        // new active set.
        if (CharClient::CCharacter* owner = m_inventory->GetOwnerCharacter())
            owner->GetOrderMgr()->RequestPlain(EQP_WEAPON_SETS_ORDER_SWAP);
    }

    CharClient::CInventory* m_inventory = nullptr;
    bool m_canSwap = false;
};

// The land sets as one column, with the swap button between set A and set B. The using declaration
// is needed because the OnMsg overloads declared here would otherwise hide the base's one, which
// handles the click.
class CWeaponSets final : public TWeaponSetsBase<CWeaponSets> {
public:
    using TWeaponSetsBase::OnMsg;
    void CreateChildren() {
        const uint32_t self = ThisFrame();
        for (uint32_t code : {EQP_WEAPON_SETS_CHILD_A_PRIMARY, EQP_WEAPON_SETS_CHILD_A_SECONDARY,
                              EQP_WEAPON_SETS_CHILD_B_PRIMARY, EQP_WEAPON_SETS_CHILD_B_SECONDARY})
            EqpSlotCreate(self, EQP_WEAPON_SETS_CHILD_STYLE, code);
        EqpWeaponSetsCreateSwap(self, EQP_WEAPON_SETS_CHILD_SWAP);
        EqpWeaponSetsCreateLabel(self, EQP_WEAPON_SETS_CHILD_A_LABEL, EQP_WEAPON_SETS_ART_LABEL_A);
        EqpWeaponSetsCreateLabel(self, EQP_WEAPON_SETS_CHILD_B_LABEL, EQP_WEAPON_SETS_ART_LABEL_B);
    }
    // The competitive slots while a competitive set is active.
    void BindSlots(CharClient::CInventory* inventory, bool available) {
        // Read once for all four slots, so that they belong to the same kind of set.
        const uint32_t b = EqpWeaponSetsPvpOffset(inventory->GetActiveWeaponSet());
        EqpWeaponSetsBind(GetChildFrame(EQP_WEAPON_SETS_CHILD_A_PRIMARY), inventory,
                          CHAR_EQUIP_SLOT_WEAPON_TERRESTRIAL_A_PRIMARY + b);
        EqpWeaponSetsBind(GetChildFrame(EQP_WEAPON_SETS_CHILD_A_SECONDARY), inventory,
                          CHAR_EQUIP_SLOT_WEAPON_TERRESTRIAL_A_SECONDARY + b);
        EqpWeaponSetsBind(GetChildFrame(EQP_WEAPON_SETS_CHILD_B_PRIMARY), inventory,
                          CHAR_EQUIP_SLOT_WEAPON_TERRESTRIAL_B_PRIMARY + b);
        EqpWeaponSetsBind(GetChildFrame(EQP_WEAPON_SETS_CHILD_B_SECONDARY), inventory,
                          CHAR_EQUIP_SLOT_WEAPON_TERRESTRIAL_B_SECONDARY + b);
        // Set B is bound above even when it is not available, and only hiding keeps it from view.
        // Set A stays visible either way.
        for (uint32_t code : {EQP_WEAPON_SETS_CHILD_B_PRIMARY, EQP_WEAPON_SETS_CHILD_B_SECONDARY,
                              EQP_WEAPON_SETS_CHILD_B_LABEL, EQP_WEAPON_SETS_CHILD_SWAP})
            EqpWeaponSetsShow(GetChildFrame(code), available);
        if (const uint32_t slotB = GetChildFrame(EQP_WEAPON_SETS_CHILD_B_PRIMARY))
            EqpSlotSetAnchor(slotB, EQP_WEAPON_SETS_ANCHOR_POINT);
    }
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
        float* answer = static_cast<FrameNativeSizeMsg*>(param)->answer;
        answer[0] = EQP_WEAPON_SETS_NATIVE_SIZE.x;
        answer[1] = EQP_WEAPON_SETS_NATIVE_SIZE.y;
    }
    // Stacked from the top, each centred.
    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
        const auto* sized = static_cast<const FrameSizedMsg*>(param);
        const float centre = (sized->x0 + sized->x1) / 2;
        const Vec2 big = {EQP_WEAPON_SETS_BIG_SLOT, EQP_WEAPON_SETS_BIG_SLOT};
        const Vec2 small = {EQP_WEAPON_SETS_SMALL_SLOT, EQP_WEAPON_SETS_SMALL_SLOT};
        const uint32_t swap = GetChildFrame(EQP_WEAPON_SETS_CHILD_SWAP);
        const Vec2 swapSize = swap ? FrameGetNativeSize(swap) : Vec2{0, 0};
        // The loop places the entries from top to bottom, so their order here is the order on
        // screen.
        const struct {
            uint32_t code;
            Vec2 size;
        } stack[] = {{EQP_WEAPON_SETS_CHILD_A_PRIMARY, big},
                     {EQP_WEAPON_SETS_CHILD_A_SECONDARY, small},
                     {EQP_WEAPON_SETS_CHILD_SWAP, swapSize},
                     {EQP_WEAPON_SETS_CHILD_B_PRIMARY, big},
                     {EQP_WEAPON_SETS_CHILD_B_SECONDARY, small}};
        // Each entry hangs from top, which then drops to its lower edge less the gap. In a frame
        // 424 high with a button 32 high, A's slots span 374 to 424 and 330 to 370, the button 294
        // to 326, and B's slots 240 to 290 and 196 to 236. Hidden children are placed as well, so
        // the column keeps its spacing without set B.
        float top = sized->y1;
        for (const auto& entry : stack) {
            const FrameRect rect = EqpWeaponSetsCentredAt(centre, top, entry.size);
            EqpWeaponSetsPlace(GetChildFrame(entry.code), rect);
            // The label is centred on the primary slot's lower edge. Its lower 16 cross the gap of
            // 4 and cover 12 of the secondary slot.
            if (entry.code == EQP_WEAPON_SETS_CHILD_A_PRIMARY)
                EqpWeaponSetsPlace(GetChildFrame(EQP_WEAPON_SETS_CHILD_A_LABEL), EqpWeaponSetsLabelAt(centre, rect.y0));
            if (entry.code == EQP_WEAPON_SETS_CHILD_B_PRIMARY)
                EqpWeaponSetsPlace(GetChildFrame(EQP_WEAPON_SETS_CHILD_B_LABEL), EqpWeaponSetsLabelAt(centre, rect.y0));
            top = rect.y0 - EQP_WEAPON_SETS_GAP;
        }
    }
};

// The underwater sets as one row, with a single slot for each set. The native width depends on
// whether the second slot is shown, so BindSlots and the native size handler have to agree.
class CWeaponSetsAquatic final : public TWeaponSetsBase<CWeaponSetsAquatic> {
public:
    using TWeaponSetsBase::OnMsg;
    void CreateChildren() {
        const uint32_t self = ThisFrame();
        FrameEnableMouse(self, 0);
        EqpSlotCreate(self, EQP_WEAPON_SETS_CHILD_STYLE, EQP_WEAPON_SETS_AQUATIC_CHILD_A);
        EqpSlotCreate(self, EQP_WEAPON_SETS_CHILD_STYLE, EQP_WEAPON_SETS_AQUATIC_CHILD_B);
        EqpWeaponSetsCreateSwap(self, EQP_WEAPON_SETS_AQUATIC_CHILD_SWAP);
        EqpWeaponSetsCreateLabel(self, EQP_WEAPON_SETS_AQUATIC_CHILD_A_LABEL, EQP_WEAPON_SETS_ART_AQUATIC_LABEL_A);
        EqpWeaponSetsCreateLabel(self, EQP_WEAPON_SETS_AQUATIC_CHILD_B_LABEL, EQP_WEAPON_SETS_ART_AQUATIC_LABEL_B);
    }
    // The competitive slots on a competitive map, whatever set is active.
    void BindSlots(CharClient::CInventory* inventory, bool available) {
        const bool pvp = MsnIsPvpMap();
        EqpWeaponSetsBind(GetChildFrame(EQP_WEAPON_SETS_AQUATIC_CHILD_A), inventory,
                          pvp ? CHAR_EQUIP_SLOT_PVP_WEAPON_AQUATIC_A : CHAR_EQUIP_SLOT_WEAPON_AQUATIC_A);
        EqpWeaponSetsBind(GetChildFrame(EQP_WEAPON_SETS_AQUATIC_CHILD_B), inventory,
                          pvp ? CHAR_EQUIP_SLOT_PVP_WEAPON_AQUATIC_B : CHAR_EQUIP_SLOT_WEAPON_AQUATIC_B);
        for (uint32_t code : {EQP_WEAPON_SETS_AQUATIC_CHILD_B, EQP_WEAPON_SETS_AQUATIC_CHILD_SWAP,
                              EQP_WEAPON_SETS_AQUATIC_CHILD_B_LABEL})
            EqpWeaponSetsShow(GetChildFrame(code), available);
        // The native size handler looks at whether the second slot is shown, so the size must be
        // asked for again once the loop above has changed that.
        FrameInvalidateNativeSize(ThisFrame());
    }
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
        float* answer = static_cast<FrameNativeSizeMsg*>(param)->answer;
        // A missing or hidden second slot gives 40 x 40. Otherwise the width is 40 + 4 + 32 + 4 +
        // 40 = 120, the space the row takes up with a button 32 wide.
        const uint32_t second = GetChildFrame(EQP_WEAPON_SETS_AQUATIC_CHILD_B);
        const Vec2 size = second && FrameIsShown(second) ? EQP_WEAPON_SETS_AQUATIC_NATIVE_SIZE
                                                         : EQP_WEAPON_SETS_AQUATIC_NATIVE_SIZE_ONE;
        answer[0] = size.x;
        answer[1] = size.y;
    }
    // Side by side from the left, each centred vertically.
    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
        const auto* sized = static_cast<const FrameSizedMsg*>(param);
        const float middle = (sized->y0 + sized->y1) / 2;
        const Vec2 slot = {EQP_WEAPON_SETS_SMALL_SLOT, EQP_WEAPON_SETS_SMALL_SLOT};
        const FrameRect first = EqpWeaponSetsMiddleAt(sized->x0, middle, slot);
        EqpWeaponSetsPlace(GetChildFrame(EQP_WEAPON_SETS_AQUATIC_CHILD_A), first);
        // The labels hang on the frame's lower edge and not on the slots', so they span -16 to 16
        // when y0 is 0 and reach outside the frame. In a taller frame the slots move to the middle
        // while the labels stay down here.
        const float bottom = sized->y0;
        EqpWeaponSetsPlace(GetChildFrame(EQP_WEAPON_SETS_AQUATIC_CHILD_A_LABEL),
                           EqpWeaponSetsLabelAt((first.x0 + first.x1) / 2, bottom));
        const uint32_t swap = GetChildFrame(EQP_WEAPON_SETS_AQUATIC_CHILD_SWAP);
        const Vec2 swapSize = swap ? FrameGetNativeSize(swap) : Vec2{0, 0};
        // The button's left edge is fixed, but the second slot follows the button's actual width.
        // From x0 = 0 and with a width of 32, the button spans 44 to 76 and the second slot 80 to
        // 120.
        const FrameRect button = EqpWeaponSetsMiddleAt(sized->x0 + EQP_WEAPON_SETS_SWAP_OFFSET, middle, swapSize);
        EqpWeaponSetsPlace(swap, button);
        const FrameRect second = EqpWeaponSetsMiddleAt(button.x1 + EQP_WEAPON_SETS_GAP, middle, slot);
        EqpWeaponSetsPlace(GetChildFrame(EQP_WEAPON_SETS_AQUATIC_CHILD_B), second);
        EqpWeaponSetsPlace(GetChildFrame(EQP_WEAPON_SETS_AQUATIC_CHILD_B_LABEL),
                           EqpWeaponSetsLabelAt((second.x0 + second.x1) / 2, bottom));
    }
};

}  // namespace Ui::Equipment

// The new frame has no inventory, so EqpWeaponSetsSetInventory has to follow before its slots are
// bound.
uint32_t EqpWeaponSetsCreate(uint32_t parent, uint32_t style, uint32_t childCode) {
    return FrameCreate(parent, style, childCode, EqpWeaponSetsFrameProc, nullptr);
}

uint32_t EqpWeaponSetsAquaticCreate(uint32_t parent, uint32_t style, uint32_t childCode) {
    return FrameCreate(parent, style, childCode, EqpWeaponSetsAquaticFrameProc, nullptr);
}

// The frame keeps the pointer without owning it, until it is given another inventory or this one
// reports its end.
void EqpWeaponSetsSetInventory(uint32_t frame, CharClient::CInventory* inventory) {
    FrameSendMsg(frame, EQP_WEAPON_SETS_MSG_SET_INVENTORY, inventory, nullptr);
}

void EqpWeaponSetsFrameProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::Equipment::CWeaponSets::FrameProc(hdr, param, out);
}

void EqpWeaponSetsAquaticFrameProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::Equipment::CWeaponSetsAquatic::FrameProc(hdr, param, out);
}
