#pragma once
// The base of the compass's object frames: each takes its world-map object
// and render manager from its create parameters and follows whether the
// object is on the rim (RENDER_MANAGER_MSG_ON_EDGE). A frame class C
// derives from TCompassObjectFrame<C> and may declare OnObject(mouse
// flags), called once both are there, and OnEdgeChanged(). Client context
// thread only.

#include "Core/Common/Assert.h"
#include "Engine/Controls/CtlInstance.h"
#include "Engine/Frame/FrameContent.h"
#include "Game/Ui/Services/WorldMapManagers/MmRenderManager.h"
#include "Game/WorldMapModel/WmmKinds.h"

namespace Ui::Compass {

namespace WM = WorldMapModel;

// What every object frame takes at creation: its object, the manager and
// whether the object is on the rim.
template <class C>
class TCompassObjectFrame : public TCtlInstance<C> {
public:
    void OnCreate(const WorldMapManagers::RendererObjectCreateParams* params) {
        ASSERTMSG(params, "msg.createParam");
        if (!params)
            return;
        ASSERTMSG(params->object, "model");
        ASSERTMSG(params->renderManager, "m_renderManager");
        m_object = params->object;
        m_renderManager = params->renderManager;
        if (m_object && m_renderManager)
            static_cast<C*>(this)->OnObject(params->mouseFlags);
    }
    void OnControlMsg(const FrameMsgHdr& hdr, void* param, void*) {
        if (hdr.msgId != WorldMapManagers::RENDER_MANAGER_MSG_ON_EDGE || !param)
            return;
        const bool onEdge = *static_cast<const uint32_t*>(param) != 0;
        if (onEdge == m_onEdge)
            return;
        m_onEdge = onEdge;
        FrameInvalidate(this->ThisFrame());
        static_cast<C*>(this)->OnEdgeChanged();
    }

protected:
    // Above its siblings, as the manager orders the object.
    void RaiseLayer() const {
        if (m_object && m_renderManager)
            FrameSetLayer(this->ThisFrame(), int32_t(m_renderManager->GetChildCode(*m_object)));
    }
    void OnObject(uint32_t) {}
    void OnEdgeChanged() {}

    WM::IWorldMapModel* m_object = nullptr;
    WorldMapManagers::IRendererManager* m_renderManager = nullptr;
    bool m_onEdge = false;
};

}  // namespace Ui::Compass
