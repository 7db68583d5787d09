/*
 * Draws a character's portrait into a UI frame. Control messages note a new agent or a refresh and
 * invalidate the frame; the paint handler does the rest: it asks the portrait manager for a
 * portrait when none is held, builds a material from its texture and draws one quad. A free
 * function turns the frame style into shader, size and framing. The portrait is kept between
 * paints and given back when the agent changes or the frame is destroyed.
 */
#include "Game/Ui/Widgets/AgentStatus/AsPortrait.h"

#include "Core/Common/Assert.h"
#include "Core/Common/RefLink.h"
#include "Engine/Controls/CtlInstance.h"
#include "Engine/Frame/FrameContent.h"
#include "Engine/Frame/FrameMsg.h"
#include "Engine/Gr/GrMaterial.h"
#include "Engine/Gr/GrTexture.h"
#include "Game/Agent/AgAgent.h"
#include "Game/Char/Cli/ChCliCharacter.h"
#include "Game/Gadget/Cli/GdCliContext.h"
#include "Game/Ui/Controls/CtlDialogArt.h"
#include "Game/Ui/Services/Art/UiArt.h"
#include "Game/Ui/Services/MaterialCache/McMaterial.h"
#include "Game/Ui/Services/Portraits/PortraitManager.h"
#include "Game/Ui/Widgets/AgentStatus/AsCommon.h"

#include <utility>

namespace {

Ui::IPortraitManager* s_portraitManager = nullptr;

// The override is looked up on each call, so a change takes effect at the next request or release.
Ui::IPortraitManager* PortraitManager() {
    return s_portraitManager ? s_portraitManager : UiPortraitManager();
}

}  // namespace

// A held portrait is released to whichever manager is current at that moment, so change the
// manager only while no frame holds a portrait.
void AgentStatusPortraitSetManager(Ui::IPortraitManager* manager) {
    s_portraitManager = manager;
}

// Masked wins over downed, and among size bits 32 wins over 64 and 64 over 128. Style 0x5200 gives
// shader 13, one texture, side 32 and the close framing; adding 0x2000 changes that to shader 24
// with two textures.
PortraitLook AgentStatusPortraitLook(uint32_t style) {
    PortraitLook look = {AGENT_STATUS_PORTRAIT_SHADER_PLAIN, 1, 64, false};
    if (style & AGENT_STATUS_PORTRAIT_STYLE_MASKED)
        look = {AGENT_STATUS_PORTRAIT_SHADER_MASKED, 2, 64, false};
    else if (style & AGENT_STATUS_PORTRAIT_STYLE_DOWNED)
        look.shader = AGENT_STATUS_PORTRAIT_SHADER_DOWNED;
    // Runs after the shader choice because the masked case replaces the whole look, side included.
    // With no size bit the side stays 64.
    if (style & AGENT_STATUS_PORTRAIT_STYLE_SIZE_32)
        look.side = 32;
    else if (style & AGENT_STATUS_PORTRAIT_STYLE_SIZE_64)
        look.side = 64;
    else if (style & AGENT_STATUS_PORTRAIT_STYLE_SIZE_128)
        look.side = 128;
    look.closeFraming = (style & AGENT_STATUS_PORTRAIT_STYLE_FLAG) && !(style & AGENT_STATUS_PORTRAIT_STYLE_FLAG_OFF);
    return look;
}

namespace Ui::AgentStatus {

class CPortraitFrame final : public TFrame<CPortraitFrame, IAgentStatusPortrait> {
public:
    ~CPortraitFrame() { ReleasePortrait(); }

    void OnCreate(const void*) {}

    void OnControlMsg(const FrameMsgHdr& hdr, void* param, void*) {
        switch (hdr.msgId) {
            case AGENT_STATUS_PORTRAIT_MSG_REFRESH:
                m_refresh = true;
                FrameInvalidate(ThisFrame());
                return;
            case AGENT_STATUS_PORTRAIT_MSG_SET_AGENT: SetAgent(static_cast<IAgent*>(param)); return;
            default:
                AgentStatusAssertUnknownMsg(hdr);
        }
    }

    void OnMsg(TCtlMsg<FRAME_MSG_PAINT>, const FrameMsgHdr& hdr, void* param, void*) {
        IAgent* agent = m_agent.Get();
        if (!agent)
            return;
        const auto* paint = static_cast<const FramePaintMsg*>(param);
        const FrameRect rect = {paint->x0, paint->y0, paint->x1, paint->y1};
        if (agent->GetType() == AGENT_TYPE_CHAR) {
            PaintCharacter(AgentStatusCharacterOf(agent), hdr.style, rect);
            return;
        }
        // A gadget names no portrait picture: the frame stays empty.
    }

    // IAgentStatusPortrait
    bool HoldsPortrait() const override { return m_portrait != nullptr; }
    uint32_t GetDrawnTextureCount() const override { return m_drawnTextures; }

private:
    // The old portrait goes before the next paint asks for the new one.
    void SetAgent(IAgent* agent) {
        // Giving the same agent again keeps the held portrait and causes no repaint.
        if (agent == m_agent.Get())
            return;
        m_agent.Set(agent);
        FrameInvalidate(ThisFrame());
        // Painting requests a portrait only while m_portrait is null, so without this release the
        // new agent would be drawn with the old one's picture.
        ReleasePortrait();
    }
    void ReleasePortrait() {
        if (m_portrait)
            PortraitManager()->ReleasePortrait(&m_portrait);
        m_portrait = nullptr;
    }

    // A character gone since the agent was given draws nothing.
    void PaintCharacter(CharClient::CCharacter* character, uint32_t style, const FrameRect& rect) {
        if (!character)
            return;
        const PortraitLook look = AgentStatusPortraitLook(style);
        const MaterialShaderInfo shader = UiMaterialCache()->GetShaderInfo(look.shader);
        const bool refresh = std::exchange(m_refresh, false);
        IPortraitManager* portraits = PortraitManager();
        // The manager is told size and framing only in this request; later paints reuse the held
        // portrait without asking again.
        if (!m_portrait)
            m_portrait = portraits->GetCharacterPortrait(character, look.side, look.side,
                                                         look.closeFraming ? PORTRAIT_FRAMING_1 : PORTRAIT_FRAMING_0,
                                                         refresh ? PORTRAIT_REQUEST_FLAG_FORCE : 0);
        // When only the shader data is missing, the portrait stays held and the next paint goes on
        // from it.
        if (!m_portrait || !shader.data)
            return;
        const PortraitTexture portrait = portraits->GetPortraitTexture(m_portrait);
        CIGrTexture* textures[2] = {portrait.texture, nullptr};
        uint32_t count = 1;
        if (look.textures == 2)
            textures[count++] = UiMaterialCache()->GetFileTexture(CUiArtName(AGENT_STATUS_PORTRAIT_ART_MASK).Get());
        ASSERTMSG(count == shader.textureCount, "textures.Count() == shaderTextureCount");
        CIGrMaterial* material = nullptr;
        // A texture count the shader does not expect, or a missing portrait or mask picture, gives
        // no material, and nothing is drawn.
        if (count == shader.textureCount && textures[0] && (count == 1 || textures[1]))
            material = GrMaterialCreateFromData(shader.bytes, shader.data, count, textures,
                                                MATERIAL_CACHE_MATERIAL_FLAGS, GR_SORT_DEFAULT);
        // The textures fetched above are released whether or not a material was made; a return
        // added between the fetch and this loop would leak them.
        for (CIGrTexture* texture : textures)
            if (texture)
                GrTextureRelease(texture);
        if (!material)
            return;
        // Set only once a material exists: a paint that gives up earlier leaves the previous count
        // standing.
        m_drawnTextures = count;
        FrameContentParams params;
        params.Init();
        params.SetTextureRect(0, {portrait.u0, portrait.v0, portrait.u1, portrait.v1});
        // The downed shader gets its parameter through the insets of the frame params: 1 while the
        // character is in mode 1, otherwise 0.
        if (look.shader == AGENT_STATUS_PORTRAIT_SHADER_DOWNED) {
            const Vec4 downed = UiMaterialCache()->MakeScalarParams(character->IsMode1() ? 1.0f : 0.0f);
            params.SetInsets(downed.x, downed.y, downed.z, downed.w);
        }
        const float side = float(look.side);
        CtlDialogArtDrawQuad(ThisFrame(), params, material, {side, side}, rect, 0, 0xFFFFFFFF);
    }

    TAgentRef m_agent;
    // Owned by this frame from the first successful request until ReleasePortrait; null makes the
    // next character paint ask for one.
    Portraits::PortraitCacheData* m_portrait = nullptr;
    uint32_t m_drawnTextures = 0;
    bool m_refresh = false;
};

}  // namespace Ui::AgentStatus

void AgentStatusPortraitProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::AgentStatus::CPortraitFrame::FrameProc(hdr, param, out);
}
