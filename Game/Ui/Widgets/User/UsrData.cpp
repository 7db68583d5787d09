#include "Game/Ui/Widgets/User/UsrData.h"

// The portal publishes a user's character summary in its craft values:
// A the profession, B the level, C the achievement points (-1 until
// known); HS is the home world, S the world the user is on, M his map.

namespace Ui::User {

namespace {

// How far into a name its scope prefix may reach.
constexpr uint32_t USER_PREFIX_CHARS = 8;

}  // namespace

const char16_t* UserStripPrefix(const char16_t* name) {
    if (!name)
        return u"";
    for (uint32_t i = 0; i < USER_PREFIX_CHARS && name[i]; ++i) {
        if (name[i] == u':')
            return name + i + 1;
    }
    return name;
}

uint32_t UserGetProfession(PortalClient::IUser* user) {
    return user ? user->GetCraftValueA() : 0;
}

uint32_t UserGetLevel(PortalClient::IUser* user) {
    return user ? user->GetCraftValueB() : 0;
}

int32_t UserGetAchievementPoints(PortalClient::IUser* user) {
    return user ? user->GetCraftValueC() : USER_POINTS_UNKNOWN;
}

uint32_t UserGetHomeWorld(PortalClient::IUser* user) {
    return user ? user->GetHS() : 0;
}

uint32_t UserGetCurrentWorld(PortalClient::IUser* user) {
    return user ? user->GetS() : 0;
}

bool UserIsCloseContact(PortalClient::IUser* user, PortalClient::IContact* leaving) {
    if (!user || !user->GetCharacterName())
        return false;
    PortalClient::IContext* portal = PlCliContextGet();
    PortalClient::IContact* contact = portal ? portal->FindContact(user->GetId()) : nullptr;
    return contact && contact != leaving && contact->GetKind() >= USER_CLOSE_CONTACT_KIND;
}

}  // namespace Ui::User
