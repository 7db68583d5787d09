#include "Game/Ui/Widgets/GuildJoin/GuildJoinPage.h"

// An empty page until the join page's own widget is in this client.
void GuildJoinPageProc(const FrameMsgHdr* hdr, void* param, void* out) {
    FrameDefProc(hdr, param, out);
}
