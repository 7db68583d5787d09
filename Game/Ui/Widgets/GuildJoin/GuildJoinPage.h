#pragma once
// The join page, the guild window's last tab: the guilds the player has
// joined and the invitations. Client context thread only.

#include "Engine/Frame/FrameCore.h"

void GuildJoinPageProc(const FrameMsgHdr* hdr, void* param, void* out);
