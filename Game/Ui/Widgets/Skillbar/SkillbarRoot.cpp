/*
 * Lays out and paints a row of skill slots whose grouping depends on the weapons in hand. The
 * style fixes the range of key indices at creation; binding a character then subscribes to its
 * inventory and passes the character on to the child frames. An inventory change only invalidates
 * the frame, and the next layout and paint ask again whether the weapon skills merge, so no
 * grouping is stored. Layout and paint each work out the slot positions, and they must keep to the
 * same shift, widths and gaps or the group frames drift off their slots.
 */
#include "Game/Ui/Widgets/Skillbar/SkillbarRoot.h"

#include "Core/Common/Assert.h"
#include "Engine/Controls/CtlInstance.h"
#include "Engine/Frame/FrameContent.h"
#include "Engine/Frame/FrameMouse.h"
#include "Game/Char/Cli/ChCliCharacter.h"
#include "Game/Char/Cli/ChCliInventory.h"
#include "Game/Ui/Services/Art/UiArt.h"
#include "Game/Ui/Services/Common/Common.h"
#include "Game/Ui/Widgets/Skillbar/SkillbarSlot.h"
#include "Game/Ui/Widgets/Skillbar/SkillbarVirtue.h"

#include <algorithm>

namespace Ui::Skillbar {

namespace {

constexpr uint32_t SKILLBAR_ROOT_MOUSE_BUTTONS = 0x17;
constexpr uint32_t SKILLBAR_ROOT_SLOT_STYLE = 0x10;
constexpr int32_t SKILLBAR_ROOT_SLOT_LAYER = 1;
constexpr uint32_t SKILLBAR_ROOT_VIRTUE_STYLE = 0x30;
constexpr uint32_t SKILLBAR_ROOT_GROUP_SHADER = 1;
// Against the top and left edges, the width taken off the left.
constexpr uint32_t SKILLBAR_ROOT_SLOT_PLACEMENT =
    FRAME_MARGINS_PLACE_TOP | FRAME_MARGINS_PLACE_LEFT | FRAME_MARGINS_CONSUME_X;
// FrameMarginsParams::inputMask: width and height given.
constexpr uint32_t SKILLBAR_ROOT_SLOT_SIZE_GIVEN = 5;

// The main-hand colour also tints the merged five-slot group, so the off-hand colour appears only
// while the weapon skills are split.
constexpr uint32_t SKILLBAR_COLOR_MAIN_HAND = 0xFFA50A0A;
constexpr uint32_t SKILLBAR_COLOR_OFF_HAND = 0xFFA77A22;
constexpr uint32_t SKILLBAR_COLOR_HEAL = 0xFF398E17;
constexpr uint32_t SKILLBAR_COLOR_UTILITY = 0xFFC0C0C0;
constexpr uint32_t SKILLBAR_COLOR_ELITE = 0xFFD0AB00;

// Decides both where a group frame is drawn and where a gap goes. The range's first index counts
// as a start whatever its group, so a row has a frame at its left end. Other indices must be valid
// keys, because SkillbarRootGroupOf reports those that are not.
bool SkillbarRootBeginsGroup(SkillbarKeyRange range, bool twoHanded, uint32_t keyIndex) {
    return keyIndex == range.first || SkillbarRootGroupOf(keyIndex, twoHanded).first == keyIndex;
}

class CSkillbarRootFrame final : public TCtlInstance<CSkillbarRootFrame>, public CharClient::IInventoryNotify {
public:
    void OnCreate(const void*) {
        const uint32_t self = ThisFrame();
        ASSERTMSG(!FrameTestStyles(self, FRAME_STYLE_NOTIFY), "!(style & FRAME_STYLE_NOTIFY)");
        FrameEnableMouse(self, SKILLBAR_ROOT_MOUSE_BUTTONS);
        // Only the two half bits are kept, so with both set the comparison with the weapon half
        // fails and the frame shows the whole row.
        m_style = FrameTestStyles(self, SKILLBAR_ROOT_STYLE_WEAPON_HALF | SKILLBAR_ROOT_STYLE_UTILITY_HALF);
        m_range = SkillbarRootKeyRange(m_style);
        if (m_style == SKILLBAR_ROOT_STYLE_WEAPON_HALF) {
            // The display later gets the root's whole rectangle and so overlaps the slots; the
            // separate layers fix their order.
            const uint32_t virtue =
                FrameCreate(self, SKILLBAR_ROOT_VIRTUE_STYLE, SKILLBAR_ROOT_CHILD_VIRTUE, SkillbarVirtueProc, nullptr);
            FrameSetLayer(virtue, 0);
        }
        for (uint32_t keyIndex = m_range.first; keyIndex < m_range.end; ++keyIndex) {
            // The child id follows the key index, but the message below carries the skill-bar
            // slot, which is numbered differently: key 0 is child 1, yet its slot lies in 5 to 9.
            const uint32_t slot = FrameCreate(self, SKILLBAR_ROOT_SLOT_STYLE, SKILLBAR_ROOT_CHILD_FIRST_SLOT + keyIndex,
                                              SkillbarSlotProc, nullptr);
            FrameSetLayer(slot, SKILLBAR_ROOT_SLOT_LAYER);
            uint32_t skillbarSlot = Ui::SkillbarKeyIndexToSlot(keyIndex);
            // Passes the address of a loop local, so the slot has to copy the number during the
            // call.
            FrameSendMsg(slot, SKILLBAR_SLOT_MSG_SET_SLOT, &skillbarSlot, nullptr);
        }
    }
    // The inventory holds this object's address as a listener and would otherwise call a destroyed
    // frame.
    ~CSkillbarRootFrame() { Unsubscribe(); }

    void OnMsg(TCtlMsg<FRAME_MSG_PAINT>, const FrameMsgHdr&, void* param, void*) {
        const auto* paint = static_cast<const FramePaintMsg*>(param);
        const bool twoHanded = SkillbarRootIsTwoHanded(m_character);
        const float left = paint->x0 + SkillbarRootRowShift(m_style, twoHanded);
        for (uint32_t keyIndex = m_range.first; keyIndex < m_range.end; ++keyIndex) {
            if (!SkillbarRootBeginsGroup(m_range, twoHanded, keyIndex))
                continue;
            const SkillbarGroup group = SkillbarRootGroupOf(keyIndex, twoHanded);
            // The halves meet at key 5, where the heal group starts, so no group is cut. The whole
            // row gives lengths 3, 2, 1, 3, 1, or 5, 1, 3, 1 when merged, and each of these has
            // art.
            const uint32_t length = std::min(group.end, m_range.end) - keyIndex;
            const float x = left + SkillbarRootSlotOffset(m_range, twoHanded, keyIndex);
            SkillbarGroupArt art;
            if (!SkillbarRootGroupArt(length, &art))
                continue;
            // Covers only the icon squares, from 22 to 74 above y0, which makes them 52 high, the
            // same as a slot's width. A group of three is 156 wide.
            const FrameRect drawn = {x, paint->y0 + SKILLBAR_ROOT_ICON_BOTTOM,
                                     x + SKILLBAR_ROOT_SLOT_WIDTH * float(length), paint->y0 + SKILLBAR_ROOT_HEIGHT};
            FrameContentParams params;
            params.Init();
            params.SetColor(group.color);
            UiArtDrawQuad(ThisFrame(), art.fileId, SKILLBAR_ROOT_GROUP_SHADER, art.artSize, params,
                          UiImageRectForSubRect(drawn, art.artSize, art.subRect), 0);
        }
    }
    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
        const auto* sized = static_cast<const FrameSizedMsg*>(param);
        const FrameRect whole = {sized->x0, sized->y0, sized->x1, sized->y1};
        // This copy is used up from the left as slots are placed, while whole stays intact for the
        // virtue display.
        FrameRect margins = whole;
        FrameMarginsInset(FRAME_MARGINS_PLACE_BOTTOM, &margins, SKILLBAR_ROOT_ICON_BOTTOM);
        const bool twoHanded = SkillbarRootIsTwoHanded(m_character);
        margins.x0 += SkillbarRootRowShift(m_style, twoHanded);
        for (uint32_t keyIndex = m_range.first; keyIndex < m_range.end; ++keyIndex) {
            FrameMarginsParams place = {SKILLBAR_ROOT_SLOT_SIZE_GIVEN, SKILLBAR_ROOT_SLOT_WIDTH, sized->height, 0, 0, 0, 0};
            // Placing a slot also moves margins.x0 past its width, so only the gaps are added by
            // hand below.
            if (const uint32_t slot = GetChildFrame(SKILLBAR_ROOT_CHILD_FIRST_SLOT + keyIndex))
                FrameSetMargins(slot, SKILLBAR_ROOT_SLOT_PLACEMENT, &margins, &place);
            const uint32_t next = keyIndex + 1;
            // The bound is tested first: after key 9, next is 10, and asking for its group would
            // raise a report.
            if (next < m_range.end && SkillbarRootBeginsGroup(m_range, twoHanded, next))
                margins.x0 += SKILLBAR_ROOT_GROUP_GAP;
        }
        if (const uint32_t virtue = GetChildFrame(SKILLBAR_ROOT_CHILD_VIRTUE))
            FrameSetRect(virtue, whole);
    }
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
        auto* msg = static_cast<FrameNativeSizeMsg*>(param);
        // Measured with the weapon skills split, the widest form, so the size does not vary with
        // equipment: 271 for the weapon half, 282 for the utility half, 564 for the whole row.
        msg->answer[0] = SkillbarRootRowWidth(m_range, false);
        msg->answer[1] = SKILLBAR_ROOT_HEIGHT;
    }
    void OnControlMsg(const FrameMsgHdr& hdr, void* param, void*) {
        if (hdr.msgId == SKILLBAR_ROOT_MSG_SET_CHARACTER)
            SetCharacter(static_cast<CharClient::CCharacter*>(param));
    }

    // The weapon grouping may have changed.
    void OnItemEquipped(CharClient::CCharacter*, uint32_t) override { Invalidate(); }
    void OnItemUnequipped(CharClient::CCharacter*, ItemClient::CItem*, uint32_t) override { Invalidate(); }
    void OnActiveWeaponSetChanged(CharClient::CCharacter*, uint32_t, uint32_t) override { Invalidate(); }
    void OnSelectedWeaponSetChanged(CharClient::CCharacter*, uint32_t, uint32_t) override { Invalidate(); }
    // Listeners leave a dying inventory while it tells them.
    void OnInventoryDestroyed(CharClient::CCharacter*) override { Unsubscribe(); }

private:
    // Leaves the old inventory before taking the new character, so binding the same one twice
    // still ends with one registration. This is the only place that starts listening. Null is
    // passed on to the children as well, which unbinds them.
    void SetCharacter(CharClient::CCharacter* character) {
        Unsubscribe();
        m_character = character;
        if (character && character->GetInventory()) {
            m_inventory = character->GetInventory();
            m_inventory->AddNotify(this, SKILLBAR_ROOT_INVENTORY_LISTENER);
        }
        // Only the weapon half has this child; for other styles the lookup gives 0 and the step is
        // skipped.
        if (const uint32_t virtue = GetChildFrame(SKILLBAR_ROOT_CHILD_VIRTUE))
            CtlInstanceFromFrame<ISkillbarVizudovoSmite>(virtue)->SetCharacter(character);
        for (uint32_t keyIndex = m_range.first; keyIndex < m_range.end; ++keyIndex) {
            if (const uint32_t slot = GetChildFrame(SKILLBAR_ROOT_CHILD_FIRST_SLOT + keyIndex))
                FrameSendMsg(slot, SKILLBAR_SLOT_MSG_SET_CHARACTER, character, nullptr);
        }
        FrameInvalidateNativeSize(ThisFrame());
        Invalidate();
    }
    // Safe to repeat, since the pointer is cleared after the first call. It uses the remembered
    // inventory and does not ask the character, which may by then have another one or none.
    void Unsubscribe() {
        if (m_inventory)
            m_inventory->RemoveNotify(this, SKILLBAR_ROOT_INVENTORY_LISTENER);
        m_inventory = nullptr;
    }
    // Both calls are needed: layout moves the slots, and repainting redraws the group frames.
    // After a weapon change, either one alone would leave slots and frames up to 11 apart.
    void Invalidate() const {
        FrameInvalidateLayout(ThisFrame());
        FrameInvalidate(ThisFrame());
    }

    uint32_t m_style = 0;
    SkillbarKeyRange m_range = {0, Ui::SKILLBAR_KEY_INDICES};
    CharClient::CCharacter* m_character = nullptr;
    // The inventory it listens to (the character's, while it has one).
    CharClient::CInventory* m_inventory = nullptr;
};

}  // namespace

// Both bits together, like neither, select the full range.
SkillbarKeyRange SkillbarRootKeyRange(uint32_t style) {
    switch (style & (SKILLBAR_ROOT_STYLE_WEAPON_HALF | SKILLBAR_ROOT_STYLE_UTILITY_HALF)) {
    case SKILLBAR_ROOT_STYLE_WEAPON_HALF:
        return {0, SKILLBAR_KEY_INDEX_FIRST_UTILITY};
    case SKILLBAR_ROOT_STYLE_UTILITY_HALF:
        return {SKILLBAR_KEY_INDEX_FIRST_UTILITY, Ui::SKILLBAR_KEY_INDICES};
    default:
        return {0, Ui::SKILLBAR_KEY_INDICES};
    }
}

// Returns absolute key indices, not offsets into a range. Key 4 gives {0, 5} when two-handed and
// {3, 5} otherwise; from key 5 on the flag makes no difference.
SkillbarGroup SkillbarRootGroupOf(uint32_t keyIndex, bool twoHanded) {
    ASSERTMSG(keyIndex < Ui::SKILLBAR_KEY_INDICES, "slotIndex");
    if (keyIndex >= Ui::SKILLBAR_KEY_INDICES)
        return {0, 0, 0};
    if (keyIndex < 5 && twoHanded)
        return {0, 5, SKILLBAR_COLOR_MAIN_HAND};
    if (keyIndex < 3)
        return {0, 3, SKILLBAR_COLOR_MAIN_HAND};
    if (keyIndex < 5)
        return {3, 5, SKILLBAR_COLOR_OFF_HAND};
    if (keyIndex == 5)
        return {5, 6, SKILLBAR_COLOR_HEAL};
    if (keyIndex < 9)
        return {6, 9, SKILLBAR_COLOR_UTILITY};
    return {9, 10, SKILLBAR_COLOR_ELITE};
}

// On false, out is left unwritten, so the caller must test the result before using it. No grouping
// yields a length of 4.
bool SkillbarRootGroupArt(uint32_t length, SkillbarGroupArt* out) {
    switch (length) {
    // The sub-rectangles are all 52 high, but only this one is exactly as wide as its slots: the
    // others are 106, 158 and 264 wide for slots of 104, 156 and 260.
    case 1:
        *out = {SKILLBAR_ROOT_ART_GROUP_1, {128, 64}, {8, 14, 60, 66}};
        return true;
    case 2:
        *out = {SKILLBAR_ROOT_ART_GROUP_2, {128, 64}, {8, 14, 114, 66}};
        return true;
    case 3:
        *out = {SKILLBAR_ROOT_ART_GROUP_3, {256, 64}, {8, 14, 166, 66}};
        return true;
    case 5:
        *out = {SKILLBAR_ROOT_ART_GROUP_5, {512, 64}, {8, 14, 272, 66}};
        return true;
    default:
        ASSERT_SWITCH_DEFAULT(size);
        return false;
    }
}

// Looks one key ahead, so the gap before keyIndex's own group is included. In the whole row key 3
// starts at 3 * 52 + 11 = 167 when split and at 156 when merged. keyIndex must lie inside the
// range; its first index gives 0.
float SkillbarRootSlotOffset(SkillbarKeyRange range, bool twoHanded, uint32_t keyIndex) {
    float x = 0;
    for (uint32_t i = range.first; i < keyIndex && i < range.end; ++i) {
        x += SKILLBAR_ROOT_SLOT_WIDTH;
        if (SkillbarRootBeginsGroup(range, twoHanded, i + 1))
            x += SKILLBAR_ROOT_GROUP_GAP;
    }
    return x;
}

// Adds the last slot's width to that slot's offset, because an offset for range.end itself would
// ask for the group of key 10 in a row that ends there. The early return also keeps end - 1 from
// wrapping at 0.
float SkillbarRootRowWidth(SkillbarKeyRange range, bool twoHanded) {
    if (range.end <= range.first)
        return 0;
    return SkillbarRootSlotOffset(range, twoHanded, range.end - 1) + SKILLBAR_ROOT_SLOT_WIDTH;
}

// The weapon half is 271 wide when split and 260 when merged, so it moves by 11 or by 0. The whole
// row is not shifted: when merged, its right end moves in from 564 to 553.
float SkillbarRootRowShift(uint32_t style, bool twoHanded) {
    if ((style & (SKILLBAR_ROOT_STYLE_WEAPON_HALF | SKILLBAR_ROOT_STYLE_UTILITY_HALF)) != SKILLBAR_ROOT_STYLE_WEAPON_HALF)
        return 0;
    const SkillbarKeyRange range = SkillbarRootKeyRange(style);
    return SkillbarRootRowWidth(range, false) - SkillbarRootRowWidth(range, twoHanded);
}

// Two empty hands compare equal and so count as merged. With no character the weapon half
// therefore shows one five-slot group, moved 11 to the right. Only the land weapons are asked for.
bool SkillbarRootIsTwoHanded(const CharClient::CCharacter* character) {
    const CharClient::CInventory* inventory = character ? character->GetInventory() : nullptr;
    if (!inventory)
        return true;
    return inventory->GetMainHandItem(CharClient::CHAR_LOCALE_LAND) ==
           inventory->GetOffHandItem(CharClient::CHAR_LOCALE_LAND);
}

}  // namespace Ui::Skillbar

// The frame procedure that parents pass to FrameCreate; it hands each message to the class above
// through TCtlInstance.
void SkillbarRootProc(const FrameMsgHdr* hdr, void* param, void* out) {
    TCtlInstance<Ui::Skillbar::CSkillbarRootFrame>::FrameProc(hdr, param, out);
}
