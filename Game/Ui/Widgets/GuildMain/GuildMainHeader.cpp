#include "Engine/Controls/CtlInstance.h"
#include "Game/Ui/Widgets/GuildMain/GuildMain.h"

namespace {

// An empty header until the main page's own is in this client.
class CGuildMainHeaderStandIn final : public TFrame<CGuildMainHeaderStandIn, Ui::GuildMain::IGuildMainHeader> {
public:
    void SetGuild(GuildClient::IGuild*) override {}
};

}  // namespace

void GuildMainHeaderProc(const FrameMsgHdr* hdr, void* param, void* out) {
    CGuildMainHeaderStandIn::FrameProc(hdr, param, out);
}
