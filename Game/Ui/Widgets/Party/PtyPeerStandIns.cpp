// Weak stand-ins for what the party widgets call in the quick-launch
// buttons, the character menu and the user data readers while those
// modules are built beside this one: their own definitions replace these
// when they are linked in. This file goes once they are.

#include "Game/Ui/Widgets/ContextMenu/CmCharacter.h"
#include "Game/Ui/Widgets/QuickLaunch/QlParty.h"
#include "Game/Ui/Widgets/User/UsrData.h"

__attribute__((weak)) uint32_t QuickLaunchCreatePartyButton(uint32_t) {
    return 0;
}

__attribute__((weak)) uint32_t QuickLaunchCreateTournamentInviteButton(uint32_t) {
    return 0;
}

__attribute__((weak)) bool QuickLaunchTournamentInviteShown() {
    return false;
}

__attribute__((weak)) uint32_t CharacterMenuOpen(uint32_t, uint32_t, Vec2, CharClient::CCharacter*) {
    return 0;
}

__attribute__((weak)) uint32_t CharacterMenuOpenForUser(uint32_t, uint32_t, Vec2, PortalClient::IUser*) {
    return 0;
}

namespace Ui::User {

__attribute__((weak)) uint32_t UserGetProfession(PortalClient::IUser* user) {
    return user ? user->GetCraftValueA() : 0;
}

__attribute__((weak)) uint32_t UserGetLevel(PortalClient::IUser* user) {
    return user ? user->GetCraftValueB() : 0;
}

}  // namespace Ui::User
