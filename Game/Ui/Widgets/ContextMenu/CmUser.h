#pragma once
// The user menu: the right-click menu on a person the portal knows (a name
// in the chat log, a contacts row, an account widget) rather than on a
// character in the world. Its entries (party invitation, whisper, mail,
// friend and relation changes, the owner's own command) depend on who the
// user is, whether the player is in the world, the user's relation and
// online state and the menu's style; they are chosen once, when the user is
// set, and each action looks the user up again. A menu with no entry closes
// at once. Client context thread only.

#include "Core/Basics/Math.h"
#include "Core/Common/Guid.h"
#include "Engine/Controls/CtlInstance.h"

#include <cstdint>

enum : uint32_t {
    // The menu frame: the owner's IUserMenuNotify (may be null) as create
    // parameter; USER_MENU_STYLE_FULL adds the contacts list's entries
    // (friend, owner's command).
    USER_MENU_STYLE = FRAME_STYLE_NOTIFY | FRAME_STYLE_SIZE_TO_PARENT | FRAME_STYLE_POPUP | FRAME_STYLE_EPHEMERAL,
    USER_MENU_STYLE_FULL = 0x100,
};

// Entry command codes (the entries' child codes); shown in this order:
// add friend, whisper, invite, owner's command, mail, remove friend,
// block, unblock, tournament request.
enum : uint32_t {
    USER_MENU_INVITE_TO_PARTY = 0,
    USER_MENU_ADD_FRIEND = 1,
    USER_MENU_REMOVE_FRIEND = 2,
    USER_MENU_SEND_MAIL = 3,
    USER_MENU_OWNER_COMMAND = 4,
    USER_MENU_WHISPER = 5,
    USER_MENU_BLOCK = 6,
    USER_MENU_UNBLOCK = 7,
    USER_MENU_TOURNAMENT_REQUEST = 8,
    USER_MENU_ENTRIES = 9,
};

namespace Ui {

class IUserMenuNotify {
public:
    // The owner's own command (a contacts row hands its contact on).
    virtual void OnUserMenuOwnerCommand() = 0;

protected:
    ~IUserMenuNotify() = default;
};

class IUserMenu {
public:
    using Notify = IUserMenuNotify;
    // id: the portal user id (all zero when only the name is known); name
    // may be empty (the portal's name for the id is used).
    virtual void SetUser(const Guid& userId, const char16_t* userName) = 0;

protected:
    ~IUserMenu() = default;
};

}  // namespace Ui

// What the entries depend on, as UserMenuEntryMask reads them.
struct UserMenuFacts {
    bool self;
    bool inWorld;
    bool full;
    bool demo;
    bool online;
    bool hasContact;
    uint32_t contactKind;  // a PORTAL_CONTACT_KIND_*, when hasContact
    bool hasTournament;
};

// Bit n set: entry n is shown.
uint32_t UserMenuEntryMask(const UserMenuFacts& facts);
// The facts for a user, from the portal context, the view and the command
// line.
UserMenuFacts UserMenuGatherFacts(const Guid& userId, bool full);

// Destroys the parent's child of the code, makes the user menu there for
// the user, and places it with its top-left corner at the point (in the
// parent's coordinates, y up). The menu's frame id; 0 when it has no entry (nothing stays
// open). owner may be null: the owner's command then does nothing.
uint32_t UserMenuOpen(uint32_t parentFrameId, uint32_t childCode, Vec2 point, const Guid& userId,
                      const char16_t* userName, Ui::IUserMenuNotify* owner = nullptr, bool full = false);

void UserMenuFrameProc(const FrameMsgHdr* hdr, void* param, void* out);
