#pragma once
// The doll yaw control: a frame over the character select and creation
// scenes' 3D view that turns the character doll when the player drags it
// sideways, and lets the doll coast on after the release. While a button
// is held the event layer captures the mouse (the cursor hides and the
// movement arrives as relative movement). The scenes create it with
// FrameCreate(scene, style, code, DollYawControlProc, notify target) and
// read the yaw through Ui::IDollYawControl. Client context thread only.

#include "Engine/Controls/CtlInstance.h"
#include "Engine/Frame/FrameCore.h"
#include "Game/Ui/Services/DragInertia/DragInertia.h"

#include <cstdint>

// Degrees the doll turns per pixel of movement.
inline constexpr float DOLL_YAW_DEGREES_PER_PIXEL = 0.25f;
// The buttons and cursor the control hears, and the cursor it shows.
inline constexpr uint32_t DOLL_YAW_MOUSE = 21;
inline constexpr uint32_t DOLL_YAW_CURSOR = 2;

void DollYawControlProc(const FrameMsgHdr* hdr, void* param, void* out);

namespace Ui {

class IDollYawControl {
public:
    virtual void ResetYaw() = 0;
    // Degrees; a drag keeps it within one turn either way, coasting does not.
    virtual float GetYaw() = 0;

protected:
    ~IDollYawControl() = default;
};

class CDollYawControl final : public TFrame<CDollYawControl, IDollYawControl> {
public:
    void OnCreate(const void* record);
    void OnMsg(TCtlMsg<FRAME_MSG_MOUSE_DOWN>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_MOUSE_UP>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_MOUSE_MOVE_CAPTURED>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_ADVANCE>, const FrameMsgHdr& hdr, void* param, void* out);

    void ResetYaw() override { m_yaw = 0; }
    float GetYaw() override { return m_yaw; }

    bool IsDragging() const { return m_flags & FLAG_DRAGGING; }
    const DragInertia& GetInertia() const { return m_inertia; }

private:
    static constexpr uint32_t FLAG_DRAGGING = 1;

    float m_yaw = 0;
    DragInertia m_inertia{};
    uint32_t m_flags = 0;
};

}  // namespace Ui
