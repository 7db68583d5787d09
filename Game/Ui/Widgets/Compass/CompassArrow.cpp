/*
 * Draws the player's arrow as a quad turned with the camera, but only while the map itself stays
 * unturned. Each paint reads the camera direction afresh, and each advance asks for a repaint, so
 * the arrow keeps up with the camera without being told of its turns.
 */
#include "Game/Ui/Widgets/Compass/CompassArrow.h"

#include "Core/Common/Assert.h"
#include "Engine/Controls/CtlInstance.h"
#include "Engine/Frame/FrameContent.h"
#include "Game/Pref/Pref.h"
#include "Game/Ui/Services/Art/UiArt.h"
#include "Game/Ui/Services/WorldMapManagers/MmRenderManager.h"
#include "Game/Ui/Widgets/Compass/Compass.h"
#include "Game/Ui/Widgets/Compass/CompassHelpers.h"
#include "Game/WorldMapModel/WmmContext.h"

namespace Ui::Compass {

namespace {

constexpr uint32_t COMPASS_ARROW_SHADER = 35;

class CPlayerArrowFrame final : public TCtlInstance<CPlayerArrowFrame> {
public:
    void OnCreate(const WorldMapManagers::RendererObjectCreateParams* params) {
        ASSERTMSG(params, "createParams");
        if (!params)
            return;
        ASSERTMSG(params->object && params->renderManager, "createParams");
        ASSERTMSG(params->object && params->object->GetModelType() == WorldMapModel::WORLD_MAP_MODEL_TYPE_AGENT,
                  "model->GetModelType() == WORLD_MAP_MODEL_TYPE_AGENT");
        // Borrowed from the create parameters. If those were null it stays null, and the natural
        // size falls back to scale 1.
        m_renderManager = params->renderManager;
    }

    void OnMsg(TCtlMsg<FRAME_MSG_PAINT>, const FrameMsgHdr&, void* param, void*) {
        if (!PrefGetFlag(PREF_FLAG_COMPASS_ROTATION))
            return;
        const auto* paint = static_cast<const FramePaintMsg*>(param);
        Vec3 direction;
        // The quad is shifted so that the art's pivot lands on the centre of the paint rectangle.
        // For a rectangle of 190 by 190 and direction (1, 0) the quad's centre is about (266.1,
        // 95), turned by pi / 4, and the pivot is at (95, 95).
        const CompassArrowQuad quad =
            CompassArrowQuadOf({paint->x0, paint->y0, paint->x1, paint->y1}, *CompassCameraDirection(&direction));
        FrameContentParams params;
        params.Init();
        params.SetRotation(quad.rotation);
        params.pixelSnap = 0;
        UiArtDrawQuad(ThisFrame(), COMPASS_ART_PLAYER_ARROW, COMPASS_ARROW_SHADER,
                      {COMPASS_ARROW_ART_SIZE, COMPASS_ARROW_ART_SIZE}, params, quad.rect, 0);
    }
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
        auto* msg = static_cast<FrameNativeSizeMsg*>(param);
        // A compass 95 wide is at scale 0.5, so the arrow's frame is 95 too and covers the disc.
        const float s = m_renderManager ? CompassFrameScale(m_renderManager->GetParentFrameId()) : 1;
        msg->answer[0] = COMPASS_DISC_SIZE * s;
        msg->answer[1] = COMPASS_DISC_SIZE * s;
    }
    void OnMsg(TCtlMsg<FRAME_MSG_ADVANCE>, const FrameMsgHdr&, void*, void*) { FrameInvalidate(ThisFrame()); }

private:
    WorldMapManagers::IRendererManager* m_renderManager = nullptr;
};

}  // namespace

}  // namespace Ui::Compass

void CompassPlayerArrowProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::Compass::CPlayerArrowFrame::FrameProc(hdr, param, out);
}
