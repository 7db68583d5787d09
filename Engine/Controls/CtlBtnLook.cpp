// The button's default look: a face quad in the button's state, a mark
// quad for check boxes and radio buttons, and the label centred on them.

#include "Engine/Controls/CtlBtn.h"

#include "Engine/Frame/FrameContent.h"
#include "Engine/Frame/FrameMouse.h"
#include "Engine/Frame/FrameText.h"
#include "Engine/Gr/GrBuild.h"
#include "Engine/Gr/GrMaterial.h"

#include <algorithm>

namespace {

// ARGB.
constexpr uint32_t CTL_BTN_LOOK_FACE_PUSHED = 0xFF8080FF;
constexpr uint32_t CTL_BTN_LOOK_FACE_HOVERED = 0xFF808080;
constexpr uint32_t CTL_BTN_LOOK_FACE = 0xFF404040;
constexpr uint32_t CTL_BTN_LOOK_MARK_CHECKED = 0xFF808040;
constexpr uint32_t CTL_BTN_LOOK_MARK_UNCHECKED = 0xFF404080;
constexpr uint32_t CTL_BTN_LOOK_TEXT_HOVERED = 0xFFFFFFFF;
constexpr uint32_t CTL_BTN_LOOK_TEXT = 0xFFDCDCDC;
constexpr uint32_t CTL_BTN_LOOK_TEXT_DISABLED = 0xFF808080;

// The same flags and category go to the material of the face and of the mark, so the two quads
// differ only in colour, rectangle and layer.
constexpr uint32_t CTL_BTN_LOOK_MATERIAL_FLAGS = 0x5E000;
constexpr unsigned CTL_BTN_LOOK_TEXTURE_CATEGORY = 68;
constexpr uint32_t CTL_BTN_LOOK_FACE_LAYER = 0;
constexpr uint32_t CTL_BTN_LOOK_MARK_LAYER = 1;
constexpr uint32_t CTL_BTN_LOOK_TEXT_LAYER = 2;
constexpr float CTL_BTN_LOOK_FACE_INSET = 1;
// Two units deeper than the face inset, so a rim of the face colour stays visible round the mark.
constexpr float CTL_BTN_LOOK_MARK_INSET = 3;
// The label's room on each side, half of what the natural size adds.
constexpr float CTL_BTN_LOOK_PADDING = 3;
constexpr float CTL_BTN_LOOK_MIN_ASPECT = 4.5f;
constexpr uint32_t CTL_BTN_LOOK_TEXT_FLAGS = FRAME_TEXT_CENTER_X | FRAME_TEXT_CENTER_Y;

// Moves all four edges inwards, so each dimension loses twice the inset. A rectangle smaller than
// that comes out inverted: 5 x 5 with an inset of 3 gives x0 = 3 and x1 = 2, and CtlBtnLookQuad
// then draws nothing.
FrameRect CtlBtnLookInset(const FrameRect& r, float inset) {
    return {r.x0 + inset, r.y0 + inset, r.x1 - inset, r.y1 - inset};
}

// A quad of one opaque colour; nothing for a rectangle without area.
void CtlBtnLookQuad(uint32_t frameId, const FrameRect& rect, uint32_t color, uint32_t layer) {
    // Written as a negated conjunction so that a NaN edge, for which every comparison is false, is
    // turned away too.
    if (!(rect.x1 > rect.x0 && rect.y1 > rect.y0))
        return;
    CIGrMaterial* material = GrBuildColorMaterial(color, CTL_BTN_LOOK_MATERIAL_FLAGS, 0,
                                                  CTL_BTN_LOOK_TEXTURE_CATEGORY, MEM_ARENA_DEFAULT);
    if (!material)
        return;
    FrameSetContentQuad(frameId, rect, material, {1, 1}, {0, 0}, layer);
    // Gives up the reference the build returned; the pointer must not be used after this.
    GrMaterialRelease(material);
}

void CtlBtnLookPaint(const FrameMsgHdr& hdr, const FramePaintMsg& msg) {
    const uint32_t id = hdr.frameId;
    const FrameRect rect{msg.x0, msg.y0, msg.x1, msg.y1};
    const bool enabled = FrameIsEnabled(id);
    const bool hovered = FrameIsMouseOver(id);
    // Pushed is tested before hovered because the mouse is usually over the button it pushes.
    // Being disabled does not change the face, only the label's colour.
    const uint32_t face = CtlBtnIsPushed(id) ? CTL_BTN_LOOK_FACE_PUSHED
                          : hovered          ? CTL_BTN_LOOK_FACE_HOVERED
                                             : CTL_BTN_LOOK_FACE;
    CtlBtnLookQuad(id, CtlBtnLookInset(rect, CTL_BTN_LOOK_FACE_INSET), face, CTL_BTN_LOOK_FACE_LAYER);
    if (hdr.style & (CTL_BTN_STYLE_CHECK_BOX | CTL_BTN_STYLE_RADIO)) {
        const uint32_t mark = CtlBtnIsChecked(id) ? CTL_BTN_LOOK_MARK_CHECKED : CTL_BTN_LOOK_MARK_UNCHECKED;
        CtlBtnLookQuad(id, CtlBtnLookInset(rect, CTL_BTN_LOOK_MARK_INSET), mark, CTL_BTN_LOOK_MARK_LAYER);
    }
    TFArray<char16_t> label;
    CtlBtnGetLabel(id, &label);
    // The count includes the terminator: "Ok" counts 3 and is drawn with length 2, while an empty
    // label counts 1 and has nothing to draw.
    if (label.Count() < 2)
        return;
    const uint32_t color = !enabled ? CTL_BTN_LOOK_TEXT_DISABLED
                           : hovered ? CTL_BTN_LOOK_TEXT_HOVERED
                                     : CTL_BTN_LOOK_TEXT;
    FrameSetText(id, label.Ptr(), label.Count() - 1, CtlBtnLookInset(rect, CTL_BTN_LOOK_PADDING),
                 CTL_BTN_LOOK_TEXT_FLAGS, FRAME_TEXT_STYLE_DEFAULT, 0, color, nullptr, CTL_BTN_LOOK_TEXT_LAYER);
}

// The label's extent (a line height square without one), at least 4.5
// times as wide as high, with the padding on all sides.
void CtlBtnLookMeasure(const FrameMsgHdr& hdr, const FrameNativeSizeMsg& msg) {
    TFArray<char16_t> label;
    CtlBtnGetLabel(hdr.frameId, &label);
    const float line = FrameGetTextLineHeight(FRAME_TEXT_STYLE_DEFAULT);
    Vec2 size{line, line};
    if (label.Count() >= 2)
        size = FrameMeasureText(hdr.frameId, label.Ptr(), label.Count() - 1, {0, 0, msg.maxWidth, msg.maxHeight},
                                CTL_BTN_LOOK_TEXT_FLAGS, FRAME_TEXT_STYLE_DEFAULT, 0, nullptr);
    // Widened before the padding is added, so the ratio holds for the inner extent. An extent of
    // 20 x 16 becomes 72 x 16 and is answered as 78 x 22; one of 100 x 16 keeps its width and
    // gives 106 x 22.
    size.x = std::max(size.x, CTL_BTN_LOOK_MIN_ASPECT * size.y);
    msg.answer[0] = size.x + 2 * CTL_BTN_LOOK_PADDING;
    msg.answer[1] = size.y + 2 * CTL_BTN_LOOK_PADDING;
}

}  // namespace

void CtlBtnDefaultLookProc(const FrameMsgHdr* hdr, void* param, void* out) {
    if (!hdr)
        return;
    // Answered before anything is forwarded: this names the button class as the one stacked below
    // the look.
    if (hdr->msgId == FRAME_MSG_GET_BASE_CLASS) {
        if (const auto* query = static_cast<const FrameClassQuery*>(param))
            *query->baseProcOut = CtlBtnBaseProc;
        return;
    }
    // Kept in a local because the classes below may run owner code that destroys the frame; the id
    // is checked after the call.
    const uint32_t id = hdr->frameId;
    // The classes below go first, so a size written by CtlBtnLookMeasure afterwards is the one
    // that stands.
    FrameDefProc(hdr, param, out);
    if (!param || !FrameIsValid(id))
        return;
    if (hdr->msgId == FRAME_MSG_PAINT)
        CtlBtnLookPaint(*hdr, *static_cast<const FramePaintMsg*>(param));
    else if (hdr->msgId == FRAME_MSG_GET_NATIVE_SIZE && static_cast<const FrameNativeSizeMsg*>(param)->answer)
        CtlBtnLookMeasure(*hdr, *static_cast<const FrameNativeSizeMsg*>(param));
}
