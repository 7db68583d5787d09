#pragma once
// The party health bar: a member's health fraction as a horizontal bar, in
// green, or in dark red while the member's character is downed. It reads
// the combat tracker every frame while the member's character is known to
// the client and keeps its last fraction while it is not. Client context
// thread only.

#include "Core/Basics/Math.h"
#include "Engine/Frame/FrameCore.h"

#include <cstdint>

enum : uint32_t {
    PTY_HEALTH_ART_BACKGROUND = 156413,
    PTY_HEALTH_ART_FILL = 156414,
    PTY_HEALTH_ART_MASK = 156415,
};
inline constexpr Vec2 PTY_HEALTH_ART_SIZE = {256, 32};
inline constexpr Vec2 PTY_HEALTH_SIZE = {120, 10};
// Colours (ARGB): background and fill, normal and downed.
inline constexpr uint32_t PTY_HEALTH_BASE = 0xFF0D2501;
inline constexpr uint32_t PTY_HEALTH_FILL = 0xFF6AC951;
inline constexpr uint32_t PTY_HEALTH_BASE_DOWNED = 0xFF350101;
inline constexpr uint32_t PTY_HEALTH_FILL_DOWNED = 0xFF8C0101;

// The quad rectangle of a frame rectangle: 5 more at the left and bottom,
// 8 more at the right and top.
FrameRect PartyHealthQuadRect(const FrameRect& rect);

namespace Ui::Party {

// What tests may ask of a bar (CtlInstanceFromFrame).
class IHealthFrame {
public:
    virtual float GetFraction() const = 0;
    virtual bool IsDowned() const = 0;

protected:
    ~IHealthFrame() = default;
};

}  // namespace Ui::Party

void PartyHealthProc(const FrameMsgHdr* hdr, void* param, void* out);
