#pragma once
// The world map's zoom changer: a vertical control of a button at each
// end (child 0 closer, child 1 farther) and 13 ticks between them
// (children 2..14, tick i standing for zoom value i x 0.25). The buttons
// step the renderer manager's zoom by a quarter and, held past 0.2
// seconds, sweep it at 4 units a second; a tick press glides to its value;
// the ticks next to the current zoom grow. The world map frame makes it as
// the page of a dialog frame and binds it to its renderer manager.
// docs/world-map-frame.md. Client context thread only.

#include "Core/Basics/Math.h"
#include "Engine/Frame/FrameCore.h"

#include <cstdint>

namespace Ui::WorldMapManagers {
class IRendererManager;
}

// The control's art (archive file ids): the buttons' normal, hovered,
// pressed and disabled looks, and the tick (16 x 16, its middle 8 x 8
// shown).
enum : uint32_t {
    ZOOM_CHANGER_ART_IN_NORMAL = 16934069,
    ZOOM_CHANGER_ART_IN_HOVERED = 16934072,
    ZOOM_CHANGER_ART_IN_PRESSED = 16934070,
    ZOOM_CHANGER_ART_IN_DISABLED = 16934071,
    ZOOM_CHANGER_ART_OUT_NORMAL = 16934073,
    ZOOM_CHANGER_ART_OUT_HOVERED = 16934076,
    ZOOM_CHANGER_ART_OUT_PRESSED = 16934074,
    ZOOM_CHANGER_ART_OUT_DISABLED = 16934075,
    ZOOM_CHANGER_ART_TICK = 16934078,
};

enum : uint32_t {
    ZOOM_CHANGER_CHILD_IN = 0,
    ZOOM_CHANGER_CHILD_OUT = 1,
    ZOOM_CHANGER_CHILD_TICK_FIRST = 2,
    TICK_COUNT = 13,
    ZOOM_CHANGER_CHILD_TERM = ZOOM_CHANGER_CHILD_TICK_FIRST + TICK_COUNT,
    TIMER_ZOOM_HELD = 0,
};
inline constexpr float ZOOM_CHANGER_MAX_ZOOM = 3;
inline constexpr float ZOOM_CHANGER_STEP = 0.25f;
inline constexpr float ZOOM_CHANGER_SWEEP_PER_SECOND = 4;
inline constexpr float ZOOM_CHANGER_HOLD_SECONDS = 0.2f;
inline constexpr float ZOOM_CHANGER_GAP = 3;
inline constexpr float ZOOM_TICK_HOVER_SCALE = 1.75f;
inline constexpr float ZOOM_TICK_SIZE = 8;

// How large tick index draws at zoom value z (1 far from it, 1.75 on it).
float ZoomTickScale(uint32_t index, float zoom, bool hovered);
// The control's natural size for its buttons' and ticks' natural sizes.
Vec2 ZoomChangerNativeSize(Vec2 button, Vec2 tick);

namespace Ui::WorldMap {

class IZoomChanger {
public:
    virtual void BindRendererManager(WorldMapManagers::IRendererManager* rendererManager) = 0;

protected:
    ~IZoomChanger() = default;
};

class IZoomTick {
public:
    virtual void BindTick(WorldMapManagers::IRendererManager* rendererManager, uint32_t tickIndex) = 0;
    virtual float GetScale() const = 0;

protected:
    ~IZoomTick() = default;
};

}  // namespace Ui::WorldMap

void ZoomChangerProc(const FrameMsgHdr* hdr, void* param, void* out);
void ZoomTickProc(const FrameMsgHdr* hdr, void* param, void* out);
