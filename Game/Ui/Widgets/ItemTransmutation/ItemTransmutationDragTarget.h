#pragma once
// A drop area of the transmutation dialog: it takes items dragged out of
// the inventory (MOUSE_OP_CODE_MOVE_ITEM), asks its notify target whether
// it would accept one while it is dragged over (the effect is always a
// move; only the colour shows a refusal) and hands it a dropped one. It
// shows a prompt while it holds no item. Create it with FRAME_STYLE_NOTIFY
// and the target as create parameter (DragTargetProc). Client context
// thread only.

#include "Engine/Controls/CtlInstance.h"

#include <cstdint>

namespace ItemClient {
class IItem;
}

namespace Ui::ItemTransmutation {

class IDragTargetNotify {
public:
    virtual bool CanAcceptItem(uint32_t childCode, ItemClient::IItem* item) = 0;
    virtual void OnItemDropped(uint32_t childCode, ItemClient::IItem* item) = 0;

protected:
    ~IDragTargetNotify() = default;
};

class IDragTarget {
public:
    using Notify = IDragTargetNotify;
    // Whether it holds an item (null for none): the prompt shows without.
    virtual void SetItem(ItemClient::IItem* item) = 0;

protected:
    ~IDragTarget() = default;
};

enum : uint32_t {
    DRAG_TARGET_CHILD_TEXT = 0,
    // The verdict flags of the drag over it; 0 without one.
    DRAG_TARGET_REFUSED = 1u << 0,
    DRAG_TARGET_ACCEPTED = 1u << 1,
    // "Drop an item here".
    DRAG_TARGET_TEXT_PROMPT = 47813,
};
inline constexpr uint32_t DRAG_TARGET_COLOR = 0x00C0C0C0;
inline constexpr uint32_t DRAG_TARGET_COLOR_ACCEPTED = 0x80C0E0C0;
inline constexpr uint32_t DRAG_TARGET_COLOR_REFUSED = 0x80E0C0C0;

class CDragTarget final : public TFrame<CDragTarget, IDragTarget> {
public:
    void OnCreate(const void*);
    void SetItem(ItemClient::IItem* item) override;

    void OnMsg(TCtlMsg<FRAME_MSG_DRAG_TARGET_MOVE>, const FrameMsgHdr&, void* param, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_DRAG_OVER>, const FrameMsgHdr&, void* param, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_DRAG_TARGET>, const FrameMsgHdr&, void* param, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_MOUSE_OVER>, const FrameMsgHdr&, void*, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_PAINT>, const FrameMsgHdr&, void* param, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*);

    uint32_t GetVerdict() const { return m_verdict; }
    bool HasItem() const { return m_hasItem; }

private:
    uint32_t m_verdict = 0;
    bool m_hasItem = false;
};

}  // namespace Ui::ItemTransmutation

void DragTargetProc(const FrameMsgHdr* hdr, void* param, void* out);
