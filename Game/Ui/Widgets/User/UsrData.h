#pragma once
// What the user widgets read of a portal user's published data: the
// account name without its scope prefix, profession and level, achievement
// points, home and current world; and what the contacts say of the user.
// Client context thread only.

#include "Game/Portal/Cli/PlCliContext.h"

#include <cstdint>

namespace Ui::User {

// Achievement points the service has not published.
inline constexpr int32_t USER_POINTS_UNKNOWN = -1;
// The contact relation from which the tool tip shows the character.
inline constexpr uint32_t USER_CLOSE_CONTACT_KIND = PortalClient::PORTAL_CONTACT_KIND_MUTUAL;

// The part of name after a ':' among its first 8 characters, else name.
const char16_t* UserStripPrefix(const char16_t* name);
uint32_t UserGetProfession(PortalClient::IUser* user);
uint32_t UserGetLevel(PortalClient::IUser* user);
int32_t UserGetAchievementPoints(PortalClient::IUser* user);
// 0 when unknown.
uint32_t UserGetHomeWorld(PortalClient::IUser* user);
uint32_t UserGetCurrentWorld(PortalClient::IUser* user);
// Whether the user has a character name and is a close contact of the
// player; a contact the portal is removing (leaving) counts as gone.
bool UserIsCloseContact(PortalClient::IUser* user, PortalClient::IContact* leaving = nullptr);

}  // namespace Ui::User
