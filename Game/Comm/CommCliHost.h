#pragma once
// What the chat commands act upon: the account, the player's selection,
// the map, the chat, the portal, the browser and the view. The program's
// host (CommCliHostGet) reaches the thread's contexts; a test sets a host
// of its own. Client context thread only.

#include <cstdint>

struct Guid;

class ICommCliHost {
public:
    // Whether the account is of the maker's staff (account kind 1).
    virtual bool IsStaffAccount() = 0;
    // The agent id of the locked selection, else the interaction selection,
    // else the auto selection; 0 when none is set.
    virtual uint32_t GetSelectionAgentId() = 0;
    // The selected agent's player, when it is one whose party cooldown
    // timer is not running: its portal user id into *userId.
    virtual bool GetSelectedPlayerUser(Guid* userId) = 0;
    // The current map has a competitive game type; is the competitive lobby.
    virtual bool IsPvpMap() = 0;
    virtual bool IsPvpLobby() = 0;

    // Chat: a coded line on a static channel with a display type; a line
    // sent on a channel; the lines of a static channel, oldest first (null
    // past the last), and its coded name.
    virtual void AddLine(uint32_t channel, uint32_t displayType, const char16_t* codedText) = 0;
    virtual void SendChannel(uint32_t channel, const char16_t* text) = 0;
    virtual const char16_t* GetChannelLine(uint32_t channel, uint32_t index) = 0;
    virtual const char16_t* GetChannelName(uint32_t channel) = 0;

    // Portal: party invites and joins by name or user id, leaving the
    // party channel, the client user's presence status (false without a
    // client user), the debug command, and the removability report of
    // users (kind 0), channels (1) and groups (2): for each object, whether
    // it is removable, else the reasons text.
    virtual void InviteToParty(const char16_t* userName) = 0;
    virtual void InviteToParty(const Guid& userId) = 0;
    virtual void JoinParty(const char16_t* userName) = 0;
    virtual void JoinParty(const Guid& userId) = 0;
    virtual void LeaveParty() = 0;
    virtual bool GetStatus(uint32_t* status) = 0;
    virtual void SetStatus(uint32_t status) = 0;
    virtual void DebugCommand(const char16_t* text, char16_t* out, uint32_t chars) = 0;
    using FRemovable = void (*)(void* context, bool removable, const char16_t* reasons);
    virtual void EnumRemovable(uint32_t kind, FRemovable visit, void* context) = 0;

    // The rest: the bug report dialog, the browser, the models' level of
    // detail switch (and the map's), the view's return.
    virtual void OpenBugReport() = 0;
    virtual void OpenAddress(const char* address) = 0;
    virtual void ToggleLod() = 0;
    virtual void Return() = 0;

protected:
    ~ICommCliHost() = default;
};

ICommCliHost* CommCliHostGet();
// A test's host answers CommCliHostGet until null restores the program's.
void CommCliHostSet(ICommCliHost* host);
