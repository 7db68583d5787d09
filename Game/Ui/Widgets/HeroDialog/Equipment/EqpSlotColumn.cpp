/*
 * Arranges a list of equipment slots in centred rows and answers how large that arrangement wants
 * to be. The free functions create the frame and send it one layout message; the frame then copies
 * the entries, registers with the inventory and makes one child per entry. Native-size and sized
 * messages share the same column arithmetic, with the slot side read from the style in the
 * message. The entry count is zero until the layout arrives, so earlier size messages yield an
 * empty size and place nothing.
 */
#include "Game/Ui/Widgets/HeroDialog/Equipment/EqpSlotColumn.h"

#include "Core/Common/Assert.h"
#include "Engine/Frame/FrameMsg.h"
#include "Game/Char/Cli/ChCliInventory.h"
#include "Game/Ui/Widgets/HeroDialog/Equipment/EqpSlot.h"

#include <algorithm>
#include <cmath>

namespace {

enum : uint32_t {
    EQP_SLOT_COLUMN_CHILD_STYLE = FRAME_STYLE_SIZE_TO_PARENT | FRAME_STYLE_NATIVE_TO_PARENT,
};

constexpr const char* EQP_SLOT_COLUMN_LISTENER = "Equipment Bank Right";

float EqpSlotColumnSlotSide(uint32_t style) {
    return style & EQP_SLOT_COLUMN_STYLE_SMALL ? float(EQP_SLOT_COLUMN_SLOT_SIDE_SMALL)
                                               : float(EQP_SLOT_COLUMN_SLOT_SIDE);
}

}  // namespace

// A row of n slots has n - 1 gaps, so one extra spacing is added to the width and each slot then
// costs one full step. With side 54, width 113 gives 118 / 59 = 2, while 112 gives just under 2
// and floors to 1.
uint32_t EqpSlotColumnColumns(float width, float slotSide) {
    const float step = slotSide + float(EQP_SLOT_COLUMN_SPACING);
    const float columns = std::floor((width + float(EQP_SLOT_COLUMN_SPACING)) / step);
    // A negative width can floor below zero, and converting such a float to unsigned is undefined,
    // so it becomes 0 here.
    return columns > 0 ? uint32_t(columns) : 0;
}

Vec2 EqpSlotColumnNativeSize(float maxWidth, float slotSide, uint32_t count) {
    const uint32_t columns = std::min(EqpSlotColumnColumns(maxWidth, slotSide), count);
    if (columns == 0) {
        ASSERTMSG(count == 0, "Not enough room for equip slots");
        return {0, 0};
    }
    // Rounds up so that a part-filled row counts: 5 slots in 2 columns give 3 rows, 142 high at
    // side 44. Both counts are at least 1 here, so the unsigned subtractions below cannot wrap.
    const uint32_t rows = (count + columns - 1) / columns;
    const float spacing = float(EQP_SLOT_COLUMN_SPACING);
    return {float(columns) * slotSide + float(columns - 1) * spacing, float(rows) * slotSide + float(rows - 1) * spacing};
}

namespace Ui::Equipment {

class CBankFrame final : public TFrame<CBankFrame, IBankFrame>, public CharClient::IInventoryNotify {
public:
    ~CBankFrame() { Listen(nullptr); }

    uint32_t GetSlotCount() const override { return m_count; }

    // CharClient::IInventoryNotify: the column goes with its inventory.
    void OnInventoryDestroyed(CharClient::CCharacter* owner) override {
        ASSERTMSG(m_inventory && owner == m_inventory->GetOwnerCharacter(),
                  "character == m_inventory->GetOwnerCharacter()");
        // Leaving first clears m_inventory, so the destructor's own Listen call finds nothing to
        // unregister from.
        Listen(nullptr);
        FrameDestroy(ThisFrame());
    }

    void OnCreate(const void*) { FrameEnableMouse(ThisFrame(), 0); }
    void OnControlMsg(const FrameMsgHdr& hdr, void* param, void*) {
        if (hdr.msgId != EQP_SLOT_COLUMN_MSG_SET_LAYOUT) {
            ASSERTMSG(false, "No valid case for switch variable 'hdr.msgId'");
            return;
        }
        ASSERTMSG(param, "data");
        if (param)
            SetLayout(*static_cast<const EqpSlotColumnLayout*>(param));
    }
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr& hdr, void* param, void*) {
        auto* msg = static_cast<FrameNativeSizeMsg*>(param);
        const Vec2 size = EqpSlotColumnNativeSize(msg->maxWidth, EqpSlotColumnSlotSide(hdr.style), m_count);
        msg->answer[0] = size.x;
        msg->answer[1] = size.y;
    }
    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr& hdr, void* param, void*) {
        Layout(*static_cast<const FrameSizedMsg*>(param), EqpSlotColumnSlotSide(hdr.style));
    }

private:
    // Moves the registration from the old inventory to the new one; null just leaves the old one,
    // and does nothing when none is held.
    void Listen(CharClient::CInventory* inventory) {
        if (m_inventory)
            m_inventory->RemoveNotify(this, EQP_SLOT_COLUMN_LISTENER);
        m_inventory = inventory;
        if (m_inventory)
            m_inventory->AddNotify(this, EQP_SLOT_COLUMN_LISTENER);
    }
    void SetLayout(const EqpSlotColumnLayout& layout);
    void Layout(const FrameSizedMsg& sized, float side) const;

    CharClient::CInventory* m_inventory = nullptr;
    EqpSlotColumnEntry m_entries[EQP_SLOT_COLUMN_ENTRIES_MAX] = {};
    uint32_t m_count = 0;
    bool m_laidOut = false;
};

void CBankFrame::SetLayout(const EqpSlotColumnLayout& layout) {
    ASSERTMSG(!m_laidOut, "m_layoutData == NULL");
    ASSERTMSG(layout.inventory, "inventory != NULL");
    ASSERTMSG(layout.count <= EQP_SLOT_COLUMN_ENTRIES_MAX, "count <= EQP_SLOT_COLUMN_ENTRIES_MAX");
    if (m_laidOut || !layout.inventory || (layout.count && !layout.entries))
        return;
    // Set even for an empty list, so a layout with no entries also uses up the one that is
    // accepted.
    m_laidOut = true;
    Listen(layout.inventory);
    m_count = std::min<uint32_t>(layout.count, EQP_SLOT_COLUMN_ENTRIES_MAX);
    std::copy(layout.entries, layout.entries + m_count, m_entries);
    // The child code equals the entry index, which is how Layout finds each slot again through
    // GetChildFrame.
    for (uint32_t index = 0; index < m_count; ++index) {
        const uint32_t slot = EqpSlotCreate(ThisFrame(), EQP_SLOT_COLUMN_CHILD_STYLE, index);
        EqpSlotBind bind = {layout.inventory, m_entries[index].equipSlot, m_entries[index].slotWord};
        FrameSendMsg(slot, EQP_SLOT_MSG_SET_SLOT, &bind, nullptr);
    }
    FrameInvalidateNativeSize(ThisFrame());
}

// Rows of as many slots as fit, each centred, from the top down.
void CBankFrame::Layout(const FrameSizedMsg& sized, float side) const {
    if (m_count == 0)
        return;
    const uint32_t columns = EqpSlotColumnColumns(sized.x1 - sized.x0, side);
    ASSERTMSG(columns != 0, "Not enough room for equip slots");
    if (columns == 0)
        return;
    const float spacing = float(EQP_SLOT_COLUMN_SPACING);
    // At width 100 and side 44, three slots give rows starting at 0 and 2: the full row is 93 wide
    // and starts 3.5 in, the single slot below starts 28 in.
    for (uint32_t rowStart = 0; rowStart < m_count; rowStart += columns) {
        const uint32_t inRow = std::min(columns, m_count - rowStart);
        const float rowWidth = float(inRow) * side + float(inRow - 1) * spacing;
        const float left = (sized.x0 + sized.x1 - rowWidth) / 2;
        // y grows upwards, so rows step down from y1: with y1 = 200 and side 44 the tops are 200
        // and 151.
        const float top = sized.y1 - float(rowStart / columns) * (side + spacing);
        for (uint32_t index = 0; index < inRow; ++index) {
            const float x = left + float(index) * (side + spacing);
            FrameSetRect(GetChildFrame(rowStart + index), {x, top - side, x + side, top});
        }
    }
}

}  // namespace Ui::Equipment

uint32_t EqpSlotColumnCreate(uint32_t parent, uint32_t style, uint32_t childCode) {
    return FrameCreate(parent, style, childCode, EqpSlotColumnFrameProc, nullptr);
}

void EqpSlotColumnSetLayout(uint32_t columnFrame, CharClient::CInventory* inventory, const EqpSlotColumnEntry* entries,
                            uint32_t count) {
    EqpSlotColumnLayout layout = {inventory, entries, count};
    FrameSendMsg(columnFrame, EQP_SLOT_COLUMN_MSG_SET_LAYOUT, &layout, nullptr);
}

void EqpSlotColumnFrameProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::Equipment::CBankFrame::FrameProc(hdr, param, out);
}
