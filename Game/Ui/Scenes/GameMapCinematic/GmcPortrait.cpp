// The map-cinematic portrait: the portrait manager's portrait of the
// speaker, masked.

#include "Game/Ui/Scenes/GameMapCinematic/GmcPortrait.h"

#include "Core/Common/Assert.h"
#include "Game/Char/Cli/ChCliContext.h"
#include "Game/Ui/Services/Portraits/PortraitDraw.h"
#include "Game/Ui/Services/Portraits/PortraitManager.h"

namespace {

// The layer handed to the portrait manager's quad draw for the one quad this frame paints.
constexpr uint32_t GMC_PORTRAIT_LAYER = 0;

}  // namespace

namespace Ui {

// Gives back the one reference taken in the paint handler; a frame that never found its character
// holds none.
CGmcPortrait::~CGmcPortrait() {
    if (m_portrait)
        UiPortraitManager()->ReleasePortrait(&m_portrait);
}

void CGmcPortrait::OnCreate(const GmcPortraitCreateParams* params) {
    ASSERTMSG(params, "msg.createParam");
    if (!params)
        return;
    // Agent id 0 means no agent: the paint handler then skips the lookup and draws nothing.
    ASSERTMSG(params->agentId, "createParams.agentId");
    m_agentId = params->agentId;
}

void CGmcPortrait::OnMsg(TCtlMsg<FRAME_MSG_PAINT>, const FrameMsgHdr&, void* param, void*) {
    // The character is looked up again at each paint and never kept, so no pointer to it can go
    // stale between paints.
    CharClient::CContext* characters = m_agentId ? CharClientContext() : nullptr;
    CharClient::CCharacter* character = characters ? characters->GetCharacter(m_agentId) : nullptr;
    if (!character)
        return;
    // The null test keeps this to one request per frame object, which matches the single release
    // in the destructor.
    if (!m_portrait)
        m_portrait = UiPortraitManager()->GetCharacterPortrait(character, uint32_t(GMC_PORTRAIT_SIZE),
                                                               uint32_t(GMC_PORTRAIT_SIZE), PORTRAIT_FRAMING_0, 0);
    const auto* paint = static_cast<const FramePaintMsg*>(param);
    FrameContentParams params;
    params.Init();
    UiPortraitDrawQuad(ThisFrame(), m_portrait, GMC_PORTRAIT_SHADER, GMC_PORTRAIT_ART_MASK,
                       {GMC_PORTRAIT_SIZE, GMC_PORTRAIT_SIZE}, params, {paint->x0, paint->y0, paint->x1, paint->y1},
                       GMC_PORTRAIT_LAYER);
}

void CGmcPortrait::OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
    // The answer is the same fixed size the portrait is requested and drawn at, so the art is not
    // scaled at native size.
    auto* msg = static_cast<FrameNativeSizeMsg*>(param);
    msg->answer[0] = GMC_PORTRAIT_SIZE;
    msg->answer[1] = GMC_PORTRAIT_SIZE;
}

}  // namespace Ui

void GmcPortraitProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::CGmcPortrait::FrameProc(hdr, param, out);
}
