#pragma once
// A member row of the party frame: one other member's portrait (full form)
// or name (compact form), health bar, profession badge with level, buffs
// while the member's character is known to the client, a chat bubble when
// the member speaks in the party, and the kick-vote panel while a vote
// against the member is open. Client context thread only.

#include "Engine/Frame/FrameCore.h"

#include <cstdint>

namespace PortalClient {
class IChannel;
class IUser;
}  // namespace PortalClient

enum : uint32_t {
    // The row's messages.
    PTY_MEMBER_MSG_GET_USER = 72,    // out IUser**
    PTY_MEMBER_MSG_SHOW_BUFFS = 73,  // the flag as the pointer value
    PTY_MEMBER_MSG_SET_INDEX = 74,   // const uint32_t*: the row index
    // The compact row's style bit.
    PTY_MEMBER_STYLE_COMPACT = 0x100,
    // The row's children.
    PTY_MEMBER_CHILD_BUBBLE = 0,
    PTY_MEMBER_CHILD_PORTRAIT = 2,
    PTY_MEMBER_CHILD_PROFESSION = 3,
    PTY_MEMBER_CHILD_HEALTH = 4,
    PTY_MEMBER_CHILD_BUFFS = 5,
    PTY_MEMBER_CHILD_NAME = 6,
    PTY_MEMBER_CHILD_VOTE = 7,
    PTY_MEMBER_CHILD_MENU = 8,
    // The vote panel's children.
    PTY_VOTE_CHILD_TITLE = 0,
    PTY_VOTE_CHILD_TEXT = 1,
    PTY_VOTE_CHILD_AGREE = 2,
    PTY_VOTE_CHILD_WITHDRAW = 3,
    // The vote panel's texts: title and line for the target, the initiator
    // and the other members.
    PTY_VOTE_TEXT_TITLE_TARGET = 46641,
    PTY_VOTE_TEXT_TITLE_INITIATOR = 49440,
    PTY_VOTE_TEXT_TITLE_OTHER = 47929,
    PTY_VOTE_TEXT_LINE_TARGET = 48772,
    PTY_VOTE_TEXT_LINE_INITIATOR = 49516,
    PTY_VOTE_TEXT_LINE_OTHER = 47333,
};
// How long a chat bubble shows, seconds.
inline constexpr float PTY_MEMBER_BUBBLE_SECONDS = 10.0f;

namespace Ui::Party {

// A vote of a channel to remove a member: who started it, against whom,
// and whether it is resolved (0: open).
struct PartyVoteRecord {
    PortalClient::IUser* initiator;
    PortalClient::IUser* target;
    uint32_t resolved;
};

class IVote {
public:
    virtual const PartyVoteRecord& GetVote() const = 0;
    virtual void Init(PortalClient::IChannel* channel, const PartyVoteRecord& vote) = 0;

protected:
    ~IVote() = default;
};

// What the party frame and tests may ask of a row (CtlInstanceFromFrame).
class IMemberFrame {
public:
    virtual PortalClient::IUser* GetUser() const = 0;
    // A vote of a party channel the local player is in reached the row.
    virtual void OnVote(PortalClient::IChannel* channel, const PartyVoteRecord& vote) = 0;

protected:
    ~IMemberFrame() = default;
};

}  // namespace Ui::Party

void PartyMemberProc(const FrameMsgHdr* hdr, void* param, void* out);
void PartyVoteProc(const FrameMsgHdr* hdr, void* param, void* out);
