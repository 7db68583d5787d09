#pragma once
// The respawn button and the rally banner of the downed and defeated
// states (the downed manager's children 3 and 4, GpDownedManager.h).
//
// The respawn button (DownedRallyProc, style DOWNED_STYLE, no create
// parameter, no layer): a round button with the respawn caption on its
// backdrop; it wipes in when made or sent control message 72 and out on a
// close request, which it refuses (the manager removes it). A release on
// the pressed button asks the controlled character to respawn
// (CharClient::CCharacter::RequestRespawn), unless the button is wiping
// out. The competitive-play and point-of-interest contexts that would send
// the press elsewhere are not built: every release asks for the respawn.
//
// The rally banner (DownedRallyBannerProc, style DOWNED_STYLE, no create
// parameter): the rally caption on an art strip that wipes in, stays a
// second, wipes out and goes. Client context thread only.

#include "Core/Basics/Math.h"
#include "Engine/Frame/FrameCore.h"
#include "Engine/Frame/FrameMsg.h"

#include <cstdint>

namespace Ui::Downed {

enum : uint32_t {
    // Art: the button's backdrop (256 x 64), its round button plain,
    // hovered and pressed (128 x 128), the wipe mask the backdrop and the
    // banner share (256 x 64), the rally banner (512 x 256).
    DOWNED_ART_RALLY_BACKGROUND = 159110,
    DOWNED_ART_RALLY_BUTTON = 159111,
    DOWNED_ART_RALLY_BUTTON_HOVERED = 159112,
    DOWNED_ART_RALLY_BUTTON_PRESSED = 159113,
    DOWNED_ART_RALLY_MASK = 159114,
    DOWNED_ART_RALLY_BANNER = 159115,
    DOWNED_TEXT_RESPAWN = 290105,
    DOWNED_TEXT_RALLIED = 290106,
    // The rally banner's timer: it wipes out once shown this long.
    DOWNED_RALLY_BANNER_TIMER = 0,
};

inline constexpr Vec2 DOWNED_RALLY_BACKGROUND_ART = {256, 64};
inline constexpr Vec2 DOWNED_RALLY_BUTTON_ART = {128, 128};
inline constexpr Vec2 DOWNED_RALLY_BANNER_ART = {512, 256};
// Two thirds of the backdrop's art.
inline constexpr Vec2 DOWNED_RALLY_SIZE = {256.0f * 2.0f / 3.0f, 64.0f * 2.0f / 3.0f};

// The button's rectangles in a frame of that size: the round button and
// the part of it that takes the mouse.
struct DownedRallyGeometry {
    float scale;
    FrameRect button;
    FrameRect clickable;
};
DownedRallyGeometry DownedRallyLayout(Vec2 frameSize);
// The captions' opacity for the wipe's tweens: min(in, 1 - out) to the
// fourth power.
float DownedRallyCaptionOpacity(float wipeIn, float wipeOut);

}  // namespace Ui::Downed

void DownedRallyProc(const FrameMsgHdr* hdr, void* param, void* out);
void DownedRallyBannerProc(const FrameMsgHdr* hdr, void* param, void* out);
