// The game's input-method windows: classes stacked on the toolkit's
// candidate and reading windows and on their children.

#include "Game/Ui/Controls/CtlImeCand.h"

#include "Core/Common/Assert.h"
#include "Engine/Controls/CtlBtn.h"
#include "Engine/Controls/CtlImeCand.h"
#include "Engine/Controls/CtlImeReading.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Controls/CtlTextSelectable.h"
#include "Engine/Frame/FrameMsg.h"
#include "Engine/Frame/FrameText.h"
#include "Game/Ui/Controls/CtlClass.h"
#include "Game/Ui/Controls/CtlScrollBar.h"
#include "Game/Ui/Controls/CtlSelectableEntry.h"
#include "Game/Ui/Controls/CtlTextButton.h"
#include "Game/Ui/Services/Art/UiArt.h"

namespace {

constexpr uint32_t CTL_IME_CAND_NUMBER_TEXT_FLAGS = FRAME_TEXT_CENTER_X | FRAME_TEXT_SINGLE_LINE;

// A window's backdrop, at its paint.
void CtlImePaintBackdrop(const FrameMsgHdr* hdr, void* param) {
    // Callers may hand over whatever message they get, as the reading window does; anything but a
    // paint with a record draws nothing.
    if (hdr->msgId == FRAME_MSG_PAINT && param)
        UiArtDrawBackdrop(hdr->frameId, *static_cast<const FramePaintMsg*>(param));
}

// A paging button labelled once the button is made.
void CtlImePageButton(const FrameMsgHdr* hdr, void* param, void* out, const char16_t* label) {
    // The class beneath is settled first: a message CtlAnswerBaseClass takes ends here, as does a
    // null header, so hdr can be read freely below.
    if (!hdr || CtlAnswerBaseClass(hdr, param, UiTextButtonProc))
        return;
    // The label is set before FrameDefProc passes the create on; the create must still go on
    // afterwards.
    if (hdr->msgId == FRAME_MSG_CREATE)
        CtlBtnSetLabel(hdr->frameId, label);
    FrameDefProc(hdr, param, out);
}

}  // namespace

namespace Ui {

void CtlImeCandProc(const FrameMsgHdr* hdr, void* param, void* out) {
    if (!hdr || CtlAnswerBaseClass(hdr, param, ::CtlImeCandProc))
        return;
    if (hdr->msgId == CTL_IME_CAND_MSG_GET_CLASS) {
        ASSERTMSG(out, "param");
        // The record is filled by position, so the order must match its fields: the numbers are
        // prevPageGap 2, scrollGap 3, pageLabelGap 6, horizontalNumberWidth 16, verticalMinWidth
        // 60 and verticalNumberWidth 24. Two swapped floats would still compile.
        if (out)
            *static_cast<CtlImeCandClassRecord*>(out) = {CtlImeNextPageProc, CtlImePrevPageProc, CtlImeCandEntryProc,
                                                          CtlScrollBarProc, CtlImeCandNumberProc, 2, 3, 6, 16, 60, 24};
        // The query stops here even with a null out, so no class beneath gets to answer it.
        return;
    }
    // The backdrop stands for the toolkit's ground, which is all the
    // toolkit's window paints itself.
    if (hdr->msgId == FRAME_MSG_PAINT) {
        CtlImePaintBackdrop(hdr, param);
        return;
    }
    FrameDefProc(hdr, param, out);
}

void CtlImeReadingProc(const FrameMsgHdr* hdr, void* param, void* out) {
    if (!hdr || CtlAnswerBaseClass(hdr, param, ::CtlImeReadingProc))
        return;
    // The backdrop stands for the toolkit's ground.
    if (hdr->msgId == FRAME_MSG_PAINT_PART && param &&
        static_cast<const FramePaintPartMsg*>(param)->kind == CTL_IME_READING_PART_BACKGROUND)
        return;
    // Unlike the candidate window's, this paint goes on to FrameDefProc after the backdrop; only
    // the background part is held back above.
    CtlImePaintBackdrop(hdr, param);
    FrameDefProc(hdr, param, out);
}

void CtlImeNextPageProc(const FrameMsgHdr* hdr, void* param, void* out) {
    CtlImePageButton(hdr, param, out, u">");
}

void CtlImePrevPageProc(const FrameMsgHdr* hdr, void* param, void* out) {
    CtlImePageButton(hdr, param, out, u"<");
}

void CtlImeCandEntryProc(const FrameMsgHdr* hdr, void* param, void* out) {
    if (!hdr || CtlAnswerBaseClass(hdr, param, CtlSelectableEntrySkin))
        return;
    // The flag is added to the record in place, keeping those already set, and FrameDefProc then
    // hands the same record down.
    if (hdr->msgId == CTL_TEXT_SELECTABLE_MSG_DRAW_NUMBER && param)
        static_cast<FrameTextMsg*>(param)->value |= FRAME_TEXT_CENTER_X;
    FrameDefProc(hdr, param, out);
}

void CtlImeCandNumberProc(const FrameMsgHdr* hdr, void* param, void* out) {
    if (!hdr || CtlAnswerBaseClass(hdr, param, CtlTextFrameProc))
        return;
    // The flags travel as the pointer's own value, not as an address, so the receiver must not
    // dereference it.
    if (hdr->msgId == FRAME_MSG_CREATE)
        FrameSendMsg(hdr->frameId, CTL_TEXT_MSG_SET_TEXT_FLAGS,
                     reinterpret_cast<void*>(uintptr_t(CTL_IME_CAND_NUMBER_TEXT_FLAGS)), nullptr);
    FrameDefProc(hdr, param, out);
}

}  // namespace Ui
