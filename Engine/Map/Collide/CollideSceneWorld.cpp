// The scene's world over the physics kit, with the scene's layer pairs.

#include "Engine/Map/Collide/CollideScene.h"

#include "Kits/Physics/Physics.h"

namespace MapCollide {

namespace {

// Layers 1 to 31 collide with nothing until the pairs below are enabled.
constexpr uint32_t kCollideLayersButZero = 0xFFFFFFFE;

struct CollideLayerPair {
    uint32_t a;
    uint32_t b;
};

// Props, terrain, zones, obstacles and layers 4, 5 against characters,
// dynamic and keyframed bodies; layer 9 against characters and keyframed
// bodies; layer 10 against layer 2; dynamic bodies against characters.
constexpr CollideLayerPair kCollideLayerPairs[] = {
    {0x7830, 0x1FE},
    {0x200, 0xC6},
    {0x400, 0x4},
    {0x8, 0x6},
};

class CCollideKitWorld final : public ISceneWorld {
public:
    explicit CCollideKitWorld(CPhysWorld* world) : m_world(world) {}
    ~CCollideKitWorld() override { PhysRelease(m_world); }
    CCollideKitWorld(const CCollideKitWorld&) = delete;
    CCollideKitWorld& operator=(const CCollideKitWorld&) = delete;

    void AddBodies(CPhysBody* const* bodies, unsigned count) override {
        m_world->AddBodies(bodies, count, true);
    }
    void AddPhantoms(CPhysPhantom* const* phantoms, unsigned count) override {
        m_world->AddPhantoms(phantoms, count);
    }
    void RemoveBodies(CPhysBody* const* bodies, unsigned count) override {
        m_world->RemoveBodies(bodies, count);
    }
    void RemovePhantom(CPhysPhantom* phantom) override {
        if (phantom->GetWorld() == m_world)
            m_world->RemovePhantom(phantom);
    }
    bool IsInWorld(const CPhysBody* body) override { return body->GetWorld() == m_world; }
    bool IntegrateAndCollide(float seconds) override {
        m_world->Integrate(seconds);
        m_world->Collide();
        return true;
    }
    void MoveMarker(float seconds) override { m_world->SetFrameTimeMarker(seconds); }
    void AdvanceTime() override { m_world->AdvanceTime(); }
    CPhysWorld* GetKitWorld() override { return m_world; }

private:
    CPhysWorld* m_world;
};

}  // namespace

void CollideSceneSetLayerPairs(CPhysLayerTable* table) {
    table->DisableCollisions(kCollideLayersButZero, kCollideLayersButZero);
    for (const CollideLayerPair& pair : kCollideLayerPairs)
        table->EnableCollisions(pair.a, pair.b);
}

std::unique_ptr<ISceneWorld> CollideSceneWorldCreate(const Vec3& broadphaseMin,
                                                     const Vec3& broadphaseMax) {
    PhysWorldInfo info;
    info.broadphase = {broadphaseMin, broadphaseMax};
    info.gravity = {0.0f, 0.0f, 0.0f};
    info.collisionTolerance = 0.1f;
    info.solverIterations = 2;
    CPhysWorld* world = CPhysWorld::Create(info);
    CollideSceneSetLayerPairs(&world->GetLayerTable());
    return std::make_unique<CCollideKitWorld>(world);
}

}  // namespace MapCollide
