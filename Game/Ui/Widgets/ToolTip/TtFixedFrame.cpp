#include "Game/Ui/Widgets/ToolTip/TtFixedFrame.h"

#include "Core/Common/Assert.h"
#include "Engine/Frame/FrameMouse.h"

namespace {

constexpr uint32_t TOOL_TIP_FIXED_CONTENT_STYLE = 0x10;

}  // namespace

namespace Ui::ToolTip {

void CToolTipFixedFrame::OnCreate(const uint32_t* dock) {
    ASSERTMSG(dock, "msg.createParam != NULL");
    m_style = dock && *dock < TOOL_TIP_DOCK_COUNT ? *dock : 0;
    FrameShow(ThisFrame(), false);
}

void CToolTipFixedFrame::OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void*, void*) {
    if (const uint32_t content = GetChildFrame(TOOL_TIP_FIXED_CHILD_CONTENT))
        FrameSetPosAndSize(content, {0, 0}, FrameGetSize(ThisFrame()));
}

void CToolTipFixedFrame::OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr& hdr, void* param, void*) {
    TCtlInstanceMeasureFromContent(hdr, param);
}

void CToolTipFixedFrame::OnControlMsg(const FrameMsgHdr& hdr, void* param, void*) {
    switch (hdr.msgId) {
    case TOOL_TIP_FIXED_MSG_HIDE:
        Hide();
        return;
    case TOOL_TIP_FIXED_MSG_GET_CONTENT:
        ASSERTMSG(param, "data != NULL");
        if (param)
            static_cast<ToolTipDockQuery*>(param)->generation =
                GetChildFrame(TOOL_TIP_FIXED_CHILD_CONTENT) ? m_generation : 0;
        return;
    case TOOL_TIP_FIXED_MSG_SET_CONTENT:
        ASSERTMSG(param, "data != NULL");
        if (param)
            SetContent(*static_cast<const ToolTipDockShow*>(param));
        return;
    default:
        ASSERT_SWITCH_DEFAULT(hdr.msgId);
        return;
    }
}

void CToolTipFixedFrame::Hide() {
    FrameShow(ThisFrame(), false);
    if (const uint32_t content = GetChildFrame(TOOL_TIP_FIXED_CHILD_CONTENT))
        FrameDestroy(content);
}

void CToolTipFixedFrame::SetContent(const ToolTipDockShow& show) {
    FrameShow(ThisFrame(), true);
    if (const uint32_t old = GetChildFrame(TOOL_TIP_FIXED_CHILD_CONTENT))
        FrameDestroy(old);
    if (show.proc) {
        const uint32_t content =
            FrameCreate(ThisFrame(), TOOL_TIP_FIXED_CONTENT_STYLE, TOOL_TIP_FIXED_CHILD_CONTENT, show.proc, show.param);
        if (content)
            FrameEnableMouse(content, 0);
    }
    m_generation = m_generation == UINT32_MAX ? 1 : m_generation + 1;
    FrameInvalidateNativeSize(ThisFrame());
}

}  // namespace Ui::ToolTip

void ToolTipFixedFrameProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::ToolTip::CToolTipFixedFrame::FrameProc(hdr, param, out);
}
