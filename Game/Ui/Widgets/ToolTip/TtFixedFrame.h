#pragma once
// The fixed tool tip: one of the seven docked tool-tip panels of the
// gameplay scene. It shows whatever content frame a widget sends it, as its
// child 0. Widgets reach the docks through three broadcasts that the
// scene's tool-tip docks route to the dock's panel as control messages.
//
// This is the panel's least form: it shows and hides at once and draws no
// background of its own; its natural size is its content's. The panel's
// art, its fades and its placement of the content come with the item tool
// tips. Client context thread only.

#include "Engine/Controls/CtlInstance.h"
#include "Engine/Frame/FrameCore.h"

#include <cstdint>

namespace Ui::ToolTip {

inline constexpr uint32_t TOOL_TIP_DOCK_COUNT = 7;

enum : uint32_t {
    // Broadcasts of the widgets, routed by the scene's docks.
    TOOL_TIP_DOCK_MSG_HIDE = 0x10000038,   // ToolTipDockHide
    TOOL_TIP_DOCK_MSG_QUERY = 0x10000039,  // ToolTipDockQuery
    TOOL_TIP_DOCK_MSG_SHOW = 0x1000003A,   // ToolTipDockShow
    // The panel's control messages.
    TOOL_TIP_FIXED_MSG_HIDE = 72,
    TOOL_TIP_FIXED_MSG_GET_CONTENT = 73,  // param ToolTipDockQuery*
    TOOL_TIP_FIXED_MSG_SET_CONTENT = 74,  // param const ToolTipDockShow*
    TOOL_TIP_FIXED_CHILD_CONTENT = 0,
};

struct ToolTipDockHide {
    uint32_t dock;
};
// The panel writes its content's generation (0 when it shows nothing).
struct ToolTipDockQuery {
    uint32_t generation;
    uint32_t toolTipDock;
};
struct ToolTipDockShow {
    void* param;
    FFrameProc proc;
    uint32_t dock;
};

// The create parameter is the dock index (const uint32_t*, below
// TOOL_TIP_DOCK_COUNT).
class CToolTipFixedFrame final : public TCtlInstance<CToolTipFixedFrame> {
public:
    void OnCreate(const uint32_t* dock);
    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnControlMsg(const FrameMsgHdr& hdr, void* param, void* out);

    uint32_t GetStyle() const { return m_style; }
    uint32_t GetGeneration() const { return m_generation; }

private:
    void Hide();
    void SetContent(const ToolTipDockShow& show);

    uint32_t m_style = 0;  // the dock index
    uint32_t m_generation = 0;
};

}  // namespace Ui::ToolTip

void ToolTipFixedFrameProc(const FrameMsgHdr* hdr, void* param, void* out);
