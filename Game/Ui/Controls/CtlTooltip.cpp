// Tool-tip windows: the host of the content, the titled content, and the
// creation functions.

#include "Game/Ui/Controls/CtlTooltip.h"

#include "Core/Common/Assert.h"
#include "Engine/Controls/CtlInstance.h"
#include "Engine/Controls/CtlSend.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrameContent.h"
#include "Engine/Text/Text.h"
#include "Engine/Text/TextWords.h"
#include "Game/Ui/Controls/CtlDialog.h"

#include <algorithm>

namespace {

// Builds a tool-tip from a host frame that wraps one content frame, measures it, centres it and
// makes it visible through a timer. The creation functions fill a record on the stack and pass its
// address down through frame creation, so the record has to be read before the call returns. Text
// tips go from literal to coded text to the general function, while a titled tip is the same host
// around a content of two texts. Creating or styling a frame can run other classes' code, which is
// why ids are checked again before they are used or returned.
enum : uint32_t {
    CTL_TOOLTIP_DIALOG_STYLE = FRAME_STYLE_TOOLTIP,
    CTL_TOOLTIP_CONTENT_CHILD = 0,
    CTL_TOOLTIP_FADE_TIMER = 0,
    CTL_TOOLTIP_TEXT_STYLE = 22,
    CTL_TOOLTIP_TITLE_STYLE = 21,
    CTL_TOOLTIP_TITLED_CHILD_STYLE = 0x30,
    CTL_TOOLTIP_TITLED_PLACE = 276,  // top left, taking the height
    CTL_TOOLTIP_TITLED_INSET_EDGE = 16,
    CTL_TOOLTIP_TEXT_ID = 46378,  // the literal text as its parameter
};

constexpr float CTL_TOOLTIP_MAX_WIDTH = 350;
constexpr float CTL_TOOLTIP_TITLED_GAP = 10;

// Holds no fields: the content is looked up by its child code at each message, so a content that
// has gone away reads as 0 and is skipped.
class CCtlTooltipHost final : public TCtlInstance<CCtlTooltipHost> {
public:
    void OnCreate(const CtlTooltipHostParam* param) {
        ASSERTMSG(param, "msg.createParam");
        const uint32_t self = ThisFrame();
        // FRAME_STYLE_NATIVE_TO_PARENT is added to whatever style the caller chose for the
        // content.
        if (param)
            FrameCreate(self, param->style | FRAME_STYLE_NATIVE_TO_PARENT, CTL_TOOLTIP_CONTENT_CHILD, param->proc,
                        param->param);
        // Creating the content runs its class's code, which may have destroyed this host, so
        // nothing below may touch the frame unchecked.
        if (!FrameIsValid(self))
            return;
        // Opacity goes to 0 before the timer is set, so the tip stays unseen until the timer
        // message fades it in.
        FrameSetOpacity(FadeTarget(), 0);
        FrameSetTimer(self, CTL_TOOLTIP_FADE_TIMER, 0);
    }

    // Shown on the frame after its layout.
    void OnMsg(TCtlMsg<FRAME_MSG_TIMER>, const FrameMsgHdr&, void* param, void*) {
        if (static_cast<const FrameTimerMsg*>(param)->timerId == CTL_TOOLTIP_FADE_TIMER)
            FrameFade(FadeTarget(), 0, 0, 1, 0);
    }

    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
        const uint32_t content = Content();
        if (!content)
            return;
        const auto* msg = static_cast<const FrameSizedMsg*>(param);
        FrameRect margins = {msg->x0, msg->y0, msg->x1, msg->y1};
        FrameSetMargins(content, FRAME_MARGINS_PLACE_CENTER, &margins, nullptr);
    }

    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
        auto* msg = static_cast<FrameNativeSizeMsg*>(param);
        const uint32_t content = Content();
        // The limit is the fixed 350, not the maxWidth in the message: a text that would run 500
        // wide on one line wraps and grows taller, while a short one keeps its own width. A host
        // without content answers 0 by 0.
        const Vec2 size = content ? FrameGetNativeSizeFit(content, {CTL_TOOLTIP_MAX_WIDTH, 0}) : Vec2{0, 0};
        msg->answer[0] = size.x;
        msg->answer[1] = size.y;
    }

    void OnControlMsg(const FrameMsgHdr& hdr, void*, void* out) {
        if (hdr.msgId == CTL_TOOLTIP_MSG_GET_CONTENT && out)
            *static_cast<uint32_t*>(out) = Content();
    }

private:
    uint32_t Content() const { return FrameGetChild(ThisFrame(), CTL_TOOLTIP_CONTENT_CHILD); }
    uint32_t FadeTarget() const {
        const uint32_t self = ThisFrame();
        // With a dialog around it, the host's parent is the window that must fade, border
        // included. A host created without this style under some other frame would fade that frame
        // instead.
        return FrameTestStyles(self, CTL_TOOLTIP_HOST_STYLE_NO_FRAME) ? self : FrameGetParent(self);
    }
};

// The two texts are known by child code, 0 for the title and 1 for the body. Creation, layout and
// measuring all rely on that order.
class CCtlTooltipTitled final : public TCtlInstance<CCtlTooltipTitled> {
public:
    void OnCreate(const CtlTooltipTitledParam* param) {
        ASSERTMSG(param, "msg.createParam");
        if (!param)
            return;
        const uint32_t self = ThisFrame();
        const struct {
            const char16_t* text;
            int32_t style;
        } parts[] = {{param->title, CTL_TOOLTIP_TITLE_STYLE}, {param->body, CTL_TOOLTIP_TEXT_STYLE}};
        for (uint32_t code = 0; code < 2; ++code) {
            CtlTextRecord record{parts[code].text};
            const uint32_t text = FrameCreate(self, CTL_TOOLTIP_TITLED_CHILD_STYLE, code, CtlTextFrameProc, &record);
            // As in the host, creating a text may end this frame; the body is then not created and
            // no style is set.
            if (!FrameIsValid(self))
                return;
            CtlTextSetStyle(text, parts[code].style);
        }
    }

    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
        const uint32_t self = ThisFrame();
        const auto* msg = static_cast<const FrameSizedMsg*>(param);
        FrameRect margins = {msg->x0, msg->y0, msg->x1, msg->y1};
        if (const uint32_t title = FrameGetChild(self, 0))
            FrameSetMargins(title, CTL_TOOLTIP_TITLED_PLACE, &margins, nullptr);
        // The order matters here. Placing the title takes its height off the margins, this takes
        // off the gap, and the body gets what is left. With y growing upwards, a title 20 high in
        // a frame from 0 to 100 puts the body's top at 100 - 20 - 10 = 70.
        FrameMarginsInset(CTL_TOOLTIP_TITLED_INSET_EDGE, &margins, CTL_TOOLTIP_TITLED_GAP);
        if (const uint32_t body = FrameGetChild(self, 1))
            FrameSetMargins(body, CTL_TOOLTIP_TITLED_PLACE, &margins, nullptr);
    }

    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
        auto* msg = static_cast<FrameNativeSizeMsg*>(param);
        const uint32_t self = ThisFrame();
        Vec2 parts[2] = {};
        for (uint32_t code = 0; code < 2; ++code) {
            // A text that is missing keeps the zero size set above.
            if (const uint32_t text = FrameGetChild(self, code))
                parts[code] = FrameGetNativeSizeFit(text, {msg->maxWidth, 0});
        }
        msg->answer[0] = std::max(parts[0].x, parts[1].x);
        // Must use the same gap as the layout, or the body would not fit. Texts of 120 x 18 and
        // 200 x 40 give 200 x 68. The gap is counted even when a text is missing.
        msg->answer[1] = parts[0].y + CTL_TOOLTIP_TITLED_GAP + parts[1].y;
    }
};

// A text content takes the tool-tips' text style.
void CtlTooltipStyleText(uint32_t hostId, const CtlTooltipContent& content) {
    // Only a content of exactly the toolkit's text class is restyled, since the style message
    // means nothing certain to another class; the titled content styles its own texts. An invalid
    // host is accepted and ignored, so callers need not test for it.
    if (content.proc != CtlTextFrameProc || !FrameIsValid(hostId))
        return;
    uint32_t text = 0;
    FrameSendMsg(hostId, CTL_TOOLTIP_MSG_GET_CONTENT, nullptr, &text);
    if (text)
        CtlTextSetStyle(text, CTL_TOOLTIP_TEXT_STYLE);
}

}  // namespace

void CtlTooltipHostProc(const FrameMsgHdr* hdr, void* param, void* out) {
    TCtlInstance<CCtlTooltipHost>::FrameProc(hdr, param, out);
}

void CtlTooltipTitledProc(const FrameMsgHdr* hdr, void* param, void* out) {
    TCtlInstance<CCtlTooltipTitled>::FrameProc(hdr, param, out);
}

uint32_t CtlDialogCreateToolTip(uint32_t parentId, uint32_t childCode, const CtlTooltipContent& content) {
    CtlTooltipHostParam host{content.proc, content.param, content.style};
    const uint32_t dialog = CtlDialogCreate(parentId, CTL_TOOLTIP_DIALOG_STYLE, childCode, 0, CtlTooltipHostProc, &host);
    if (!dialog)
        return 0;
    // The dialog's page is the host, which is asked for its content by message.
    CtlTooltipStyleText(CtlDialogGetPage(dialog), content);
    CtlDialogSetPopupLook(dialog);
    // Styling and the popup look may run frame code, so the dialog is checked once more; 0 tells
    // the caller there is no tip.
    return FrameIsValid(dialog) ? dialog : 0;
}

uint32_t CtlDialogCreateToolTipNoFrame(uint32_t parentId, uint32_t childCode, const CtlTooltipContent& content) {
    CtlTooltipHostParam host{content.proc, content.param, content.style};
    // The host carries the tool-tip style itself here, as no dialog does it, and the no-frame
    // style makes it its own fade target.
    const uint32_t hostId = FrameCreate(parentId, CTL_TOOLTIP_HOST_STYLE_NO_FRAME | FRAME_STYLE_TOOLTIP, childCode,
                                        CtlTooltipHostProc, &host);
    CtlTooltipStyleText(hostId, content);
    return FrameIsValid(hostId) ? hostId : 0;
}

uint32_t CtlTooltipCreateTitled(uint32_t parentId, uint32_t childCode, const char16_t* title, const char16_t* body,
                                uint32_t style) {
    CtlTooltipTitledParam param{title, body};
    // The style given by the caller goes to the titled content frame, not to the dialog or the two
    // texts.
    return CtlDialogCreateToolTip(parentId, childCode, {style, CtlTooltipTitledProc, &param});
}

uint32_t CtlDialogCreateToolTipCoded(uint32_t parentId, uint32_t childCode, const char16_t* codedText) {
    CtlTextRecord record{codedText};
    return CtlDialogCreateToolTip(parentId, childCode, {0, CtlTextFrameProc, &record});
}

uint32_t CtlDialogCreateToolTipText(uint32_t parentId, uint32_t childCode, const char16_t* literal) {
    // The text class takes coded text, so the literal is first wrapped as a parameter of a coded
    // one and then follows the same path.
    return CtlDialogCreateToolTipCoded(parentId, childCode,
                                       TextFormat(CTL_TOOLTIP_TEXT_ID, TEXT_PARAM_LITERAL1, literal, 0));
}
