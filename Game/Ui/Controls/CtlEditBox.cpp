// The edit box: a frame procedure without an object around the toolkit's
// edit, and the edit label.

#include "Game/Ui/Controls/CtlEditBox.h"

#include "Engine/Controls/CtlEdit.h"
#include "Engine/Controls/CtlEditAutoComplete.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrameMouse.h"
#include "Engine/Frame/FrameMsg.h"
#include "Game/Ui/Controls/CtlClass.h"
#include "Game/Ui/Controls/CtlEditBoxInt.h"
#include "Game/Ui/Controls/CtlScrollBar.h"
#include "Game/Ui/Controls/CtlSelectableEntry.h"
#include "Game/Ui/Services/Art/UiArt.h"

#include <algorithm>

namespace {

// Layer 0 takes the background and layer 1 the edge strips, so the opaque black edges are drawn
// over the background and not under it.
enum : uint32_t {
    CTL_EDIT_BOX_SHADER_PLAIN = 1,
    CTL_EDIT_BOX_SHADER_EDGE = 5,
    CTL_EDIT_BOX_EDGE_COLOR = 0xFF000000,
    CTL_EDIT_BOX_LAYER_BACKGROUND = 0,
    CTL_EDIT_BOX_LAYER_EDGES = 1,
};

// The least room the edit is asked to fit.
constexpr float CTL_EDIT_BOX_MIN_ROOM = 0.01f;

// Gives 0 when the box has no edit, which happens if its creation failed; the callers here check
// for that before using the id.
uint32_t CtlEditBoxEdit(uint32_t boxId) {
    return FrameGetChild(boxId, CTL_EDIT_BOX_CHILD_EDIT);
}

// The edit takes the box's control styles and follows its natural size.
void CtlEditBoxCreate(const FrameMsgHdr& hdr, void* param, FFrameProc editProc, FFrameProc lookProc) {
    // The creation message's param points to a slot holding the creator's parameter, so it is read
    // through once and the inner pointer goes on to the edit. A null param gives the edit a null
    // one.
    void* createParam = param ? *static_cast<void**>(param) : nullptr;
    // Clearing the bits below FRAME_STYLE_EX keeps the box's own frame styles off the edit: with
    // the control styles starting at 0x100, a style of 0x104 passes on only 0x100.
    const uint32_t style = (hdr.style & ~(FRAME_STYLE_EX - 1)) | FRAME_STYLE_NATIVE_TO_PARENT;
    const uint32_t edit = FrameCreate(hdr.frameId, style, CTL_EDIT_BOX_CHILD_EDIT, editProc, createParam);
    if (!edit)
        return;
    // Order matters: each class added goes above the earlier ones, so the skin can override the
    // edit, and a look can override both.
    FrameAddClass(edit, CtlEditSkin, 0);
    if (lookProc)
        FrameAddClass(edit, lookProc, 0);
    FrameEnableMouse(edit, FRAME_MOUSE_ENABLE_BUTTON0 | FRAME_MOUSE_ENABLE_HOVER);
}

void CtlEditBoxPaint(uint32_t boxId, const FramePaintMsg& paint) {
    const FrameRect rect = {paint.x0, paint.y0, paint.x1, paint.y1};
    FrameContentParams params;
    params.Init();
    UiArtDrawQuad(boxId, CtlEditBoxBackgroundArt(boxId), CTL_EDIT_BOX_SHADER_PLAIN, {1, 1}, params, rect,
                  CTL_EDIT_BOX_LAYER_BACKGROUND);
    UiArtDrawTiledTopAndBottom(boxId, CTL_EDIT_BOX_ART_EDGE, CTL_EDIT_BOX_SHADER_EDGE, CTL_EDIT_BOX_EDGE_ART, rect,
                               CTL_EDIT_BOX_LAYER_EDGES, CTL_EDIT_BOX_EDGE_COLOR);
}

// Each side is inset in turn from the full box, so a 200 by 30 box at (100, 100) has its edit from
// (106, 103) to (294, 127).
void CtlEditBoxPlaceEdit(uint32_t boxId, const FrameSizedMsg& sized) {
    const uint32_t edit = CtlEditBoxEdit(boxId);
    if (!edit)
        return;
    FrameRect margins = {0, 0, sized.width, sized.height};
    FrameMarginsInset(FRAME_MARGINS_PLACE_LEFT, &margins, CTL_EDIT_BOX_INSET_X);
    FrameMarginsInset(FRAME_MARGINS_PLACE_BOTTOM, &margins, CTL_EDIT_BOX_INSET_Y);
    FrameMarginsInset(FRAME_MARGINS_PLACE_RIGHT, &margins, CTL_EDIT_BOX_INSET_X);
    FrameMarginsInset(FRAME_MARGINS_PLACE_TOP, &margins, CTL_EDIT_BOX_INSET_Y);
    FrameSetMargins(edit, FRAME_MARGINS_FILL_X | FRAME_MARGINS_FILL_Y, &margins, nullptr);
}

void CtlEditBoxNativeSize(uint32_t boxId, const FrameNativeSizeMsg& msg) {
    const uint32_t edit = CtlEditBoxEdit(boxId);
    const float padX = 2 * CTL_EDIT_BOX_INSET_X, padY = 2 * CTL_EDIT_BOX_INSET_Y;
    // A limit of 400 by 100 leaves 388 by 94 for the edit. One of 5 by 2 would leave -7 by -4, so
    // both are raised to 0.01. Without an edit the answer is the bare padding, 12 by 6.
    const Vec2 room = {std::max(msg.maxWidth - padX, CTL_EDIT_BOX_MIN_ROOM),
                       std::max(msg.maxHeight - padY, CTL_EDIT_BOX_MIN_ROOM)};
    const Vec2 inner = edit ? FrameGetNativeSizeFit(edit, room) : Vec2{0, 0};
    msg.answer[0] = inner.x + padX;
    msg.answer[1] = inner.y + padY;
}

// Both boxes; lookProc is stacked on the edit above the skin.
void CtlEditBoxHandle(const FrameMsgHdr* hdr, void* param, void* out, FFrameProc editProc, FFrameProc lookProc) {
    if (!hdr)
        return;
    const uint32_t id = hdr->frameId;
    // Control messages stop here whether or not an edit exists; without one, out stays as the
    // caller set it.
    if (hdr->msgId >= FRAME_MSG_EX) {
        if (const uint32_t edit = CtlEditBoxEdit(id))
            FrameSendMsg(edit, hdr->msgId, param, out);
        return;
    }
    // Cases that break still reach FrameDefProc below, so the handling here adds to the default
    // and does not replace it.
    switch (hdr->msgId) {
    case FRAME_MSG_CREATE: CtlEditBoxCreate(*hdr, param, editProc, lookProc); break;
    case FRAME_MSG_PAINT:
        if (param)
            CtlEditBoxPaint(id, *static_cast<const FramePaintMsg*>(param));
        break;
    case FRAME_MSG_ENABLE:
        // param is a flag carried in the pointer: non-null means enabled, and it is never
        // dereferenced.
        if (const uint32_t edit = CtlEditBoxEdit(id))
            FrameEnable(edit, param != nullptr);
        break;
    case FRAME_MSG_FOCUS:
        // Only gaining the focus is passed on; on a loss param is null and the edit is left alone.
        if (param)
            if (const uint32_t edit = CtlEditBoxEdit(id))
                FrameSetFocus(edit);
        break;
    case FRAME_MSG_CHILD_NOTIFY: {
        const auto* msg = static_cast<const FrameNotifyMsg*>(param);
        // Notifications of other children, and the frame system's own ones below FRAME_NOTIFY_EX,
        // take the default path.
        if (!msg || msg->childCode != CTL_EDIT_BOX_CHILD_EDIT || msg->notifyId < FRAME_NOTIFY_EX)
            break;
        // The background follows the edit's focus.
        if (msg->notifyId == CTL_EDIT_NOTIFY_FOCUS_GAINED || msg->notifyId == CTL_EDIT_NOTIFY_FOCUS_LOST)
            FrameInvalidate(id);
        // Sent again under the box's id, so the parent sees the box as the sender and need not
        // know of the edit. Returning keeps the edit's original notification from the default
        // handling too.
        FrameNotify(id, msg->notifyId, msg->param, msg->data);
        return;
    }
    case FRAME_MSG_SIZED:
        if (param)
            CtlEditBoxPlaceEdit(id, *static_cast<const FrameSizedMsg*>(param));
        break;
    case FRAME_MSG_GET_NATIVE_SIZE:
        if (param)
            CtlEditBoxNativeSize(id, *static_cast<const FrameNativeSizeMsg*>(param));
        break;
    default: break;
    }
    FrameDefProc(hdr, param, out);
}

// The auto-completing edit's list in the game's look: the selectable
// entries in the game's scroll view on a backdrop, a unit in from the
// edit's left edge.
void CtlEditBoxAutoCompleteLook(const FrameMsgHdr* hdr, void* param, void* out) {
    if (!hdr)
        return;
    // The x offset of 1 and the width change of -1 cancel out at the right edge, which stays in
    // place; the height is limited to 100. Returning here leaves the answer as written, with no
    // class below consulted.
    if (hdr->msgId == CTL_EDIT_AUTOCOMPLETE_MSG_GET_LOOK && out) {
        *static_cast<CtlEditAutoCompleteLook*>(out) = {CtlSelectableEntrySkin, CtlEditBoxListViewProc, 1, -1, 0, 0, 100};
        return;
    }
    FrameDefProc(hdr, param, out);
}

}  // namespace

// The box hands the focus on to its edit, so the box counts as focused
// while the focus is the box's or lies inside it.
void CtlEditBoxListViewProc(const FrameMsgHdr* hdr, void* param, void* out) {
    // A true result means the message is already dealt with, so nothing below may run for it.
    if (!hdr || CtlAnswerBaseClass(hdr, param, CtlScrollViewProc))
        return;
    // The backdrop is drawn first, and the paint message then still goes on to the default
    // handling.
    if (hdr->msgId == FRAME_MSG_PAINT && param)
        UiArtDrawBackdrop(hdr->frameId, *static_cast<const FramePaintMsg*>(param));
    FrameDefProc(hdr, param, out);
}

// The art is worked out afresh on each call and not stored, so the box must be repainted for a
// change of focus to show.
uint32_t CtlEditBoxBackgroundArt(uint32_t boxId) {
    const uint32_t edit = CtlEditBoxEdit(boxId);
    const uint32_t focus = FrameGetFocus();
    // The ancestor test covers the usual case, where the edit holds the focus. A focus of 0 means
    // no frame has it and is ruled out first.
    const bool focused = focus && (focus == boxId || FrameIsAncestor(boxId, focus));
    // A box without an edit counts as not writable and keeps the plain background.
    const bool writable = edit && !CtlEditIsReadOnly(edit);
    return focused && writable ? CTL_EDIT_BOX_ART_BACKGROUND_FOCUSED : CTL_EDIT_BOX_ART_BACKGROUND;
}

void CtlEditBoxProc(const FrameMsgHdr* hdr, void* param, void* out) {
    CtlEditBoxHandle(hdr, param, out, CtlEdit, nullptr);
}

// Differs from the plain box only in the edit class and the added look; placement, painting and
// forwarding are shared.
void CtlEditBoxAutoCompleteProc(const FrameMsgHdr* hdr, void* param, void* out) {
    CtlEditBoxHandle(hdr, param, out, CtlEditAutoCompleteFrameProc, CtlEditBoxAutoCompleteLook);
}

void CtlEditLabelProc(const FrameMsgHdr* hdr, void* param, void* out) {
    if (!hdr || CtlAnswerBaseClass(hdr, param, CtlTextFrameProc))
        return;
    // The style is set only at creation, so nothing here undoes a style given to the label later.
    if (hdr->msgId == FRAME_MSG_CREATE)
        CtlTextSetStyle(hdr->frameId, CTL_EDIT_LABEL_TEXT_STYLE);
    FrameDefProc(hdr, param, out);
}
