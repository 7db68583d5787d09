#pragma once
// The collapsible section's two classes (CtlCollapsible.cpp): the section,
// which lays out its header and body and slides the body, and the header,
// which turns its arrow, flashes and draws the bar.

#include "Core/Basics/Math.h"
#include "Engine/Controls/CtlInstance.h"
#include "Game/Ui/Controls/CtlCollapsible.h"

#include <string>

namespace Ui {

// The header's messages and notifications.
enum : uint32_t {
    CTL_COLLAPSIBLE_HEADER_MSG_GET_EXPANDED = 72,  // out u32
    CTL_COLLAPSIBLE_HEADER_MSG_GET_CONTENT = 73,   // out u32 frame id
    CTL_COLLAPSIBLE_HEADER_MSG_GET_TITLE = 74,     // out TFArray<char16_t>*
    CTL_COLLAPSIBLE_HEADER_MSG_SET_STATE = 75,     // param const CtlCollapsibleState*
    CTL_COLLAPSIBLE_HEADER_NOTIFY_STATE = 3,
    CTL_COLLAPSIBLE_HEADER_NOTIFY_TITLE = 4,
};

// The header's create record.
struct CtlCollapsibleHeaderParam {
    const char16_t* codedText;
    float iconWidth;
    float iconHeight;
    const char16_t* iconTexture;
    FFrameProc headerContentProc;
};

class CCollapsible final : public TCtlInstance<CCollapsible> {
public:
    void OnCreate(const CtlCollapsibleParam* param);
    void OnMsg(TCtlMsg<FRAME_MSG_CHILD_NOTIFY>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_ADVANCE>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnControlMsg(const FrameMsgHdr& hdr, void* param, void* out);

    const MathSmoothDampState& GetBody() const { return m_body; }
    // Left, right, top, bottom.
    const float* GetMargins() const { return m_margins; }

private:
    uint32_t Header() const { return GetChildFrame(CTL_COLLAPSIBLE_CHILD_HEADER); }
    uint32_t Body() const { return GetChildFrame(CTL_COLLAPSIBLE_CHILD_BODY); }
    bool IsExpanded() const;
    void OnStateChanged();
    void SetState(const CtlCollapsibleState* state);
    void SetMargin(const CtlCollapsibleMargin* margin);
    // The body follows its fraction: shown while it is above 0; the
    // section's size and layout follow.
    void BodyMoved();

    MathSmoothDampState m_body{CTL_COLLAPSIBLE_SLIDE_SECONDS, 1, 1, 0};
    float m_margins[4] = {};
};

class CCollapsibleHeader final : public TCtlInstance<CCollapsibleHeader> {
public:
    void OnCreate(const CtlCollapsibleHeaderParam* param);
    void OnMsg(TCtlMsg<FRAME_MSG_PAINT>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_MOUSE_DOWN>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_MOUSE_OVER>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_MOUSE_UP>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_CHILD_NOTIFY>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_ADVANCE>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnControlMsg(const FrameMsgHdr& hdr, void* param, void* out);

    bool IsExpanded() const { return m_arrow.target == 0; }
    bool IsPressed() const { return m_pressed; }
    const MathSmoothDampState& GetArrow() const { return m_arrow; }
    const MathSmoothDampState& GetFlash() const { return m_flash; }

private:
    void SetState(const CtlCollapsibleState* state);
    // The icon's room at the left: its width and the gap, 0 without one.
    float IconRoom() const;

    MathSmoothDampState m_arrow{CTL_COLLAPSIBLE_SLIDE_SECONDS, 0, 0, 0};
    MathSmoothDampState m_flash{CTL_COLLAPSIBLE_FLASH_SECONDS, 0, 0, 0};
    bool m_pressed = false;
    std::u16string m_iconTexture;
    Vec2 m_iconSize{0, 0};
};

}  // namespace Ui
