#pragma once
// The cinema scene: the scene frame that accompanies a playing cinematic.
// It shows buttons to pass a line on, to skip the line being played and to
// end (or leave) the cinematic, wires presses and clicks to the cinematic,
// fades its buttons and the cursor out after four seconds without mouse
// movement and in again at the next one, and shows the performance
// overlay outside the demonstrations. The cinematic is the cinematic
// context's current one at creation. Client context thread only.

#include "Engine/Frame/FrameCore.h"

// Children of the cinema scene by child code.
enum : uint32_t {
    SCN_CINEMA_CHILD_ADVANCE = 0,  // pass the line on (cinematics that allow it)
    SCN_CINEMA_CHILD_SKIP = 1,     // skip the line, while one waits
    SCN_CINEMA_CHILD_END = 2,      // end or leave the cinematic
    SCN_CINEMA_CHILD_PERF = 3,     // the performance overlay
};

// Seconds without mouse movement before the buttons fade out.
inline constexpr float SCN_CINEMA_IDLE_SECONDS = 4.0f;

void UiScnCinemaProc(const FrameMsgHdr* hdr, void* param, void* out);
