#pragma once
// An order given to a collider from outside: while it runs, the listeners
// it tells may destroy colliders (its own among them), and those deletions
// wait until the outermost order returns, as they wait for the end of a
// step inside one.

#include "Engine/Map/Collide/CollideSceneInt.h"

namespace MapCollide {

class CColliderOrderScope {
public:
    explicit CColliderOrderScope(CCollideScene* scene) : m_scene(scene) { m_scene->BeginOrder(); }
    ~CColliderOrderScope() { m_scene->EndOrder(); }
    CColliderOrderScope(const CColliderOrderScope&) = delete;
    CColliderOrderScope& operator=(const CColliderOrderScope&) = delete;

private:
    CCollideScene* m_scene;
};

}  // namespace MapCollide
