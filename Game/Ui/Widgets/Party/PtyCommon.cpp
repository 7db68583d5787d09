/*
 * Resolves a portal user to what the party widgets show. The lookups go through the user's player,
 * which counts only while it has a controlled character; otherwise the names and the menu fall
 * back to the portal user itself. Names are returned as coded text.
 */
#include "Game/Ui/Widgets/Party/PtyCommon.h"

#include "Engine/Text/Text.h"
#include "Game/Char/Cli/ChCliPlayer.h"
#include "Game/Portal/Cli/PlCliContext.h"
#include "Game/Ui/Controls/CtlIconButton.h"
#include "Game/Ui/Services/Art/UiArt.h"
#include "Game/Ui/Widgets/ContextMenu/CmCharacter.h"

namespace {

constexpr uint32_t PTY_TEXT_LITERAL = 49787;

// Passes a plain name as the literal parameter of a format text, which makes it coded text.
const char16_t* PartyLiteral(const char16_t* text) {
    return TextFormat(PTY_TEXT_LITERAL, TEXT_PARAM_LITERAL1, text, TEXT_PARAM_END);
}

// The user's player while its character is known to the client.
CharClient::IPlayer* PartyUserPlayer(PortalClient::IUser* user) {
    CharClient::IPlayer* player = user ? user->GetPlayer() : nullptr;
    return player && player->GetControlledCharacter() ? player : nullptr;
}

}  // namespace

namespace Ui::Party {

CharClient::CCharacter* PartyUserCharacter(PortalClient::IUser* user) {
    CharClient::IPlayer* player = PartyUserPlayer(user);
    return player ? player->GetControlledCharacter() : nullptr;
}

const char16_t* PartyUserCodedName(PortalClient::IUser* user) {
    if (CharClient::IPlayer* player = PartyUserPlayer(user))
        return PartyLiteral(player->GetName());
    const char16_t* name = user ? user->GetDisplayName() : nullptr;
    // Without a name this formats empty text, where PartyMemberCodedName returns null and its
    // caller has to check.
    return PartyLiteral(name ? name : u"");
}

const char16_t* PartyMemberCodedName(PortalClient::IUser* user) {
    if (CharClient::IPlayer* player = PartyUserPlayer(user))
        return PartyLiteral(player->GetName());
    const char16_t* name = user ? user->GetCharacterName() : nullptr;
    return name ? PartyLiteral(name) : nullptr;
}

Vec2 PartyShownSize(uint32_t child) {
    return child && FrameIsShown(child) ? FrameGetNativeSize(child) : Vec2{0, 0};
}

uint32_t PartyCreateIconButton(uint32_t parentId, uint32_t style, uint32_t childCode, const FrameRect& imageRect,
                               const uint32_t (&files)[4]) {
    // The icon set holds what Get returns, so these four objects must live until FrameCreate has
    // returned. The set itself is a local too, and its address is good only during that call.
    const CUiArtName normal(files[0]), hover(files[1]), pressed(files[2]), disabled(files[3]);
    const CtlBtnIconSet icons = {{32, 32}, imageRect, normal.Get(), hover.Get(), pressed.Get(), disabled.Get()};
    return FrameCreate(parentId, style, childCode, CtlIconButtonProc, const_cast<CtlBtnIconSet*>(&icons));
}

void PartyOpenCharacterMenu(uint32_t frameId, uint32_t childCode, Vec2 point, PortalClient::IUser* user) {
    // With a null user neither branch runs and no menu opens.
    if (CharClient::CCharacter* character = PartyUserCharacter(user))
        CharacterMenuOpen(frameId, childCode, point, character);
    else if (user)
        CharacterMenuOpenForUser(frameId, childCode, point, user);
}

}  // namespace Ui::Party
