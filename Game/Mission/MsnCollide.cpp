// The mission client's collision scene listener.

#include "Game/Mission/MsnCollide.h"

#include "Engine/Map/Collide/CollideScene.h"
#include "Game/Mission/MsnState.h"
#include "Game/TimeOfDay/TodCliContext.h"

namespace MissionClient {

CCollideSceneCallback::CCollideSceneCallback(ICollideScene* scene) : m_scene(scene) {
    m_scene->AddNotify(this, COLLIDE_NOTIFY_PRIORITY_OTHER);
}

CCollideSceneCallback::~CCollideSceneCallback() {
    // A map that went meanwhile took its scene and the registration along.
    if (CollideSceneGet() == m_scene)
        m_scene->RemoveNotify(this);
}

void CCollideSceneCallback::OnSceneAdvanceBegin(uint32_t stepMs, uint32_t) {
    TimeOfDayClient::TodCliContextGet()->Advance(stepMs);
}

CCollideSceneCallback* MsnCollideListen() {
    ICollideScene* scene = CollideSceneGet();
    return scene ? new CCollideSceneCallback(scene) : nullptr;
}

void MsnCollideStop(CContext* context) {
    delete context->collideSceneCallback;
    context->collideSceneCallback = nullptr;
}

}  // namespace MissionClient
