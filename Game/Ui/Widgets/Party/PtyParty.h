#pragma once
// The party frame: one member row per other member of a portal channel (the
// party, or the team inside a competitive match), in order of joining,
// full rows or compact ones (the compact-party preference or a competitive
// match). The party root creates it with the channel as the create
// parameter and recreates it when the shown channel changes. Client
// context thread only.

#include "Engine/Frame/FrameCore.h"

#include <cstdint>

namespace PortalClient {
class IChannel;
class IUser;
}  // namespace PortalClient

enum : uint32_t {
    // The list of rows.
    PARTY_FRAME_CHILD_LIST = 0,
    PARTY_FRAME_LIST_STYLE = 0x230,
    // Rows: full, and compact (the member row's compact bit).
    PARTY_FRAME_ROW_STYLE = 0x30,
    PARTY_FRAME_ROW_STYLE_COMPACT = 0x130,
};

namespace Ui::Party {

class IPartyFrame {
public:
    // The shown channel; null once it is gone.
    virtual PortalClient::IChannel* GetChannel() = 0;
    // The row index of the user's row; 0 when the user has none.
    virtual uint32_t GetRowIndex(PortalClient::IUser* user) = 0;

protected:
    ~IPartyFrame() = default;
};

// Whether the user gets no row in a frame of the channel: the local user,
// a user whose party or team channel is another, or one that is not member
// or leader of it.
bool PartyFrameIsExcluded(PortalClient::IChannel* channel, PortalClient::IUser* user);

}  // namespace Ui::Party

void PartyFrameProc(const FrameMsgHdr* hdr, void* param, void* out);
