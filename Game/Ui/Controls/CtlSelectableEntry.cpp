// The selectable entry: a look without an object on the toolkit's
// selectable row, answering its text, number and background hooks.

#include "Game/Ui/Controls/CtlSelectableEntry.h"

#include "Core/Basics/Str.h"
#include "Engine/Controls/CtlSend.h"
#include "Engine/Controls/CtlTextSelectable.h"
#include "Engine/Frame/FrameMsg.h"
#include "Engine/Frame/FrameText.h"
#include "Game/Ui/Controls/CtlClass.h"
#include "Game/Ui/Services/Art/UiArt.h"

namespace {

// Gives the toolkit's selectable row the game's look without keeping any state of its own.
// CtlSelectableEntrySkin receives each message, lets CtlTextSelectableFrameProc answer first, and
// then handles the row's drawing hooks. Text and numbers share one drawing routine, and the
// background becomes a highlight. Colour and highlight are worked out from the frame at the moment
// of drawing.
constexpr uint32_t CTL_SELECTABLE_ENTRY_TEXT_LAYER = 6;
// Every line of an entry is one line, centred up and down.
constexpr uint32_t CTL_SELECTABLE_ENTRY_TEXT_FLAGS = FRAME_TEXT_CENTER_Y | FRAME_TEXT_SINGLE_LINE;

void CtlSelectableEntryDrawText(uint32_t entryId, const FrameTextMsg& msg) {
    if (!msg.text)
        return;
    // The flags that arrive in msg.value are kept, and the entry's own are added to them.
    FrameSetText(entryId, msg.text, StrLen(msg.text), {msg.x0, msg.y0, msg.x1, msg.y1},
                 msg.value | CTL_SELECTABLE_ENTRY_TEXT_FLAGS, FRAME_TEXT_STYLE_DEFAULT, 0,
                 CtlSelectableEntryColor(entryId), nullptr, CTL_SELECTABLE_ENTRY_TEXT_LAYER);
}

void CtlSelectableEntryDrawHighlight(uint32_t entryId, const FramePaintMsg& paint) {
    const CtlSelectableEntryHighlight highlight = CtlSelectableEntryHighlightOf(entryId);
    UiArtDrawHighlight(entryId, {paint.x0, paint.y0, paint.x1, paint.y1}, CTL_SELECTABLE_ENTRY_HIGHLIGHT_LAYER,
                       highlight.selected, highlight.hovered);
}

}  // namespace

uint32_t CtlSelectableEntryColor(uint32_t entryId) {
    // Disabled is tested first, so an entry that is both selected and disabled still gets the
    // grey.
    if (!FrameIsEnabled(entryId))
        return CTL_SELECTABLE_ENTRY_COLOR_DISABLED;
    return CtlGetMsg76Word(entryId) ? CTL_SELECTABLE_ENTRY_COLOR_SELECTED : CTL_SELECTABLE_ENTRY_COLOR;
}

CtlSelectableEntryHighlight CtlSelectableEntryHighlightOf(uint32_t entryId) {
    if (!FrameIsEnabled(entryId))
        return {false, false};
    const bool selected = CtlGetMsg76Word(entryId) != 0;
    // Being under the mouse is not enough: the word from CtlGetMsg75Word must be non-zero too, so
    // a row that is not selectable shows no hover.
    const bool hovered = CtlGetMsg75Word(entryId) != 0 && FrameIsMouseOver(entryId);
    return {selected, hovered};
}

void CtlSelectableEntrySkin(const FrameMsgHdr* hdr, void* param, void* out) {
    // Once CtlAnswerBaseClass returns true the message is finished with, and neither the hooks
    // below nor FrameDefProc see it.
    if (!hdr || CtlAnswerBaseClass(hdr, param, CtlTextSelectableFrameProc))
        return;
    switch (hdr->msgId) {
    case CTL_TEXT_SELECTABLE_MSG_DRAW_TEXT:
    case CTL_TEXT_SELECTABLE_MSG_DRAW_NUMBER:
        // A hook without a parameter draws nothing but still counts as handled.
        if (param)
            CtlSelectableEntryDrawText(hdr->frameId, *static_cast<const FrameTextMsg*>(param));
        return;
    case CTL_TEXT_SELECTABLE_MSG_DRAW_BACKGROUND:
        if (param)
            CtlSelectableEntryDrawHighlight(hdr->frameId, *static_cast<const FramePaintMsg*>(param));
        return;
    default: break;
    }
    FrameDefProc(hdr, param, out);
}
