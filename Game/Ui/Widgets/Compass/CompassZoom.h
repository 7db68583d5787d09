#pragma once
// The compass's zoom control: a zoom-in and a zoom-out button and a tick
// for each zoom level, standing on the compass's rim at its lower right.
// The compass makes it (COMPASS_CHILD_ZOOM_CONTROL, style 0x90, its
// ICompassZoomControlNotify as create parameter) with its top-left corner
// on the compass's centre. A button press steps the level, a tick press
// picks its level; each change goes to the compass. Client context thread
// only.

#include "Core/Basics/Math.h"
#include "Engine/Frame/FrameCore.h"

#include <cstdint>

// The control's children, by code: the buttons, then the ticks of levels
// 3, 2, 1 and 0.
enum : uint32_t {
    COMPASS_ZOOM_CHILD_IN = 0,
    COMPASS_ZOOM_CHILD_OUT = 1,
    COMPASS_ZOOM_CHILD_TICK_FIRST = 2,
    COMPASS_ZOOM_CHILD_TERM = 6,
};
inline constexpr float COMPASS_ZOOM_CONTROL_SIZE = 200;
inline constexpr float COMPASS_ZOOM_BUTTON_SIZE = 32;
inline constexpr float COMPASS_ZOOM_TICK_SIZE = 16;
// The ticks' opacity, and while the mouse is over one.
inline constexpr float COMPASS_ZOOM_TICK_OPACITY = 0.6f;

namespace Ui::Compass {

class ICompassZoomControlNotify {
public:
    virtual void OnZoomLevelChosen(uint32_t level) = 0;

protected:
    ~ICompassZoomControlNotify() = default;
};

class ICompassZoomControl {
public:
    using Notify = ICompassZoomControlNotify;
    // Clamped to 0..3; the buttons and ticks show the level. The compass is
    // not told.
    virtual void SetCompassZoomLevel(uint32_t level) = 0;
    virtual uint32_t GetCompassZoomLevel() const = 0;

protected:
    ~ICompassZoomControl() = default;
};

class ICompassZoomButtonNotify {
public:
    virtual void OnZoomButtonPressed(int32_t step) = 0;

protected:
    ~ICompassZoomButtonNotify() = default;
};

class ICompassZoomButton {
public:
    using Notify = ICompassZoomButtonNotify;
    virtual void SetButtonEnabled(bool enabled) = 0;
    // -1 zooms in (the zoom-in art), +1 out.
    virtual void SetButtonStep(int32_t step) = 0;
    virtual bool IsButtonEnabled() const = 0;

protected:
    ~ICompassZoomButton() = default;
};

class ICompassZoomTickNotify {
public:
    virtual void OnZoomTickPressed(uint32_t level) = 0;

protected:
    ~ICompassZoomTickNotify() = default;
};

class ICompassZoomTick {
public:
    using Notify = ICompassZoomTickNotify;
    virtual void SetTickSelected(bool selected) = 0;
    virtual void SetTickLevel(uint32_t level) = 0;
    virtual uint32_t GetTickLevel() const = 0;

protected:
    ~ICompassZoomTick() = default;
};

}  // namespace Ui::Compass

// The place of a child on the rim (radians, as CompassRimPoint takes them).
float CompassZoomChildAngle(uint32_t childCode);
// The art of a zoom button: the first of disabled, pressed, hover, normal
// that holds.
uint32_t CompassZoomButtonArt(int32_t step, bool enabled, bool pressed, bool hovered);
// Whether a point of a frame lies inside the circle of radius r (at the
// natural side) about its centre; the radius scales with the frame.
bool CompassHitsCircle(float x, float y, float width, float height, float r, float naturalSide);

void CompassZoomControlProc(const FrameMsgHdr* hdr, void* param, void* out);
void CompassZoomButtonProc(const FrameMsgHdr* hdr, void* param, void* out);
void CompassZoomTickProc(const FrameMsgHdr* hdr, void* param, void* out);
