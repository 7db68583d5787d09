#pragma once
// The party root: the gameplay scene's holder of the party widgets. It
// keeps the quick-launch party button and the tournament button in a row,
// the party frame of the group the player is in below them, and the
// requests frame while an invitation or application is pending. The group
// is the local user's party channel, or the team channel inside a
// competitive match (a competitive map that is not the lobby). Client
// context thread only.

#include "Engine/Frame/FrameCore.h"

#include <cstdint>

namespace PortalClient {
class IChannel;
}

enum : uint32_t {
    // The root's children.
    PARTY_ROOT_CHILD_BUTTON = 0,
    PARTY_ROOT_CHILD_PARTY = 1,
    PARTY_ROOT_CHILD_REQUESTS = 2,
    PARTY_ROOT_CHILD_TOURNAMENT = 3,
    PARTY_ROOT_CHILD_STYLE = 0x30,
};
// The gap above the button row.
inline constexpr float PARTY_ROOT_TOP_SPACE = 32;
// Where the root sits on the scene: its layer, and its offset from the
// scene's top left corner.
inline constexpr int32_t PARTY_ROOT_SCENE_LAYER = 300007;
inline constexpr Vec2 PARTY_ROOT_SCENE_OFFSET = {8, 8};

// Whether the player is in a competitive match: on a competitive map that
// is not the lobby.
bool PartyInCompetitiveMatch();
// The first portal channel of the team kind; null when there is none.
PortalClient::IChannel* PartyRootFindTeamChannel();
// The channel the party frame shows: the team channel inside a
// competitive match, else the local user's party channel (null for none).
PortalClient::IChannel* PartyRootWantedChannel();
// Whether the requests frame is wanted: outside competitive matches, while
// the local user has a pending party membership or the shown channel has
// pending users.
bool PartyRootWantsRequests(PortalClient::IChannel* wanted);

// Creates the root as the scene's child of the code and places it at the
// scene's top left; answers its frame id (0 when it could not be made).
uint32_t PartyRootCreate(uint32_t sceneFrameId, uint32_t childCode);
// Re-places the root at its natural size within the scene's rectangle.
void PartyRootPlace(uint32_t rootFrameId, const FrameRect& sceneRect);

void PartyRootProc(const FrameMsgHdr* hdr, void* param, void* out);
