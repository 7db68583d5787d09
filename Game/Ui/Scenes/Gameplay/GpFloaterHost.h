#pragma once
// The gameplay scene's floater host: a frame over the whole scene, below
// the HUD, that holds the floating combat text and the floating info bars
// and places them over their agents every frame. It owns both managers,
// gives them their child-code ranges and its timer, routes its children's
// notifications and timers to the manager that owns them, and keeps the
// combat text on a layer above the bars. The floater manager with the
// name plates, health bars, selection marks and chat bubbles replaces it.
// Client context thread only.

#include "Engine/Frame/FrameCore.h"

#include <cstdint>

enum : uint32_t {
    // The child-code ranges of the managers.
    GP_FLOATER_COMBAT_TEXT_FIRST = 30001,
    GP_FLOATER_COMBAT_TEXT_TERM = 60001,
    GP_FLOATER_INFO_BAR_FIRST = 60002,
    GP_FLOATER_INFO_BAR_TERM = 90002,
    GP_FLOATER_INFO_BAR_TIMER = 0,
    // The layers of the floaters within the host.
    GP_FLOATER_INFO_BAR_LAYER = 0,
    GP_FLOATER_COMBAT_TEXT_LAYER = 1,
};

void GpFloaterHostProc(const FrameMsgHdr* hdr, void* param, void* out);

// Where the host's texts may show, in its own units: its whole rectangle
// above the scene's HUD (its sibling GAMEPLAY_CHILD_HUD, which is drawn over
// it), or the whole rectangle without a HUD. A text at the feet of the
// controlled character, below the HUD's top, is lifted into it.
FrameRect GpFloaterHostVisibleRect(uint32_t host);
