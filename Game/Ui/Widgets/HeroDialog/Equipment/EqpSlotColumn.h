#pragma once
// A column of equipment slots (Ui::Equipment::CBankFrame): a list of
// equipment slots laid out in rows of as many slots as its width holds,
// each row centred, from the top. The equipment page creates one per
// column with EqpSlotColumnCreate and gives it the inventory and the list
// once (control message 72, EqpSlotColumnLayout); the column makes one
// EqpSlot child per entry (child code = the entry's index). The column
// goes when its inventory goes. Client context thread only.

#include "Core/Basics/Math.h"
#include "Engine/Controls/CtlInstance.h"

#include <cstdint>

namespace CharClient {
class CInventory;
}

enum : uint32_t {
    EQP_SLOT_COLUMN_MSG_SET_LAYOUT = 72,
    // Style: small slots (44 instead of 54).
    EQP_SLOT_COLUMN_STYLE_SMALL = 0x100,
    EQP_SLOT_COLUMN_SLOT_SIDE = 54,
    EQP_SLOT_COLUMN_SLOT_SIDE_SMALL = 44,
    EQP_SLOT_COLUMN_SPACING = 5,
    // The most entries a column takes.
    EQP_SLOT_COLUMN_ENTRIES_MAX = 64,
};

// One entry: the equipment slot and a word handed on to the slot.
struct EqpSlotColumnEntry {
    uint32_t equipSlot;
    uint32_t slotWord;
    uint32_t reserved;
};

// Control message 72. The column copies the entries.
struct EqpSlotColumnLayout {
    CharClient::CInventory* inventory;
    const EqpSlotColumnEntry* entries;
    uint32_t count;
};

namespace Ui::Equipment {

class IBankFrame {
public:
    virtual uint32_t GetSlotCount() const = 0;

protected:
    ~IBankFrame() = default;
};

}  // namespace Ui::Equipment

uint32_t EqpSlotColumnCreate(uint32_t parent, uint32_t style, uint32_t childCode);
void EqpSlotColumnSetLayout(uint32_t columnFrame, CharClient::CInventory* inventory, const EqpSlotColumnEntry* entries,
                            uint32_t count);

// The geometry: how many slots of the side fit in a row of the width (0
// when not one does); the native size of count slots within maxWidth.
uint32_t EqpSlotColumnColumns(float width, float slotSide);
Vec2 EqpSlotColumnNativeSize(float maxWidth, float slotSide, uint32_t count);

void EqpSlotColumnFrameProc(const FrameMsgHdr* hdr, void* param, void* out);
