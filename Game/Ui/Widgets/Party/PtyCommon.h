#pragma once
// What the party widgets read of a portal user: the character of its
// player record, the names they show, and the character menu they open on
// a right click. Client context thread only.

#include "Core/Basics/Math.h"
#include "Engine/Frame/FrameCore.h"

#include <cstdint>

namespace CharClient {
class CCharacter;
}

namespace PortalClient {
class IUser;
}

namespace Ui::Party {

// The character of the user's player record; null without a user, a
// player record or a character.
CharClient::CCharacter* PartyUserCharacter(PortalClient::IUser* user);
// The coded name a portrait's tool tip and the requests show: the name of
// the user's player, else the user's display name.
const char16_t* PartyUserCodedName(PortalClient::IUser* user);
// The coded name a compact row shows: the name of the user's player, else
// the user's character name; null when the user has neither.
const char16_t* PartyMemberCodedName(PortalClient::IUser* user);
// The child's natural size; nothing for a missing or hidden one.
Vec2 PartyShownSize(uint32_t child);
// An icon button of art 32 x 32 as the parent's child: its image rectangle
// and the archive files of its normal, hover, pressed and disabled looks.
uint32_t PartyCreateIconButton(uint32_t parentId, uint32_t style, uint32_t childCode, const FrameRect& imageRect,
                               const uint32_t (&files)[4]);
// Opens the character menu as the frame's child of the code at the screen
// point: for the user's character when the client knows it, else for the
// user.
void PartyOpenCharacterMenu(uint32_t frameId, uint32_t childCode, Vec2 point, PortalClient::IUser* user);

}  // namespace Ui::Party
