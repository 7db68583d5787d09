#pragma once
// The compass's frames for the world-map objects: the render manager makes
// one for each visible object with the procedure, child codes and mouse
// flags the compass names (CompassObjectFrameParams), and sends it
// RENDER_MANAGER_MSG_ON_EDGE whenever its object comes onto or leaves the
// rim. The frames add what the map picture cannot: the icon pinned to the
// rim, tool tips and clicks. The world map uses the marker, party member
// and bug frames too. Client context thread only.

#include "Engine/Frame/FrameCore.h"

#include <cstdint>

namespace WorldMapModel {
class IWorldMapModel;
}

// The frames' children: the tool tip; a map note's text.
enum : uint32_t {
    COMPASS_OBJECT_CHILD_TOOL_TIP = 1,
    COMPASS_OBJECT_CHILD_LABEL = 2,
};

// The procedure, child codes [first, term) and mouse flags of the model's
// frame on the compass; null for no frame.
FFrameProc CompassObjectFrameParams(WorldMapModel::IWorldMapModel& model, uint32_t* childCodeFirst,
                                    uint32_t* childCodeTerm, uint32_t* mouseFlags);
// Whether the compass keeps the model at all.
bool CompassWantsObject(WorldMapModel::IWorldMapModel& model);

void CompassMarkerFrameProc(const FrameMsgHdr* hdr, void* param, void* out);
void CompassPartyFrameProc(const FrameMsgHdr* hdr, void* param, void* out);
void CompassPingFrameProc(const FrameMsgHdr* hdr, void* param, void* out);
void CompassResourceNodeFrameProc(const FrameMsgHdr* hdr, void* param, void* out);
void CompassBugFrameProc(const FrameMsgHdr* hdr, void* param, void* out);
