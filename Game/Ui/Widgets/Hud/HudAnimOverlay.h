#pragma once
// The HUD's animated overlay (HUD child 14): four scrolling texture layers
// behind the HUD's centre that sweep once when the controlled character's
// movement state changes to 1 or to 2. It follows the character that was
// controlled when it was made, until that character goes away. Client
// context thread only.

#include "Core/Basics/Math.h"
#include "Engine/Frame/FrameCore.h"

#include <cstdint>

enum : uint32_t {
    // A pattern and its sweep ramp for records 0 and 1, another pair for
    // records 2 and 3; each 1024 x 256.
    HUD_ART_OVERLAY_PATTERN_FIRST = 0x7607,
    HUD_ART_OVERLAY_RAMP_FIRST = 0x7608,
    HUD_ART_OVERLAY_PATTERN_SECOND = 0x7609,
    HUD_ART_OVERLAY_RAMP_SECOND = 0x760A,
    HUD_OVERLAY_RECORDS = 4,
};
inline constexpr float HUD_OVERLAY_WIDTH = 1024;
inline constexpr float HUD_OVERLAY_HEIGHT = 256;

namespace Ui::Hud {

class IHudAnimOverlayFrame {
public:
    // The smoothed value of a record (0..3); 0 past the table.
    virtual float GetRecordValue(uint32_t record) const = 0;

protected:
    ~IHudAnimOverlayFrame() = default;
};

}  // namespace Ui::Hud

// The sweep's two fractions (start, end) of a record at its value.
Vec2 HudOverlayWindow(uint32_t record, float value);

void HudAnimOverlayProc(const FrameMsgHdr* hdr, void* param, void* out);
