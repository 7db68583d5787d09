#pragma once
// The requests frame: the party invitations and applications pending for
// the local player, one at a time with the other side's portrait, name, a
// headline and buttons to accept or decline, and previous and next buttons
// with a counter when there are several. The party root creates it while
// something is pending; it destroys itself when nothing is. Client context
// thread only.

#include "Engine/Frame/FrameCore.h"

#include <cstdint>
#include <vector>

namespace PortalClient {
class IChannel;
class IUser;
}  // namespace PortalClient

enum : uint32_t {
    PARTY_REQUESTS_CHILD_ACCEPT = 0,
    PARTY_REQUESTS_CHILD_WITHDRAW = 1,  // the decline of a waiting entry
    PARTY_REQUESTS_CHILD_DECLINE = 2,   // the decline of an actionable entry
    PARTY_REQUESTS_CHILD_NEXT = 3,
    PARTY_REQUESTS_CHILD_PREVIOUS = 4,
    PARTY_REQUESTS_CHILD_HEADLINE = 5,
    PARTY_REQUESTS_CHILD_COUNTER = 6,
    PARTY_REQUESTS_CHILD_NAME = 7,
    PARTY_REQUESTS_CHILD_PORTRAIT = 8,
    PARTY_REQUESTS_CHILD_ATTENTION = 9,
    // The attention cue's timer and its period.
    PARTY_REQUESTS_TIMER_BLING = 0,
    PARTY_REQUESTS_BLING_SECONDS = 20,
    PARTY_REQUESTS_SOUND = 144,
    // Headlines: invited (the local player; another user), applied (the
    // local player; another user to the local party).
    PARTY_REQUESTS_TEXT_INVITED_LOCAL = 49283,
    PARTY_REQUESTS_TEXT_INVITED_OTHER = 46481,
    PARTY_REQUESTS_TEXT_APPLIED_LOCAL = 46648,
    PARTY_REQUESTS_TEXT_APPLIED_OTHER = 48079,
};

namespace Ui::Party {

// One pending entry: a user and the channel it is pending in.
struct PartyRequest {
    PortalClient::IUser* user;
    PortalClient::IChannel* channel;
};

// The pending entries, the local user's pending memberships first, then
// the users pending in the local party; leaving (may be null) names an
// entry that is going and is left out (the local user leaving a channel
// leaves out all of that channel).
std::vector<PartyRequest> RequestsCollect(const PartyRequest* leaving);

// Whether the local player decides the entry: the local player was
// invited, or another user applied to the local player's party.
bool RequestsIsActionable(const PartyRequest& request);
// The headline's text id of an entry.
uint32_t RequestsHeadline(const PartyRequest& request);

// What tests may ask of the frame (CtlInstanceFromFrame).
class IRequestsFrame {
public:
    virtual uint32_t GetCount() const = 0;
    virtual uint32_t GetIndex() const = 0;
    // Null past the last entry.
    virtual const PartyRequest* GetRequest(uint32_t index) const = 0;

protected:
    ~IRequestsFrame() = default;
};

}  // namespace Ui::Party

void PartyRequestsProc(const FrameMsgHdr* hdr, void* param, void* out);
