#pragma once
// The player arrow: the compass's frame for the controlled character's own
// agent. The render manager makes it inside the compass with the object's
// create parameters and keeps its centre on the player. While the compass
// shows north up (PREF_FLAG_COMPASS_ROTATION) it draws the arrow art
// turned with the camera's heading; otherwise the whole map turns and the
// arrow draws nothing. Client context thread only.

#include "Engine/Frame/FrameCore.h"

void CompassPlayerArrowProc(const FrameMsgHdr* hdr, void* param, void* out);
