#pragma once
// The map-cinematic circle: a 128 x 128 ring drawn over a map position,
// which animates once from 0 to 1 over its first second and then stays.
// The map-cinematic scene creates one per visited object with
// FrameCreate(scene, style, code, GmcCircleProc, &params); the scene's
// converter turns the map position into an offset inside the frame.
// Client context thread only.

#include "Core/Basics/Math.h"
#include "Engine/Controls/CtlInstance.h"
#include "Engine/Frame/FrameCore.h"

#include <cstdint>

// The ring's art (archive file ids).
enum : uint32_t {
    GMC_CIRCLE_ART_RING = 157356,
    GMC_CIRCLE_ART_RAMP = 157357,
};
inline constexpr float GMC_CIRCLE_SIZE = 128;

void GmcCircleProc(const FrameMsgHdr* hdr, void* param, void* out);

namespace Ui {

// The creating scene's map-to-frame conversion.
class IGmcPositionConverter {
public:
    virtual Vec2 MapToFrameOffset(Vec2 mapPosition) = 0;

protected:
    ~IGmcPositionConverter() = default;
};

struct GmcCircleCreateParams {
    float x, y;  // map position
    IGmcPositionConverter* converter;
};

class CGmcCircle final : public TCtlInstance<CGmcCircle> {
public:
    void OnCreate(const GmcCircleCreateParams* params);
    void OnMsg(TCtlMsg<FRAME_MSG_ADVANCE>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_PAINT>, const FrameMsgHdr& hdr, void* param, void* out);

    float GetProgress() const { return m_progress; }

private:
    Vec2 m_position{0, 0};
    IGmcPositionConverter* m_converter = nullptr;
    float m_progress = 0;
};

}  // namespace Ui

// The ring's quad for a rectangle and an offset inside it: true, with the
// quad centred on the point, when the point lies inside (half-open).
bool GmcCircleQuad(const FrameRect& rect, Vec2 offset, FrameRect* quad);
