#pragma once
// The pings and strokes that others put on the map, as the game server
// passes them on (through the character client's listeners): each becomes
// pings or stroke points of the world-map model. The server's values are
// outside input: points that are not finite numbers are dropped. Client
// context thread only.

#include "Core/Basics/Math.h"
#include "Game/Char/Cli/ChCliContext.h"
#include "Game/WorldMapModel/WmmContext.h"

#include <cstdint>

namespace WorldMapModel {

// A received stroke's points get ages from this down by this / count per
// point, so that the first fades first.
inline constexpr float WMM_MSG_STROKE_FIRST_AGE = 0.1f;

// One ping from another player: a ping in map coordinates.
void WmmMsgAddReceivedPing(IWorldMapModelContext* model, Vec2 point, int32_t floor);
// Several pings at once, in continent coordinates.
void WmmMsgAddPings(IWorldMapModelContext* model, const Vec2* points, uint32_t count, int32_t floor);
// The points of another's stroke (owner, stroke index) on the floor.
void WmmMsgAddReceivedStroke(IWorldMapModelContext* model, uint32_t owner, uint8_t strokeIndex, const Vec2* points,
                             uint32_t count, int32_t floor);

// What the character client's ping and stroke notices carry, put on the
// model: a single ping (messages 133) or a batch (131); a stroke of an
// agent (132). The value is the floor.
void WmmMsgOnMapPings(IWorldMapModelContext* model, const CharClient::MapPoint* points, uint32_t count,
                      uint32_t floor, uint32_t single);
void WmmMsgOnMapStroke(IWorldMapModelContext* model, uint32_t agentId, uint32_t strokeIndex,
                       const CharClient::MapPoint* points, uint32_t count, uint32_t floor);

}  // namespace WorldMapModel
