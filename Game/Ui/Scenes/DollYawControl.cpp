// The doll yaw control: drags turn the doll, the drag inertia lets it coast.

#include "Game/Ui/Scenes/DollYawControl.h"

#include "Engine/Event/EvtOs.h"
#include "Engine/Frame/FrameMouse.h"

namespace {

constexpr float DOLL_YAW_TURN = 360.0f;

}  // namespace

namespace Ui {

void CDollYawControl::OnCreate(const void*) {
    const uint32_t self = ThisFrame();
    DragInertiaInit(&m_inertia);
    FrameEnableMouse(self, DOLL_YAW_MOUSE);
    FrameSetCursor(self, DOLL_YAW_CURSOR);
}

void CDollYawControl::OnMsg(TCtlMsg<FRAME_MSG_MOUSE_DOWN>, const FrameMsgHdr&, void* param, void*) {
    EvtOsCaptureMouse(static_cast<const FrameMouseMsg*>(param)->button);
    m_flags |= FLAG_DRAGGING;
}

void CDollYawControl::OnMsg(TCtlMsg<FRAME_MSG_MOUSE_UP>, const FrameMsgHdr&, void*, void*) {
    m_flags &= ~FLAG_DRAGGING;
}

// A drag step keeps the yaw within one turn either way.
void CDollYawControl::OnMsg(TCtlMsg<FRAME_MSG_MOUSE_MOVE_CAPTURED>, const FrameMsgHdr&, void* param, void*) {
    const float dx = static_cast<const FrameMouseMsg*>(param)->x;
    m_yaw += dx * DOLL_YAW_DEGREES_PER_PIXEL;
    if (m_yaw >= DOLL_YAW_TURN)
        m_yaw -= DOLL_YAW_TURN;
    else if (m_yaw <= -DOLL_YAW_TURN)
        m_yaw += DOLL_YAW_TURN;
    DragInertiaMoveBy(&m_inertia, {dx, dx});
}

// Coasting after the release adds the fading speed without wrapping.
void CDollYawControl::OnMsg(TCtlMsg<FRAME_MSG_ADVANCE>, const FrameMsgHdr&, void* param, void*) {
    const bool moving = DragInertiaDecay(&m_inertia, static_cast<const FrameAdvanceMsg*>(param)->elapsed);
    if (moving && !IsDragging())
        m_yaw += m_inertia.movement.x * DOLL_YAW_DEGREES_PER_PIXEL;
}

}  // namespace Ui

void DollYawControlProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::CDollYawControl::FrameProc(hdr, param, out);
}
