#pragma once
// Test pieces for the agent status widgets: a frame message delivered as
// the frame system delivers it, the coded text a text control shows, and
// the text of a tool tip a widget opened.

#include "Engine/Controls/CtlInstance.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrameInt.h"
#include "Game/Ui/Controls/CtlDialog.h"
#include "Game/Ui/Controls/CtlTooltip.h"
#include "Game/Ui/Services/Error/ErrorTestUtil.h"

#include <string>

inline void AgentStatusTestDeliver(uint32_t frame, uint32_t msg, void* param, void* out = nullptr) {
    FrameDeliver(FrameIdGet(frame), msg, param, out);
}

inline void AgentStatusTestEnter(uint32_t frame) {
    AgentStatusTestDeliver(frame, FRAME_MSG_MOUSE_OVER, reinterpret_cast<void*>(1));
}

// The coded text of the text control, rendered; empty without a text.
inline std::string AgentStatusTestShown(uint32_t text) {
    TFArray<char16_t> coded;
    CtlInstanceFromFrame<ICtlText>(text)->GetCodedText(&coded);
    return coded.Count() > 1 ? ErrorTestRender(coded.Ptr()) : std::string();
}

// The text of the owner's tool tip of the child code: its content's, or
// that of the content's first text child; empty without a tool tip.
inline std::string AgentStatusTestToolTipText(uint32_t owner, uint32_t childCode) {
    const uint32_t dialog = FrameGetChild(owner, childCode);
    if (!dialog)
        return {};
    uint32_t content = 0;
    FrameSendMsg(CtlDialogGetPage(dialog), CTL_TOOLTIP_MSG_GET_CONTENT, nullptr, &content);
    if (!content)
        return {};
    const uint32_t text = FrameGetChild(content, 0);
    return AgentStatusTestShown(text ? text : content);
}
