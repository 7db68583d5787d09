#pragma once
// The character menu: the right-click menu on another player's character
// (a name plate, a target frame, a party row) or on a portal user whose
// character may be known. It offers the party, squad, friend, mail, whisper
// and tournament actions that fit the relation between the player and the
// target, chosen once when the menu opens. It listens to its character and
// closes when the character goes away. Client context thread only.

#include "Core/Basics/Math.h"
#include "Engine/Controls/CtlInstance.h"

#include <cstdint>

namespace CharClient {
class CCharacter;
}

namespace PortalClient {
class IUser;
}

// Entry command codes (the entries' child codes), in display order:
// 0..9, whisper (11), mail (10), tournament request (15).
enum : uint32_t {
    CHARACTER_MENU_CANCEL_INVITE = 0,
    CHARACTER_MENU_INVITE_TO_PARTY = 1,
    CHARACTER_MENU_JOIN_PARTY = 2,
    CHARACTER_MENU_LEAVE_THEIR_PARTY = 3,
    CHARACTER_MENU_ASK_TO_JOIN = 4,
    CHARACTER_MENU_REMOVE_FROM_PARTY = 5,
    CHARACTER_MENU_LEAVE_MY_PARTY = 6,
    CHARACTER_MENU_JOIN_SQUAD = 7,
    CHARACTER_MENU_ADD_FRIEND = 8,
    CHARACTER_MENU_BLOCK = 9,
    CHARACTER_MENU_SEND_MAIL = 10,
    CHARACTER_MENU_WHISPER = 11,
    CHARACTER_MENU_INVITE_TO_GUILD = 12,
    CHARACTER_MENU_TOURNAMENT_REQUEST = 15,
    CHARACTER_MENU_ENTRIES = 16,
};

enum : uint32_t {
    CHARACTER_MENU_STYLE = FRAME_STYLE_EPHEMERAL | FRAME_STYLE_POPUP,
};

// A member state in a party channel.
enum : uint32_t {
    CHARACTER_MENU_STATE_NONE = 0,
    CHARACTER_MENU_STATE_MEMBER = 1,
    CHARACTER_MENU_STATE_INVITED = 2,
};

// What the entries depend on, as CharacterMenuShowMask reads them.
struct CharacterMenuFacts {
    bool self;
    bool demo;
    uint32_t targetInMyParty;  // CHARACTER_MENU_STATE_*: the target in my party
    uint32_t meInTargetParty;  // CHARACTER_MENU_STATE_*: me in the target's party
    bool sameParty;
    bool targetInParty;
    bool iHaveParty;
    bool confirmed;  // the target is a full member of its party
    bool iHaveSquad;
    bool targetInOtherSquad;
    bool sameInstance;
    bool isFriend;
    bool online;
    bool hasTournament;
    bool guild;            // I have a rank in my character's guild
    bool mayInviteToGuild; // that rank may invite
    bool targetInMyGuild;  // the target holds a rank there
};

// Bit n set: entry n is shown. The block entry (9) is always disabled.
uint32_t CharacterMenuShowMask(const CharacterMenuFacts& facts);
inline constexpr uint32_t CHARACTER_MENU_DISABLED_MASK = uint32_t(1) << CHARACTER_MENU_BLOCK;

// Destroy the parent's child of the code, when there is one, and open the
// character menu there at the point for a character (a player's character;
// any other opens nothing) or for a portal user. The menu's frame id; 0
// when nothing opened (no entry, no player of the client).
uint32_t CharacterMenuOpen(uint32_t parentFrameId, uint32_t childCode, Vec2 point, CharClient::CCharacter* character);
uint32_t CharacterMenuOpenForUser(uint32_t parentFrameId, uint32_t childCode, Vec2 point, PortalClient::IUser* user);

void CharacterMenuFrameProc(const FrameMsgHdr* hdr, void* param, void* out);
