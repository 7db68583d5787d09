#pragma once
// Tool-tip windows: a dialog frame in the popup look (style
// FRAME_STYLE_TOOLTIP, placed by the frame system beside the cursor) that
// hosts any content frame, usually a text, and becomes visible on the frame
// after the one in which it was made. Client context thread only.

#include "Engine/Frame/FrameCore.h"

#include <cstdint>

// What a tool-tip shows: the content frame's style, class and create
// parameter.
struct CtlTooltipContent {
    uint32_t style;
    FFrameProc proc;
    void* param;
};

// The host's create record, in this order.
struct CtlTooltipHostParam {
    FFrameProc proc;
    void* param;
    uint32_t style;
};

// The titled content's create record: two coded texts.
struct CtlTooltipTitledParam {
    const char16_t* title;
    const char16_t* body;
};

// The host's style without a dialog frame: it fades itself.
inline constexpr uint32_t CTL_TOOLTIP_HOST_STYLE_NO_FRAME = 0x100;
// The host's message: out u32, the content frame.
inline constexpr uint32_t CTL_TOOLTIP_MSG_GET_CONTENT = 72;

// The dialog frame's id.
uint32_t CtlDialogCreateToolTip(uint32_t parentId, uint32_t childCode, const CtlTooltipContent& content);
// The host itself under the parent, without a dialog frame; its id.
uint32_t CtlDialogCreateToolTipNoFrame(uint32_t parentId, uint32_t childCode, const CtlTooltipContent& content);
// A tool-tip of a title over a body text (coded texts).
uint32_t CtlTooltipCreateTitled(uint32_t parentId, uint32_t childCode, const char16_t* title, const char16_t* body,
                                uint32_t style);
// A text tool-tip of a coded text.
uint32_t CtlDialogCreateToolTipCoded(uint32_t parentId, uint32_t childCode, const char16_t* codedText);
// A text tool-tip of a literal text.
uint32_t CtlDialogCreateToolTipText(uint32_t parentId, uint32_t childCode, const char16_t* literal);

void CtlTooltipHostProc(const FrameMsgHdr* hdr, void* param, void* out);
void CtlTooltipTitledProc(const FrameMsgHdr* hdr, void* param, void* out);
