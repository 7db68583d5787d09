#include "Game/Ui/Widgets/ContextMenu/CmCharacter.h"

#include "Core/Common/Assert.h"
#include "Core/Common/RefLink.h"
#include "Engine/Frame/FrameMouse.h"
#include "Engine/Frame/FrameMsg.h"
#include "Game/Char/Cli/ChCliCharacter.h"
#include "Game/Char/Cli/ChCliCharacterNotify.h"
#include "Game/Char/Cli/ChCliContext.h"
#include "Game/Char/Cli/ChCliPlayer.h"
#include "Game/Chat/Cli/CtCliContext.h"
#include "Game/Guild/Cli/GldCliContext.h"
#include "Game/Guild/GldRoster.h"
#include "Game/Param/Param.h"
#include "Game/Portal/Cli/PlCliChannel.h"
#include "Game/Portal/Cli/PlCliContext.h"
#include "Game/Portal/Cli/PlCliGroup.h"
#include "Game/Ui/Widgets/ContextMenu/CmInt.h"
#include "Game/Ui/Widgets/Mail/MailDialog.h"

namespace {

// The entries in display order, each with its text.
constexpr ContextMenuEntryText CHARACTER_MENU_ORDER[] = {
    {CHARACTER_MENU_CANCEL_INVITE, 297320},
    {CHARACTER_MENU_INVITE_TO_PARTY, 297321},
    {CHARACTER_MENU_JOIN_PARTY, 297322},
    {CHARACTER_MENU_LEAVE_THEIR_PARTY, 297323},
    {CHARACTER_MENU_ASK_TO_JOIN, 297324},
    {CHARACTER_MENU_REMOVE_FROM_PARTY, 297325},
    {CHARACTER_MENU_LEAVE_MY_PARTY, 297326},
    {CHARACTER_MENU_JOIN_SQUAD, 297327},
    {CHARACTER_MENU_ADD_FRIEND, 297328},
    {CHARACTER_MENU_BLOCK, 297329},
    {CHARACTER_MENU_WHISPER, 297330},
    {CHARACTER_MENU_SEND_MAIL, 297331},
    {CHARACTER_MENU_TOURNAMENT_REQUEST, 297332},
    {CHARACTER_MENU_INVITE_TO_GUILD, 297333},
};

// What the opener hands the menu frame.
struct CharacterMenuCreate {
    uint32_t showMask;
    uint32_t disabledMask;
    CharClient::CCharacter* character;
    PortalClient::IUser* user;
};

// A user's state in a party channel: member (or leader), invited, or none.
uint32_t CharacterMenuMemberState(PortalClient::IUser* user, PortalClient::IChannel* party) {
    if (!user || !party)
        return CHARACTER_MENU_STATE_NONE;
    switch (user->GetChannelRole(party)) {
    case PortalClient::PORTAL_CHANNEL_ROLE_MEMBER:
    case PortalClient::PORTAL_CHANNEL_ROLE_LEADER:
        return CHARACTER_MENU_STATE_MEMBER;
    case PortalClient::PORTAL_CHANNEL_ROLE_INVITEE:
    case PortalClient::PORTAL_CHANNEL_ROLE_SELF_INVITEE:
        return CHARACTER_MENU_STATE_INVITED;
    default:
        return CHARACTER_MENU_STATE_NONE;
    }
}

// Listed among its party's members with no role left: the portal has taken
// the membership back already.
bool CharacterMenuIsConfirmed(PortalClient::IUser* user, PortalClient::IChannel* party) {
    if (!user || !party)
        return false;
    const uint32_t count = party->GetMemberCount();
    for (uint32_t index = 0; index < count; ++index) {
        if (party->GetMember(index) == user)
            return user->GetChannelRole(party) == PortalClient::PORTAL_CHANNEL_ROLE_NONE;
    }
    return false;
}

// The target as the menu knows it: the character and the portal user, each
// found from the other when only one was given.
struct CharacterMenuTarget {
    CharClient::CCharacter* character;
    PortalClient::IUser* user;
};

CharacterMenuTarget CharacterMenuResolve(CharClient::CCharacter* character, PortalClient::IUser* user) {
    PortalClient::IContext* portal = PlCliContextGet();
    if (!user && character && portal)
        user = portal->FindUserByPlayer(character->GetPlayer());
    if (!character && user) {
        if (CharClient::IPlayer* player = user->GetPlayer())
            character = player->GetControlledCharacter();
    }
    return {character, user};
}

// My rank in my character's guild and whether the target holds one there.
void CharacterMenuGuildFacts(PortalClient::IUser* user, CharacterMenuFacts* facts) {
    GuildClient::IContext* guilds = GldCliContextGet();
    const GuildClient::IRole* mine = guilds ? guilds->GetPlayerRole() : nullptr;
    GuildClient::IGuild* guild = mine ? guilds->GetControlledGuild() : nullptr;
    PortalClient::IGroup* group = guild ? guild->GetGroup() : nullptr;
    facts->guild = mine != nullptr;
    facts->mayInviteToGuild = mine && mine->HasPermission(GuildCommon::GUILD_PERMISSION_INVITE);
    PortalClient::IRole* theirs = group && user ? group->FindRoleOfUser(user) : nullptr;
    facts->targetInMyGuild = theirs && theirs->IsRealOrLeader();
}

CharacterMenuFacts CharacterMenuGatherFacts(const CharacterMenuTarget& target, CharClient::CCharacter* mine) {
    CharacterMenuFacts facts = {};
    facts.demo = ParamGetFlag(PARAM_FLAG_DEMO) != 0;
    PortalClient::IContext* portal = PlCliContextGet();
    PortalClient::IUser* user = target.user;
    PortalClient::IUser* own = portal ? portal->GetClientUser() : nullptr;
    facts.self = user ? user == own : target.character == mine;
    PortalClient::IChannel* myParty = portal ? portal->GetPartyChannel() : nullptr;
    PortalClient::IChannel* theirParty = user ? user->GetPartyChannel() : nullptr;
    facts.targetInMyParty = CharacterMenuMemberState(user, myParty);
    facts.meInTargetParty = CharacterMenuMemberState(own, theirParty);
    facts.sameParty = theirParty && theirParty == myParty;
    facts.targetInParty = theirParty != nullptr;
    facts.iHaveParty = myParty != nullptr;
    facts.confirmed = CharacterMenuIsConfirmed(user, theirParty);
    PortalClient::IChannel* mySquad = portal ? portal->GetSquadChannel() : nullptr;
    PortalClient::IChannel* theirSquad = user ? user->GetSquadChannel() : nullptr;
    facts.iHaveSquad = mySquad != nullptr;
    facts.targetInOtherSquad = theirSquad && theirSquad != mySquad;
    // Every character the client knows shares the player's map instance.
    facts.sameInstance = target.character && mine;
    if (user && portal) {
        PortalClient::IContact* contact = portal->FindContact(user->GetId());
        facts.isFriend = contact && contact->GetKind() >= PortalClient::PORTAL_CONTACT_KIND_FOLLOWING;
        facts.online = user->GetStatus() != PortalClient::PORTAL_STATUS_OFFLINE;
    }
    // The portal publishes no tournament id yet: the request stays hidden.
    facts.hasTournament = false;
    CharacterMenuGuildFacts(user, &facts);
    return facts;
}

}  // namespace

uint32_t CharacterMenuShowMask(const CharacterMenuFacts& facts) {
    const bool other = !facts.self;
    const uint32_t v = facts.targetInMyParty;
    const uint32_t s = facts.meInTargetParty;
    uint32_t mask = 0;
    const auto show = [&mask](uint32_t command, bool when) {
        if (when)
            mask |= ContextMenuBit(command);
    };
    show(CHARACTER_MENU_CANCEL_INVITE, other && v == CHARACTER_MENU_STATE_INVITED);
    show(CHARACTER_MENU_INVITE_TO_PARTY, other && !facts.targetInParty && v == CHARACTER_MENU_STATE_NONE);
    show(CHARACTER_MENU_JOIN_PARTY, other && (v == CHARACTER_MENU_STATE_MEMBER || s == CHARACTER_MENU_STATE_INVITED));
    show(CHARACTER_MENU_LEAVE_THEIR_PARTY, other && s == CHARACTER_MENU_STATE_INVITED);
    show(CHARACTER_MENU_ASK_TO_JOIN,
         other && facts.targetInParty && !facts.iHaveParty && s != CHARACTER_MENU_STATE_INVITED);
    show(CHARACTER_MENU_REMOVE_FROM_PARTY, other && facts.sameParty && !facts.confirmed);
    show(CHARACTER_MENU_LEAVE_MY_PARTY, facts.sameParty);
    show(CHARACTER_MENU_JOIN_SQUAD, other && !facts.iHaveSquad && facts.targetInOtherSquad && facts.sameInstance);
    show(CHARACTER_MENU_ADD_FRIEND, other && !facts.isFriend && !facts.demo);
    show(CHARACTER_MENU_BLOCK, other);
    show(CHARACTER_MENU_SEND_MAIL, other);
    show(CHARACTER_MENU_WHISPER, other && facts.sameInstance);
    show(CHARACTER_MENU_TOURNAMENT_REQUEST, facts.online && facts.hasTournament);
    show(CHARACTER_MENU_INVITE_TO_GUILD, other && facts.guild && facts.mayInviteToGuild && !facts.targetInMyGuild);
    return mask;
}

namespace Ui::ContextMenu {

class ICharacterMenu {
protected:
    ~ICharacterMenu() = default;
};

class CCharacterMenu final : public TMenuFrame<CCharacterMenu, ICharacterMenu>, public CharClient::ICharacterNotify {
public:
    ~CCharacterMenu() { StopListening(); }

    void OnCreate(const CharacterMenuCreate* create) {
        ASSERTMSG(create, "msg.createParam");
        if (!create)
            return;
        ASSERTMSG(create->character || create->user, "m_targetChar || m_targetUser.IsValid()");
        m_character = create->character;
        m_user.Set(create->user);
        if (m_character) {
            m_character->AddNotify(this);
            m_listening = true;
        }
        ContextMenuAddTableEntries(ThisFrame(), this, CHARACTER_MENU_ORDER, create->showMask, create->disabledMask);
        FrameEnableMouse(ThisFrame(), FRAME_MOUSE_ENABLE_BUTTON0);
    }

    // ICharacterNotify
    void OnCharacterDestroyed(CharClient::CCharacter* character) override {
        if (character != m_character)
            return;
        StopListening();
        m_character = nullptr;
        FrameDestroy(ThisFrame());
    }

    // The user is the one given, else the portal's user of the character's
    // player; without a portal id, the requests that take a name go by the
    // player's name.
    void CarryOut(uint32_t command) {
        PortalClient::IContext* portal = PlCliContextGet();
        if (!portal)
            return;
        PortalClient::IUser* user = m_user.Get() ? m_user.Get()->AsUser() : nullptr;
        if (!user && m_character)
            user = portal->FindUserByPlayer(m_character->GetPlayer());
        CharClient::CPlayer* player = m_character ? m_character->GetPlayer() : nullptr;
        const char16_t* playerName = player ? player->GetName() : nullptr;
        PortalClient::IChannel* myParty = portal->GetPartyChannel();
        PortalClient::IChannel* theirParty = user ? user->GetPartyChannel() : nullptr;
        PortalClient::IUser* own = portal->GetClientUser();
        switch (command) {
        case CHARACTER_MENU_CANCEL_INVITE:
        case CHARACTER_MENU_REMOVE_FROM_PARTY:
            if (user && myParty)
                myParty->SetRole(user, PortalClient::PORTAL_CHANNEL_ROLE_NONE);
            break;
        case CHARACTER_MENU_INVITE_TO_PARTY:
            if (user)
                portal->InviteToParty(user->GetId());
            else if (playerName)
                portal->InviteToParty(playerName);
            break;
        case CHARACTER_MENU_JOIN_PARTY:
            if (theirParty)
                theirParty->SetRole(own, PortalClient::PORTAL_CHANNEL_ROLE_MEMBER);
            else if (user && myParty)
                user->InviteToParty();
            break;
        case CHARACTER_MENU_LEAVE_THEIR_PARTY:
            if (theirParty)
                theirParty->Leave();
            else if (user && myParty)
                myParty->SetRole(user, PortalClient::PORTAL_CHANNEL_ROLE_NONE);
            break;
        case CHARACTER_MENU_ASK_TO_JOIN:
            if (user)
                portal->JoinParty(user->GetId());
            else if (playerName)
                portal->JoinParty(playerName);
            break;
        case CHARACTER_MENU_LEAVE_MY_PARTY:
            if (myParty)
                myParty->Leave();
            break;
        case CHARACTER_MENU_JOIN_SQUAD:
            if (PortalClient::IChannel* squad = user ? user->GetSquadChannel() : nullptr)
                squad->SetRole(own, PortalClient::PORTAL_CHANNEL_ROLE_MEMBER);
            break;
        case CHARACTER_MENU_ADD_FRIEND:
            if (user)
                portal->AddFriend(user->GetId());
            else if (playerName)
                portal->AddFriend(playerName);
            break;
        case CHARACTER_MENU_BLOCK:
            if (user)
                portal->BlockUser(user->GetId());
            break;
        case CHARACTER_MENU_SEND_MAIL:
            if (const char16_t* name = playerName ? playerName : user ? user->GetDisplayName() : nullptr; name && *name)
                MailDialogComposeToName(name);
            break;
        case CHARACTER_MENU_WHISPER:
            if (user)
                CtCliContextGet()->OpenWhisper(user->GetId(), user->GetName());
            else if (playerName)
                CtCliContextGet()->OpenWhisperByName(playerName);
            break;
        case CHARACTER_MENU_INVITE_TO_GUILD:
            if (user)
                portal->InviteToGuild(user->GetId());
            else if (playerName)
                portal->InviteToGuild(playerName);
            break;
        case CHARACTER_MENU_TOURNAMENT_REQUEST:
            // Taken by the tournament service once the game browser has one.
            break;
        default:
            ASSERTMSG(false, "No valid case for switch variable 'command'");
        }
    }

private:
    void StopListening() {
        if (m_listening && m_character)
            m_character->RemoveNotify(this);
        m_listening = false;
    }

    CharClient::CCharacter* m_character = nullptr;
    TRefLink<PortalClient::IPortalObject> m_user;
    bool m_listening = false;
};

}  // namespace Ui::ContextMenu

namespace {

uint32_t CharacterMenuOpenFor(uint32_t parentFrameId, uint32_t childCode, Vec2 point,
                              CharClient::CCharacter* character, PortalClient::IUser* user) {
    if (const uint32_t old = FrameGetChild(parentFrameId, childCode))
        FrameDestroy(old);
    if (character && !character->IsPlayer())
        return 0;
    const CharacterMenuTarget target = CharacterMenuResolve(character, user);
    if (!target.character && !target.user)
        return 0;
    CharClient::CContext* characters = CharClientContext();
    CharClient::CPlayer* clientPlayer = characters ? characters->GetControlledPlayer() : nullptr;
    ASSERTMSG(clientPlayer, "clientPlayer");
    if (!clientPlayer)
        return 0;
    const uint32_t mask = CharacterMenuShowMask(CharacterMenuGatherFacts(target, characters->GetControlledCharacter()));
    if (!mask)
        return 0;
    CharacterMenuCreate create = {mask, CHARACTER_MENU_DISABLED_MASK, target.character, target.user};
    const uint32_t menu = FrameCreate(parentFrameId, CHARACTER_MENU_STYLE, childCode, CharacterMenuFrameProc, &create);
    if (menu)
        ContextMenuPlace(menu, point);
    return menu;
}

}  // namespace

uint32_t CharacterMenuOpen(uint32_t parentFrameId, uint32_t childCode, Vec2 point, CharClient::CCharacter* character) {
    return character ? CharacterMenuOpenFor(parentFrameId, childCode, point, character, nullptr) : 0;
}

uint32_t CharacterMenuOpenForUser(uint32_t parentFrameId, uint32_t childCode, Vec2 point, PortalClient::IUser* user) {
    return user ? CharacterMenuOpenFor(parentFrameId, childCode, point, nullptr, user) : 0;
}

void CharacterMenuFrameProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::ContextMenu::CCharacterMenu::FrameProc(hdr, param, out);
}
