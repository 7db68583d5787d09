#pragma once
// The dye slot tray (Ui::Dye::CDyeSlotTray): beside a dyeable equipment
// slot in dye mode, one colour patch (Ui::Dye::CSlot) per colour channel
// of the armour worn there. A left click on a patch applies the dye
// service's choice to the channel in the dye layout, a right click toggles
// the channel's dye as a favourite. The equipment slot frame creates the
// tray with DyeSlotTrayProc (child DYE_SLOT_TRAY_CHILD, style
// DYE_SLOT_TRAY_STYLE, no create parameter) and hands it the slot through
// Ui::IDyeSlotTray (CtlInstanceFromFrame). The tray follows the controlled
// character's inventory and rebuilds when the item in its slot changes.
// Client context thread only.

#include "Engine/Controls/CtlInstance.h"

#include <cstdint>

inline constexpr uint32_t DYE_SLOT_TRAY_CHILD = 2;
inline constexpr uint32_t DYE_SLOT_TRAY_STYLE = FRAME_STYLE_SIZE_TO_PARENT;
inline constexpr float DYE_SLOT_TRAY_SIZE = 57;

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

}  // namespace Ui

// Ui::Dye::CDyeSlotTray.
void DyeSlotTrayProc(const FrameMsgHdr* hdr, void* param, void* out);
