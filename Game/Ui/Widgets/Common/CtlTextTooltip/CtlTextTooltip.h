#pragma once
// The text tool-tip: a plain text (the create parameter, a coded text) that
// opens a tool-tip of its own text while hovered. Control messages up to
// 93 go on to its text control unchanged. Client context thread only.

#include "Engine/Frame/FrameCore.h"

#include <cstdint>

enum : uint32_t {
    TEXT_TOOL_TIP_MSG_SET_TOOL_TIP = 94,    // param const char16_t*, a literal text
    TEXT_TOOL_TIP_MSG_SET_TEXT_STYLE = 95,  // param const int32_t*
    TEXT_TOOL_TIP_MSG_SET_CODED_TOOL_TIP = 97,  // param const char16_t*, a coded text
};

enum : uint32_t {
    TEXT_TOOL_TIP_CHILD_TEXT = 0,
    TEXT_TOOL_TIP_CHILD_TOOL_TIP = 1,
};

void TextToolTipProc(const FrameMsgHdr* hdr, void* param, void* out);
void TextToolTipSetToolTip(uint32_t frameId, const char16_t* text);
void TextToolTipSetTextStyle(uint32_t frameId, int32_t style);
// A coded tool-tip text; it replaces a literal one, and a literal one it.
void TextToolTipSetCodedToolTip(uint32_t frameId, const char16_t* codedText);
