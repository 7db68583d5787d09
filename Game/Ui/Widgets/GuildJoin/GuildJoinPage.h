#pragma once
// The join page, the guild window's last tab: the guilds the player has
// joined and those that invited him, the selected guild's info panel and
// the guild creation popup (GuildJoinInt.h). Client context thread only.

#include "Engine/Frame/FrameCore.h"

// The tab's page procedure; no create parameter.
void GuildJoinPageProc(const FrameMsgHdr* hdr, void* param, void* out);
