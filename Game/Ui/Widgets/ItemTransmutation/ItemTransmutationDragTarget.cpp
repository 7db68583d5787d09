/*
 * Turns the drag messages of one drop area into a verdict colour and, on release, a notification
 * carrying the dropped item. While a drag moves over it the notify target is asked about the item
 * and the answer is kept in m_verdict, which painting reads; leaving or dropping clears it. The
 * area never marks itself as filled on a drop: the prompt and edge lines change only through
 * SetItem.
 */
#include "Game/Ui/Widgets/ItemTransmutation/ItemTransmutationDragTarget.h"

#include "Engine/Controls/CtlText.h"
#include "Engine/Text/Text.h"
#include "Game/Item/Cli/ItCliContext.h"
#include "Game/Item/Cli/ItCliItem.h"
#include "Game/Ui/Services/Common/Common.h"
#include "Game/Ui/Widgets/Inventory/InvDrop.h"

namespace Ui::ItemTransmutation {

namespace {

constexpr uint32_t DRAG_TARGET_TEXT_STYLE = 0x10;
constexpr float DRAG_TARGET_EDGE = 2;
constexpr uint32_t DRAG_TARGET_EDGE_COLOR = 0xFF9A9A8A;

// The item a drag carries; null for another drag or an item gone.
ItemClient::IItem* DragTargetItemOf(const FrameDragMsg& drag) {
    // The kind is checked before data is cast, because only this kind of drag is read as an
    // InvDragItem.
    if (drag.kind != MOUSE_OP_CODE_MOVE_ITEM || !drag.data)
        return nullptr;
    // The drag carries an id, not a pointer, so the item is looked up afresh on each message.
    return ItCliContextGet()->GetItem(static_cast<const InvDragItem*>(drag.data)->itemId);
}

}  // namespace

void CDragTarget::OnCreate(const void*) {
    const CtlTextRecord record{TextGetCoded(DRAG_TARGET_TEXT_PROMPT)};
    FrameCreate(ThisFrame(), DRAG_TARGET_TEXT_STYLE, DRAG_TARGET_CHILD_TEXT, CtlTextFrameProc,
                const_cast<CtlTextRecord*>(&record));
}

void CDragTarget::SetItem(ItemClient::IItem* item) {
    // Only the presence of an item is kept, not the pointer, so nothing here depends on how long
    // the item lives.
    m_hasItem = item != nullptr;
    if (const uint32_t text = GetChildFrame(DRAG_TARGET_CHILD_TEXT))
        CtlTextSetCodedText(text, m_hasItem ? u"" : TextGetCoded(DRAG_TARGET_TEXT_PROMPT));
    FrameInvalidate(ThisFrame());
}

// Always a move: only the colour shows whether the item would be taken.
void CDragTarget::OnMsg(TCtlMsg<FRAME_MSG_DRAG_TARGET_MOVE>, const FrameMsgHdr&, void* param, void*) {
    const auto* drag = static_cast<const FrameDragMsg*>(param);
    if (!drag || drag->kind != MOUSE_OP_CODE_MOVE_ITEM)
        return;
    if (drag->effectOut)
        *drag->effectOut = MOUSE_OP_EFFECT_MOVE;
    // The effect is already written at this point, so an item that is gone still reports a move
    // and merely shows as refused.
    ItemClient::IItem* item = DragTargetItemOf(*drag);
    Notify* target = GetNotifyTarget();
    // The child code tells the target which of its areas is asking. A missing item or target
    // counts as a refusal.
    const bool accepted = item && target && target->CanAcceptItem(FrameGetChildCode(ThisFrame()), item);
    m_verdict = accepted ? DRAG_TARGET_ACCEPTED : DRAG_TARGET_REFUSED;
    FrameInvalidate(ThisFrame());
}

void CDragTarget::OnMsg(TCtlMsg<FRAME_MSG_DRAG_OVER>, const FrameMsgHdr&, void* param, void*) {
    // A non-null param leaves the verdict alone; null means the drag has left.
    if (param)
        return;
    m_verdict = 0;
    FrameInvalidate(ThisFrame());
}

void CDragTarget::OnMsg(TCtlMsg<FRAME_MSG_DRAG_TARGET>, const FrameMsgHdr&, void* param, void*) {
    const auto* drop = static_cast<const FrameDragMsg*>(param);
    // Cleared before the target is notified, so the colour goes even when the item cannot be found
    // and no notification is sent.
    m_verdict = 0;
    if (ItemClient::IItem* item = drop ? DragTargetItemOf(*drop) : nullptr)
        NotifyTarget(&IDragTargetNotify::OnItemDropped, item);
    FrameInvalidate(ThisFrame());
}

void CDragTarget::OnMsg(TCtlMsg<FRAME_MSG_MOUSE_OVER>, const FrameMsgHdr&, void*, void*) {
    FrameInvalidate(ThisFrame());
}

void CDragTarget::OnMsg(TCtlMsg<FRAME_MSG_PAINT>, const FrameMsgHdr&, void* param, void*) {
    const auto* paint = static_cast<const FramePaintMsg*>(param);
    const uint32_t self = ThisFrame();
    const uint32_t color = (m_verdict & DRAG_TARGET_ACCEPTED)  ? DRAG_TARGET_COLOR_ACCEPTED
                           : (m_verdict & DRAG_TARGET_REFUSED) ? DRAG_TARGET_COLOR_REFUSED
                                                               : DRAG_TARGET_COLOR;
    UiCommonDrawSolid(self, {paint->x0, paint->y0, paint->x1, paint->y1}, 0, color);
    if (m_hasItem)
        return;
    // The edge lines mark an empty area only. With y0 = 0 and y1 = 50 they cover 0 to 2 and 48 to
    // 50.
    UiCommonDrawSolid(self, {paint->x0, paint->y0, paint->x1, paint->y0 + DRAG_TARGET_EDGE}, 1, DRAG_TARGET_EDGE_COLOR);
    UiCommonDrawSolid(self, {paint->x0, paint->y1 - DRAG_TARGET_EDGE, paint->x1, paint->y1}, 1, DRAG_TARGET_EDGE_COLOR);
}

void CDragTarget::OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
    const auto* sized = static_cast<const FrameSizedMsg*>(param);
    FrameRect rect = {0, 0, sized->width, sized->height};
    if (const uint32_t text = GetChildFrame(DRAG_TARGET_CHILD_TEXT))
        FrameSetMargins(text, FRAME_MARGINS_PLACE_CENTER, &rect, nullptr);
}

}  // namespace Ui::ItemTransmutation

void DragTargetProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::ItemTransmutation::CDragTarget::FrameProc(hdr, param, out);
}
