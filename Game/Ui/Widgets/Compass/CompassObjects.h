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

namespace Content {
class IPointOfInterestDef;
}
namespace Ui::ToolTip {
class IWaypoint;
}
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

// Chat texts of a refused travel.
enum : uint32_t {
    COMPASS_TEXT_TRAVEL_TOO_COSTLY = 46549,
};
// Whether the controlled player may travel to the point of interest now:
// there are a controlled character and player, and the character's coins
// and the wallet's reach the travel cost (the point-of-interest client's,
// for a revival when the character has status flags). A refusal for the
// cost posts its text in chat.
bool CompassShrineCanTravel(const Content::IPointOfInterestDef* pointOfInterest);
// A frame's waypoint tool tip (child COMPASS_OBJECT_CHILD_TOOL_TIP) with
// the header style; its content, or null when none opened.
Ui::ToolTip::IWaypoint* CompassOpenWaypointToolTip(uint32_t frameId, uint32_t style);

void CompassMarkerFrameProc(const FrameMsgHdr* hdr, void* param, void* out);
void CompassPartyFrameProc(const FrameMsgHdr* hdr, void* param, void* out);
void CompassPingFrameProc(const FrameMsgHdr* hdr, void* param, void* out);
void CompassResourceNodeFrameProc(const FrameMsgHdr* hdr, void* param, void* out);
void CompassBugFrameProc(const FrameMsgHdr* hdr, void* param, void* out);
void CompassShrineFrameProc(const FrameMsgHdr* hdr, void* param, void* out);
