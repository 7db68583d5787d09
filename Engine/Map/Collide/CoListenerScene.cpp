// The scene's side of its kit listeners and debug view.

#include "Engine/Map/Collide/CoListener.h"
#include "Engine/Map/Collide/CollideSceneInt.h"

namespace MapCollide {

// Builds the listener set and, when there is a kit world, registers its border listener there; the
// attach, detach, debug view and callback shape methods dereference the set unchecked, so they
// work only between this call and ReleaseListeners.
void CCollideScene::CreateListeners() {
    m_listeners = std::make_unique<CollideSceneListeners>(this);
    if (CPhysWorld* world = m_world ? m_world->GetKitWorld() : nullptr)
        world->SetBorderListener(&m_listeners->border);
}

void CCollideScene::ReleaseListeners() {
    if (CPhysWorld* world = m_world ? m_world->GetKitWorld() : nullptr)
        world->SetBorderListener(nullptr);
    // The border listener lives inside this set, so the kit world has to drop its pointer before
    // the set is freed.
    m_listeners.reset();
}

void CCollideScene::AttachEntityListeners(CPhysBody* body) {
    m_listeners->entity.Attach(body);
}

void CCollideScene::DetachEntityListeners(CPhysBody* body) {
    m_listeners->entity.Detach(body);
}

CCollideDebugView& CCollideScene::DebugView() {
    return m_listeners->debugView;
}

IPhysPhantomListener* CCollideScene::CallbackShapeListener() {
    return &m_listeners->callback.listener;
}

CPhysShape* CCollideScene::CallbackShape(bool raycasted) {
    return raycasted ? m_listeners->callback.raycasted : m_listeners->callback.shape;
}

}  // namespace MapCollide
