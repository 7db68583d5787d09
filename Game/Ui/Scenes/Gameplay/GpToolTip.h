#pragma once
// The gameplay scene's tool-tip docks: seven fixed tool-tip panels at fixed
// places of the screen, made at the scene's creation (dock i at child code
// first + i on layer first + i, taking no mouse buttons), and the routing of
// the widgets' three dock broadcasts to them. Client context thread only.

#include "Engine/Frame/FrameCore.h"
#include "Engine/Frame/FrameMsg.h"

#include <cstdint>

namespace Ui::Gameplay {

// The edges of a dock's rectangle moved inward (y growing upward) and the
// placement flags of FrameSetMargins in what is left.
struct GpToolTipDockPlace {
    float left, bottom, right, top;
    uint32_t placement;
};
const GpToolTipDockPlace& GpToolTipDockPlacement(uint32_t dock);

class CToolTipDocks {
public:
    // Asserts the parent, once, and blocks of at least seven codes and
    // seven layers; a refused call makes nothing.
    void OnCreate(uint32_t parentFrameId, uint32_t childCodeFirst, uint32_t childCodeTerm, uint32_t layerFirst,
                  uint32_t layerTerm);
    void OnDestroy();
    // A dock past the seventh is asserted and ignored.
    void SetDockLayer(uint32_t dock, int32_t layer);
    // The scene's messages from 72 up; answers whether it took it.
    bool OnControlMsg(const FrameMsgHdr& hdr, void* param, void* out);
    void Layout(const FrameRect& rect);

    uint32_t GetDock(uint32_t dock) const;

private:
    void SendToDock(uint32_t dock, uint32_t msgId, void* param);

    uint32_t m_childCodeFirst = 0;
    uint32_t m_layerFirst = 0;
    uint32_t m_parentFrameId = 0;
};

}  // namespace Ui::Gameplay
