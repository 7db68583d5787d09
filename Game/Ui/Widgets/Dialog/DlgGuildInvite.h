#pragma once
// The guild invitation prompt: when a guild invites a player who is in no
// guild, it names the guild and offers to open the guild window, where the
// invitation is answered. It follows the guild's name and tag and goes when
// the guild goes. The dialog manager opens it (dialog 13) with the guild as
// the create parameter. Client context thread only.

#include "Engine/Frame/FrameCore.h"

#include <cstdint>

namespace Ui::DialogGuildInvite {

enum : uint32_t {
    GUILD_INVITE_CHILD_CLOSE = 0,
    GUILD_INVITE_CHILD_OPEN_GUILD = 1,
    GUILD_INVITE_CHILD_TEXT = 3,
    GUILD_INVITE_TEXT_CLOSE = 47127,
    GUILD_INVITE_TEXT_OPEN_GUILD = 47604,
    // 7 the guild's name, 8 its tag.
    GUILD_INVITE_TEXT = 48761,
};

inline constexpr float GUILD_INVITE_GAP = 3;

}  // namespace Ui::DialogGuildInvite

void GuildInviteDialogProc(const FrameMsgHdr* hdr, void* param, void* out);
