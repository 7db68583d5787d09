#pragma once
// The dye slot tray (Ui::Dye::CDyeSlotTray): beside a dyeable equipment
// slot in dye mode, one colour patch (Ui::Dye::CSlot) per colour channel
// of the armour worn there. A left click on a patch applies the dye
// service's choice to the channel in the dye layout, a right click toggles
// the channel's dye as a favourite. The equipment slot frame creates the
// tray with DyeSlotTrayProc (child DYE_SLOT_TRAY_CHILD, style
// DYE_SLOT_TRAY_STYLE, no create parameter) and hands it the slot through
// Ui::IDyeSlotTray (CtlInstanceFromFrame). The tray follows the inventory
// of the dye service's character and rebuilds when the item in its slot
// changes.
// Client context thread only.

#include "Engine/Controls/CtlInstance.h"

#include <cstdint>

inline constexpr uint32_t DYE_SLOT_TRAY_CHILD = 2;
inline constexpr uint32_t DYE_SLOT_TRAY_STYLE = FRAME_STYLE_SIZE_TO_PARENT;
inline constexpr float DYE_SLOT_TRAY_SIZE = 57;
inline constexpr float DYE_SLOT_PATCH_SIZE = 16;

// The art of the tray and its patches (archive file ids).
enum : uint32_t {
    DYE_ART_TRAY_FRAME = 156295,
    DYE_ART_PATCH_HOVER = 156867,
    DYE_ART_PATCH_CURSOR = 156165,
    DYE_ART_PATCH_CURSOR_RESTORE = 156166,
};
inline constexpr uint32_t DYE_SLOT_TRAY_BACKDROP = 0x80000000;

namespace Ui {

class IDyeSlotTray {
public:
    // An equipment slot (CHAR_EQUIP_SLOT_*): rebuilds the patches for the
    // armour the dye-mode character wears there; none without one.
    virtual void SetEquipSlot(uint32_t equipSlot) = 0;
    virtual uint32_t GetEquipSlot() const = 0;
    // How many patches the tray shows (0..4).
    virtual uint32_t GetSlotCount() const = 0;

protected:
    ~IDyeSlotTray() = default;
};

namespace Dye {

// What a patch asks of its tray.
class ISlotNotify {
public:
    virtual uint32_t GetEquipSlot() const = 0;

protected:
    ~ISlotNotify() = default;
};

// A colour patch (Ui::Dye::CSlot): one colour channel of the tray's slot.
class ISlot {
public:
    using Notify = ISlotNotify;

    // 0..3; another channel asserts and is not taken.
    virtual void SetColorSlot(uint32_t colorSlot) = 0;
    virtual uint32_t GetColorSlot() const = 0;
    // The ARGB colour the patch shows: the layout's dye for the channel in
    // the channel's material; 0 when the slot holds no armour.
    virtual uint32_t GetColor() const = 0;

protected:
    ~ISlot() = default;
};

}  // namespace Dye
}  // namespace Ui

// Ui::Dye::CSlot: FRAME_STYLE_NOTIFY, the create parameter the tray's
// Ui::Dye::ISlotNotify.
void DyeSlotProc(const FrameMsgHdr* hdr, void* param, void* out);
// Ui::Dye::CDyeSlotTray.
void DyeSlotTrayProc(const FrameMsgHdr* hdr, void* param, void* out);
