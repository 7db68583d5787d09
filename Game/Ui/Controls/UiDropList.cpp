// The drop list's boxes: the answers to the engine's questions, the
// popup's place, the plain box's look, the fading box's highlight, and the
// entries' comparison.

#include "Game/Ui/Controls/UiDropListInt.h"

#include "Core/Collections/Array.h"
#include "Core/Common/Assert.h"
#include "Engine/Controls/CtlDropList.h"
#include "Engine/Controls/CtlFrameList.h"
#include "Engine/Controls/CtlInstance.h"
#include "Engine/Controls/CtlTextSelectable.h"
#include "Engine/Frame/FrameContent.h"
#include "Engine/Frame/FrameMsg.h"
#include "Game/Ui/Controls/CtlClass.h"
#include "Game/Ui/Services/Art/UiArt.h"

#include <algorithm>
#include <cmath>

namespace {

// The order is left, bottom, right, top. In a box 24 high the arrow spans 4 to 20 units in from
// the right edge, so a right margin of 20 ends the label where the arrow begins.
constexpr CtlDropListMargins UI_DROP_LIST_LABEL_BORDER = {2, 2, 20, 2};

// The box's flags.
enum : uint32_t {
    // Separate bits, since a box can be hovered and open at once.
    UI_DROP_LIST_HOVERED = 1,
    UI_DROP_LIST_OPEN = 2,
};

// The fading box's highlight.
constexpr float UI_DROP_LIST_FADE_TIME = 0.15f;
// A damped value only creeps towards its target, so within this distance the fade counts as
// finished and the box can stop advancing.
constexpr float UI_DROP_LIST_FADE_SNAP = 0.001f;
// The edges' alpha at full highlight, out of 255; 50 is 0x32, the alpha in
// UI_DROP_LIST_EDGES_COLOR that the plain box uses.
constexpr float UI_DROP_LIST_FADE_EDGES_ALPHA = 50;

// The clamp comes before the shift, or a larger alpha would lose its high bits: 300 would become
// 0x2C instead of 0xFF. An alpha of 50 gives 0x32FFFFFF.
uint32_t UiDropListWhiteAlpha(uint32_t alpha) {
    return (std::min(alpha, 255u) << 24) | 0x00FFFFFF;
}

// The arrow: 16 x 16, centred half the box's height from its right edge.
void UiDropListDrawArrow(uint32_t frameId, const FrameRect& box, uint32_t flags, uint32_t layer, uint32_t color) {
    // For a box from (0, 0) to (200, 30), half is 15, the centre (185, 15) and the quad runs from
    // (177, 7) to (193, 23).
    const float half = (box.y1 - box.y0) / 2;
    const Vec2 centre = {box.x1 - half, box.y0 + half};
    const FrameRect rect = {centre.x - UI_DROP_LIST_ART_ICON.x / 2, centre.y - UI_DROP_LIST_ART_ICON.y / 2,
                            centre.x + UI_DROP_LIST_ART_ICON.x / 2, centre.y + UI_DROP_LIST_ART_ICON.y / 2};
    const uint32_t art = flags & (UI_DROP_LIST_HOVERED | UI_DROP_LIST_OPEN) ? UI_DROP_LIST_ART_ARROW_LIT
                                                                             : UI_DROP_LIST_ART_ARROW;
    UiDropListDrawArt(frameId, art, UI_DROP_LIST_ART_ICON, rect, layer, color);
}

// The out pointer must point to an FFrameProc, as the cast is unchecked. A null one asserts with
// the given name and nothing is written.
void UiDropListAnswerProc(void* out, FFrameProc proc, const char* what) {
    ASSERTMSG(out, what);
    if (out)
        *static_cast<FFrameProc*>(out) = proc;
}

// The answers both boxes give alike: the list (82), the popup's place (83)
// and the popup (84); false for any other message.
bool UiDropListAnswerShared(const FrameMsgHdr& hdr, void* param, void* out) {
    switch (hdr.msgId) {
    case CTL_DROP_LIST_MSG_GET_CONTENT_PROC: UiDropListAnswerProc(out, CtlFrameListProc, "listFrameProc"); return true;
    case CTL_DROP_LIST_MSG_GET_VIEW_PROC: UiDropListAnswerProc(out, UiDropListPopupProc, "viewFrameProc"); return true;
    case CTL_DROP_LIST_MSG_GET_POPUP_RECT: {
        const auto* msg = static_cast<const CtlDropListPopupRectMsg*>(param);
        ASSERTMSG(msg && msg->popupRect, "popupRect");
        if (msg && msg->popupRect) {
            // With y up, y0 is the bottom edge. Only the test for room uses screen coordinates;
            // the answer itself stays in those of controlRect.
            const float screenBottom = FrameLocalToScreenRect(hdr.frameId, msg->controlRect).y0;
            *msg->popupRect = UiDropListPopupRect(msg->controlRect, screenBottom, msg->popupNativeSize);
        }
        // Claimed even when the parameter was unusable, so the caller does not pass the message on
        // to its class.
        return true;
    }
    default: return false;
    }
}

void UiDropListAnswerBorder(void* out) {
    ASSERTMSG(out, "selectionLabelBorder");
    if (out)
        *static_cast<CtlDropListMargins*>(out) = UI_DROP_LIST_LABEL_BORDER;
}

// ---- The plain box ----

class CUiDropList final : public TCtlInstance<CUiDropList> {
public:
    // Opening changes only the arrow's art here; the lit backdrop depends on hovering alone.
    void SetOpen(bool open) {
        m_flags = open ? m_flags | UI_DROP_LIST_OPEN : m_flags & ~uint32_t(UI_DROP_LIST_OPEN);
        FrameInvalidate(ThisFrame());
    }

    // The parameter serves as a yes or no: any non-null pointer means the mouse is over the box.
    void OnMsg(TCtlMsg<FRAME_MSG_MOUSE_OVER>, const FrameMsgHdr&, void* param, void*) {
        m_flags = param ? m_flags | UI_DROP_LIST_HOVERED : m_flags & ~uint32_t(UI_DROP_LIST_HOVERED);
        FrameInvalidate(ThisFrame());
    }

    void OnMsg(TCtlMsg<FRAME_MSG_PAINT>, const FrameMsgHdr&, void* param, void*) {
        const uint32_t self = ThisFrame();
        const FrameRect box = UiDropListPaintRect(param);
        UiDropListDrawArt(self, UI_DROP_LIST_ART_BOX, UI_DROP_LIST_ART_DOT, box, 0, UI_DROP_LIST_WHITE);
        // Shares layer 0 with the backdrop, so it has to be drawn after it to lie on top.
        if (m_flags & UI_DROP_LIST_HOVERED)
            UiDropListDrawArt(self, UI_DROP_LIST_ART_BOX_HOVERED, UI_DROP_LIST_ART_DOT, box, 0, UI_DROP_LIST_WHITE);
        UiDropListDrawEdges(self, box, 1, UI_DROP_LIST_EDGES_COLOR);
        UiDropListDrawArrow(self, box, m_flags, 2, UI_DROP_LIST_WHITE);
    }

private:
    uint32_t m_flags = 0;
};

// ---- The fading box ----

class CUiDropListFading final : public TCtlInstance<CUiDropListFading> {
public:
    // The highlight starts at rest on 0, so there is nothing to advance until SetFlag gives it a
    // target and registers the message again.
    void OnCreate(const void*) {
        // It advances only while the highlight moves.
        FrameUnregisterMsg(ThisFrame(), FRAME_MSG_ADVANCE);
    }

    // The target is 1 while either flag is set and 0 once both are clear. When the mouse leaves an
    // open box, OPEN is still set, so the early return keeps the target at 1.
    void SetFlag(uint32_t flag, bool on) {
        m_flags = on ? m_flags | flag : m_flags & ~flag;
        if (on)
            m_highlight.target = 1;
        else if (m_flags & (UI_DROP_LIST_HOVERED | UI_DROP_LIST_OPEN))
            return;
        else
            m_highlight.target = 0;
        FrameInvalidate(ThisFrame());
        FrameRegisterMsg(ThisFrame(), FRAME_MSG_ADVANCE);
    }

    void OnMsg(TCtlMsg<FRAME_MSG_MOUSE_OVER>, const FrameMsgHdr&, void* param, void*) {
        SetFlag(UI_DROP_LIST_HOVERED, param != nullptr);
    }

    void OnMsg(TCtlMsg<FRAME_MSG_ADVANCE>, const FrameMsgHdr&, void* param, void*) {
        MathSmoothDamp(&m_highlight, static_cast<const FrameAdvanceMsg*>(param)->elapsed);
        // Landing exactly on the target with no velocity left lets the next fade start from rest,
        // and unregistering ends the advancing that SetFlag began.
        if (std::fabs(m_highlight.value - m_highlight.target) < UI_DROP_LIST_FADE_SNAP) {
            m_highlight.value = m_highlight.target;
            m_highlight.velocity = 0;
            FrameUnregisterMsg(ThisFrame(), FRAME_MSG_ADVANCE);
        }
        // Also needed on the last step, so that the settled value is painted.
        FrameInvalidate(ThisFrame());
    }

    void Paint(const FrameRect& box) const {
        const uint32_t self = ThisFrame();
        const float v = m_highlight.value;
        // The box never fades out fully: a highlight of 0 gives 63 (63.75 cut down) and 1 gives
        // 255. The arrow takes the same colour.
        const uint32_t faded = UiDropListWhiteAlpha(uint32_t(255 * (0.75f * v + 0.25f)));
        UiDropListDrawArt(self, UI_DROP_LIST_ART_FADING_BOX, UI_DROP_LIST_ART_ICON, box, 0, faded);
        // Drawn at full white, so this quad comes and goes at once with the mouse while the rest
        // fades.
        if (m_flags & UI_DROP_LIST_HOVERED)
            UiDropListDrawArt(self, UI_DROP_LIST_ART_FADING_HOVERED, UI_DROP_LIST_ART_ICON, box, 1, UI_DROP_LIST_WHITE);
        // The edges start from nothing: alpha 0 at rest, 25 half way, 50 when fully lit.
        UiDropListDrawEdges(self, box, 2, UiDropListWhiteAlpha(uint32_t(UI_DROP_LIST_FADE_EDGES_ALPHA * v)));
        UiDropListDrawArrow(self, box, m_flags, 3, faded);
    }

    float Highlight() const { return m_highlight.value; }

private:
    uint32_t m_flags = 0;
    // The first value is the smoothing time; the zeros start the box unlit and still.
    MathSmoothDampState m_highlight = {UI_DROP_LIST_FADE_TIME, 0, 0, 0};
};

}  // namespace

void UiDropListDrawArt(uint32_t frameId, uint32_t fileId, Vec2 artSize, const FrameRect& rect, uint32_t layer,
                       uint32_t color) {
    FrameContentParams params;
    params.Init();
    params.SetColor(color);
    UiArtDrawQuad(frameId, fileId, UI_DROP_LIST_SHADER_PLAIN, artSize, params, rect, layer);
}

void UiDropListDrawEdges(uint32_t frameId, const FrameRect& rect, uint32_t layer, uint32_t color) {
    UiArtDrawTiledTopAndBottom(frameId, UI_DROP_LIST_ART_EDGES, UI_DROP_LIST_SHADER_EDGES, UI_DROP_LIST_ART_EDGE_STRIP,
                               rect, layer, color);
}

FrameRect UiDropListPopupRect(const FrameRect& boxRect, float boxScreenBottom, Vec2 popupSize) {
    // Only the right edge gives way: a popup 320 wide on a box from 0 to 200 ends at 320, one 150
    // wide at 200.
    const float x1 = std::max(boxRect.x1, boxRect.x0 + popupSize.x);
    // An exact fit counts as room. With a popup 100 high, a box bottom at 100 puts it below, at 99
    // above.
    if (boxScreenBottom - popupSize.y >= 0)
        return {boxRect.x0, boxRect.y0 - popupSize.y, x1, boxRect.y0};
    return {boxRect.x0, boxRect.y1, x1, boxRect.y1 + popupSize.y};
}

void UiDropListProc(const FrameMsgHdr* hdr, void* param, void* out) {
    if (!hdr || CtlAnswerBaseClass(hdr, param, CtlDropListBaseProc))
        return;
    switch (hdr->msgId) {
    // Answered here and not in UiDropListAnswerShared because the fading box names a different
    // entry.
    case CTL_DROP_LIST_MSG_GET_ENTRY_PROC: UiDropListAnswerProc(out, UiDropListBasicEntryProc, "basicEntryFrameProc");
        return;
    case CTL_DROP_LIST_MSG_GET_LABEL_MARGINS: UiDropListAnswerBorder(out); return;
    case CTL_DROP_LIST_MSG_POPUP_CHANGED:
        if (CUiDropList* box = CUiDropList::GetInstance(hdr))
            box->SetOpen(param != nullptr);
        return;
    default:
        // The shared questions are tried first; what remains, such as hovering and painting,
        // reaches the OnMsg handlers through FrameProc.
        if (UiDropListAnswerShared(*hdr, param, out))
            return;
        CUiDropList::FrameProc(hdr, param, out);
    }
}

void UiDropListFadingProc(const FrameMsgHdr* hdr, void* param, void* out) {
    // The plain box is the class beneath this one. The switch below has no case for the list, the
    // popup or its place, so those answers are left to UiDropListProc; a case here is needed only
    // where the fading box differs.
    if (!hdr || CtlAnswerBaseClass(hdr, param, UiDropListProc))
        return;
    switch (hdr->msgId) {
    case CTL_DROP_LIST_MSG_GET_ENTRY_PROC:
        UiDropListAnswerProc(out, UiDropListFilterEntryProc, "basicEntryFrameProc");
        return;
    case CTL_DROP_LIST_MSG_GET_LABEL_MARGINS: UiDropListAnswerBorder(out); return;
    case CTL_DROP_LIST_MSG_POPUP_CHANGED:
        if (CUiDropListFading* box = CUiDropListFading::GetInstance(hdr))
            box->SetFlag(UI_DROP_LIST_OPEN, param != nullptr);
        return;
    case FRAME_MSG_PAINT:
        if (const CUiDropListFading* box = CUiDropListFading::GetInstance(hdr))
            box->Paint(UiDropListPaintRect(param));
        return;
    default: CUiDropListFading::FrameProc(hdr, param, out);
    }
}

// ---- Entry comparison ----

namespace {

// Kept between comparisons, so that a sort, which compares many pairs, can reuse the two arrays.
struct UiDropListScratch {
    UiDropListScratch() {
        a.SetGrowSize(128);
        b.SetGrowSize(128);
    }
    TFArray<char16_t> a{MEM_ARENA_DEFAULT};
    TFArray<char16_t> b{MEM_ARENA_DEFAULT};
    bool inUse = false;
};

void UiDropListReadEntryText(uint32_t entry, TFArray<char16_t>* text) {
    text->SetCount(0);
    // An entry that does not answer the message leaves this empty string and is compared as such.
    text->Add(u'\0');
    FrameSendMsg(entry, UI_DROP_LIST_ENTRY_MSG_GET_TEXT, nullptr, text);
    // The comparison gets bare pointers and relies on the terminator. Testing the count first
    // keeps an emptied array from being indexed at -1.
    if (!text->Count() || (*text)[text->Count() - 1] != u'\0')
        text->Add(u'\0');
}

}  // namespace

bool CtlDropListCompareEntries(uint32_t entryA, uint32_t entryB) {
    static UiDropListScratch s_scratch;
    // Reading a text sends a message, and the entry's procedure may itself compare entries. That
    // inner call would overwrite the texts of the outer one, so it asserts and answers false.
    ASSERTMSG(!s_scratch.inUse, "!s_scratchInUse");
    if (s_scratch.inUse)
        return false;
    s_scratch.inUse = true;
    UiDropListReadEntryText(entryA, &s_scratch.a);
    UiDropListReadEntryText(entryB, &s_scratch.b);
    // Equal texts give false in both directions, so neither entry sorts after the other.
    const bool after = CtlTextSelectableCompareNumeric(s_scratch.a.Ptr(), s_scratch.b.Ptr()) > 0;
    // Cleared only after the comparison, which still reads both arrays.
    s_scratch.inUse = false;
    return after;
}
