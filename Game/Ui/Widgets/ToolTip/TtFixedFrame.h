#pragma once
// The fixed tool tip: one of the seven docked tool-tip panels of the
// gameplay scene. It shows whatever content frame a widget sends it, as its
// child 0. Widgets reach the docks through three broadcasts that the
// scene's tool-tip docks route to the dock's panel as control messages.
//
// Each dock draws its own panel art (its background style is the dock
// index) and places the content within the art's content rectangle. A new
// content fades the panel in at once; a hide waits half a second, so that
// a show soon after keeps the panel, then fades it out and destroys the
// content. Client context thread only.

#include "Engine/Controls/CtlInstance.h"
#include "Engine/Frame/FrameCore.h"
#include "Game/Ui/Services/WipeTransition/WipeTransition.h"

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

// The panel's states.
enum : uint32_t {
    TOOL_TIP_FIXED_FADING_IN = 0,
    TOOL_TIP_FIXED_SHOWN = 1,
    TOOL_TIP_FIXED_FADING_OUT = 2,
    TOOL_TIP_FIXED_HIDDEN = 3,
    TOOL_TIP_FIXED_HIDE_PENDING = 4,
};

inline constexpr float TOOL_TIP_FIXED_HIDE_DELAY = 0.5f;
inline constexpr float TOOL_TIP_FIXED_WIPE_IN_SECONDS = 0.1f;
inline constexpr float TOOL_TIP_FIXED_WIPE_OUT_SECONDS = 0.4f;

// One background style: the panel's natural size, its art and the
// rectangles (left, bottom, right, top, in art pixels) of the drawn part
// and of the content within it.
struct ToolTipFixedStyle {
    Vec2 nativeSize;
    Vec2 artSize;
    FrameRect textureRect;
    FrameRect contentRect;
    uint32_t contentPlacement;  // FrameSetMargins flags
    uint32_t textureFile;
    uint32_t maskFile;
};

const ToolTipFixedStyle& ToolTipFixedGetStyle(uint32_t style);
// The rectangle the content is placed in, within the panel's rectangle.
FrameRect ToolTipFixedContentArea(const ToolTipFixedStyle& style, const FrameRect& panel);
// The panel's opacity in the state with the wipe's tweens.
float ToolTipFixedOpacity(uint32_t state, const WipeTransition& wipe);

// The create parameter is the dock index (const uint32_t*, below
// TOOL_TIP_DOCK_COUNT).
class CToolTipFixedFrame final : public TCtlInstance<CToolTipFixedFrame>, public Ui::IWipeTransitionNotify {
public:
    CToolTipFixedFrame() = default;
    ~CToolTipFixedFrame();
    CToolTipFixedFrame(const CToolTipFixedFrame&) = delete;
    CToolTipFixedFrame& operator=(const CToolTipFixedFrame&) = delete;

    void OnCreate(const uint32_t* dock);
    void OnMsg(TCtlMsg<FRAME_MSG_PAINT>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_ADVANCE>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnControlMsg(const FrameMsgHdr& hdr, void* param, void* out);

    void OnWipeStateChanged(uint32_t previousState) override;
    void OnWipeTweenChanged(float previousWipeInTween, float previousWipeOutTween) override;

    uint32_t GetStyle() const { return m_style; }
    uint32_t GetGeneration() const { return m_generation; }
    uint32_t GetState() const { return m_state; }

private:
    void Hide();
    void SetContent(const ToolTipDockShow& show);
    void Advance(float seconds);

    uint32_t m_style = 0;  // the dock index
    uint32_t m_generation = 0;
    uint32_t m_state = TOOL_TIP_FIXED_HIDDEN;
    float m_hideTimer = 0;
    WipeTransition m_wipe{};
};

}  // namespace Ui::ToolTip

void ToolTipFixedFrameProc(const FrameMsgHdr* hdr, void* param, void* out);
