#pragma once
// The world trimming: one frame per edge of the world view, a narrow strip
// that draws a decorative border reaching into the view. The gameplay
// scene's world-trimming part makes four of them (style 0x10) and tells
// each its edge by control message 72; until then a frame has no size and
// draws nothing. It takes no mouse buttons and no owner. Client context
// thread only.

#include "Core/Basics/Math.h"
#include "Engine/Controls/CtlInstance.h"
#include "Game/Ui/Widgets/GamePanel/GpnTrimmingStrip.h"

#include <cstdint>

enum : uint32_t {
    // param const uint32_t*: the anchor edge (GAME_PANEL_EDGE_*).
    GAME_PANEL_WORLD_TRIMMING_MSG_SET_EDGE = 72,
    // The edge of a frame that was not told one yet.
    GAME_PANEL_WORLD_TRIMMING_ANCHOR_EDGES = 4,
    // The border art (archive file id), 1024 x 64.
    GAME_PANEL_WORLD_TRIMMING_ART = 161705,
};

inline constexpr float GAME_PANEL_WORLD_TRIMMING_THICKNESS = 30;
inline constexpr Vec2 GAME_PANEL_WORLD_TRIMMING_ART_SIZE = {1024, 64};

// The natural size on the edge within the offered maxima: the bottom and
// top strips are the offered width long and 30 thick, the side strips 30
// wide and the offered height long; no edge: (0, 0).
Vec2 GpnWorldTrimmingNativeSize(uint32_t edge, Vec2 offered);

// The border quad of a frame of the size on the edge (not past 3), whose
// art repeats every 1024 units from the phase: the 64-unit art stands on
// the frame's outer side and reaches 34 units past its inner side.
GpnTrimmingQuad GpnWorldTrimmingQuad(uint32_t edge, Vec2 size, float phase);

namespace Ui::GamePanel {

class CWorldTrimming final : public TCtlInstance<CWorldTrimming> {
public:
    void OnCreate(const void*);
    void OnMsg(TCtlMsg<FRAME_MSG_PAINT>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnControlMsg(const FrameMsgHdr& hdr, void* param, void* out);

    uint32_t GetAnchorEdge() const { return m_anchorEdge; }
    float GetPhase() const { return m_phase; }

private:
    void SetAnchorEdge(uint32_t anchorEdge);

    uint32_t m_anchorEdge = GAME_PANEL_WORLD_TRIMMING_ANCHOR_EDGES;
    float m_phase = 0;  // in [0, 1), so that the four strips do not line up
};

}  // namespace Ui::GamePanel

void GpnWorldTrimmingProc(const FrameMsgHdr* hdr, void* param, void* out);
