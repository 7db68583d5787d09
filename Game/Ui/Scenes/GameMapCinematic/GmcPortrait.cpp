// The map-cinematic portrait. The client has no characters by agent yet,
// so no agent has a character to portray and the portrait draws nothing
// (as for a missing character); docs/ui-selection-grid.md says what it
// will draw.

#include "Game/Ui/Scenes/GameMapCinematic/GmcPortrait.h"

#include "Core/Common/Assert.h"

namespace Ui {

void CGmcPortrait::OnCreate(const GmcPortraitCreateParams* params) {
    ASSERTMSG(params, "msg.createParam");
    if (!params)
        return;
    ASSERTMSG(params->agentId, "createParams.agentId");
    m_agentId = params->agentId;
}

void CGmcPortrait::OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
    auto* msg = static_cast<FrameNativeSizeMsg*>(param);
    msg->answer[0] = GMC_PORTRAIT_SIZE;
    msg->answer[1] = GMC_PORTRAIT_SIZE;
}

}  // namespace Ui

void GmcPortraitProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::CGmcPortrait::FrameProc(hdr, param, out);
}
