#pragma once
// The collision scene's implementation: what scene creation, the colliders
// and the models call besides the ICollideScene interface.

#include "Core/Basics/MathQuat.h"
#include "Core/Collections/List.h"
#include "Engine/Map/Collide/CoKeyframedRegistry.h"
#include "Engine/Map/Collide/CoShape.h"
#include "Engine/Map/Collide/CoShapeCache.h"
#include "Engine/Map/Collide/CollideModel.h"
#include "Engine/Map/Collide/CollideNotifyQueue.h"
#include "Engine/Map/Collide/CollideScene.h"
#include "Kits/Physics/Physics.h"

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

namespace NMap {
class IMap;
}

namespace MapCollide {

// Steps per Advance at most (one second); the time beyond is dropped.
inline constexpr uint32_t COLLIDE_MAX_STEPS_PER_ADVANCE = 25;
inline constexpr float COLLIDE_STEP_SECONDS = 0.04f;

// The scene's boxes and rectangles at creation (kit units for the world
// box, game units for the rectangles).
struct CollideSceneSetup {
    MathRect clipRect;
    MathRect mapRect;
    Vec3 worldMin;
    Vec3 worldMax;
};

// The broad-phase box: the world box grown by 192 kit units on each side.
Aabb CollideSceneBroadphaseBox(const CollideSceneSetup& setup);

class CCollideScene;
class IMovingPlatform;
class CCollideDebugView;
class CGeometrySet;
struct CollideSceneListeners;
// A scene over a new kit world for the setup.
CCollideScene* CollideSceneNew(NMap::IMap* map, const CollideSceneSetup& setup);

class CCollideScene final : public ICollideScene {
public:
    CCollideScene(NMap::IMap* map, const CollideSceneSetup& setup, std::unique_ptr<ISceneWorld> world);
    ~CCollideScene() override;
    CCollideScene(const CCollideScene&) = delete;
    CCollideScene& operator=(const CCollideScene&) = delete;

    // IMapCollide.
    uint32_t Cast(const Vec3& a, const Vec3& b, int32_t filter, MapCollideResult* result) override;
    uint32_t Query(uint32_t a, uint32_t b, uint32_t c, uint32_t d) override;
    void ResetForVisit() override {}
    void DebugUpdate(const Vec3& eye, const Vec3& target, const Vec3& up) override {}

    // ICollideScene.
    void Advance(float seconds) override;
    uint32_t CastRay(const Vec3& from, const Vec3& to, uint32_t flags,
                     MapCollideResult* result) override;
    uint32_t CastSphere(const Vec3& from, const Vec3& to, float radius, Vec3* hit) override;
    void Settle() override;
    void RefreshProps() override;
    void AddNotify(ICollideSceneNotify* notify, int32_t priority) override;
    void RemoveNotify(ICollideSceneNotify* notify) override;
    const MathRect* GetClipRect() override { return &m_clipRect; }
    void GetBounds(Aabb* box) override;
    void FindColliders(uint32_t kindMask, const Aabb& box,
                       std::vector<ICollider*>* out) override;
    void ToWorldPoint(Vec3* out, const Point3f& point) override;
    bool RayCast(const Point3f& from, const Point3f& to, uint32_t layerMask,
                 CollideHit* hit) override;
    bool RayCastAll(const Point3f& from, const Point3f& to, uint32_t layerMask,
                    std::vector<CollideHit>* hits) override;
    void BatchBegin() override;
    void BatchEnd() override;
    void SetObjectSection(uint32_t sectionId, uint64_t objectId) override;
    int32_t GetObjectSection(uint64_t objectId) override;
    void DumpKitMemory(std::vector<uint8_t>* text) override;

    // Whether the listener is registered, and with which priority.
    bool FindNotify(const ICollideSceneNotify* notify, int32_t* priority) const;

    // Bodies and phantoms: batched while a batch is open.
    void AddEntity(CPhysBody* body);
    void AddPhantom(CPhysPhantom* phantom);
    // Both do nothing for a body outside the world; both run the refresh
    // pass afterwards.
    void RemoveEntity(CPhysBody* body);
    void RemoveEntityUnbatched(CPhysBody* body);
    void RemovePhantom(CPhysPhantom* phantom, bool refresh);
    // A body that is in the world, without the refresh pass.
    void RemoveEntityNow(CPhysBody* body);

    // Colliders.
    uint64_t NextObjectId();
    // The scene owns the colliders of its awake and asleep lists and
    // deletes them with itself.
    void LinkAwake(ISceneCollider* collider);
    // At the head of the awake list: moving platforms advance before
    // their riders.
    void LinkAwakeHead(ISceneCollider* collider);
    void LinkAsleep(ISceneCollider* collider);
    void AddCleanup(ISceneCollider* collider);
    void AddRefresh(ISceneCollider* collider);
    // Registers a platform that has a section and tells the listeners of
    // its section.
    void RegisterPlatform(IMovingPlatform* platform);
    // The moving platform of a section or of a prop id, or null; platforms
    // stay registered until their colliders go.
    IMovingPlatform* GetSectionCollider(int32_t sectionId) const override;
    IMovingPlatform* FindPlatformByObjectId(uint64_t objectId) const;
    // The next prop id and section the scene knows at or after the cursor.
    bool NextObjectSection(uint32_t* cursor, uint64_t* objectId, int32_t* sectionId) const;
    CPlatformRegistry& Platforms() { return m_platforms; }
    bool IsAdvancing() const { return (m_stateFlags & STATE_ADVANCING) != 0; }
    CNotifyQueue& Notifications() { return m_notifyQueue; }
    // Orders given to colliders outside a step, nested as listeners give
    // more: while one runs a collider's destruction waits, and the cleanup
    // pass runs when the outermost returns.
    void BeginOrder() { ++m_orderDepth; }
    void EndOrder();
    bool IsInOrder() const { return m_orderDepth != 0; }

    // Models, the geometry set and the manifest, owned by the scene.
    void AdoptModel(ISceneOwned* model);
    // Model bodies the scene takes out of the world with itself.
    void AddModelBody(CPhysBody* body);
    // A map prop under its 64-bit id; its body (if any) joins the model
    // bodies.
    void AdoptProp(uint64_t propId, CModelProp* prop);
    // Hands a prop to the caller (a keyframed collider built on it), its
    // body out of the world; null without a prop of that id.
    CModelProp* TakeProp(uint64_t propId);
    // The geometry set that collision models load into (owned elsewhere,
    // by the scene's models); without one no model loads.
    void SetGeometrySet(CGeometrySet* set) { m_geometrySet = set; }
    // A collision model by file name, loaded when not known yet; null when
    // it cannot be had.
    CGeometry* LoadCollisionModel(const char16_t* fileName);

    // Time between steps.
    uint32_t GetStepCounter() const { return m_stepCounter; }
    double GetCurrentTime() const { return m_currentTime; }
    double GetSolverTime() const { return m_solverTime; }
    // The blend between the last two steps, 0..1.
    float InterpolationFactor() const;
    Vec3 ExtrapolatePosition(const Vec3& velocity, const Vec3& position) const;
    // A body's pose blended between its last two steps (the rotation
    // linearly, not renormalised; the centre of mass alike).
    Quat InterpolatedRotation(const CPhysBody* body) const;
    PhysTransform InterpolatedTransform(const CPhysBody* body) const;
    Vec3 InterpolatedPosition(const CPhysBody* body) const;

    bool BroadphaseContains(const Vec3& kitPoint) const;
    NMap::IMap* GetMap() const { return m_map; }
    ISceneWorld* GetWorld() const { return m_world.get(); }
    // The kit world and the inner box that the casts clip to.
    CollideQuerySpace QuerySpace() const { return {m_world->GetKitWorld(), m_innerMin, m_innerMax}; }
    CCollideShapeCache& ShapeCache() { return m_shapeCache; }

    // The kit listeners: a dynamic body's contacts become records for its
    // collider while attached.
    void AttachEntityListeners(CPhysBody* body);
    void DetachEntityListeners(CPhysBody* body);
    CCollideDebugView& DebugView();
    // What the scene's phantom callback shapes tell.
    IPhysPhantomListener* CallbackShapeListener();
    // The scene's callback shapes (no reference added): the plain one or the
    // ray-castable one, for the volume of a bounding-volume shape.
    CPhysShape* CallbackShape(bool raycasted);

private:
    enum : uint32_t { STATE_ADVANCING = 1 };
    struct NotifyEntry {
        ICollideSceneNotify* notify;
        int32_t priority;
    };

    void KitStep(bool integrate, float seconds);
    void RunCleanups();
    void RunRefreshes();
    void ReleaseColliders();
    void ReleaseModels();
    void RebuildProp(CModelProp* prop);
    void UnlinkModelBody(CPhysBody* body);
    void DropLateTime(uint32_t stepsRun);
    void CreateListeners();
    void ReleaseListeners();

    Vec3 m_innerMin;
    Vec3 m_innerMax;
    Vec3 m_broadphaseMin;
    Vec3 m_broadphaseMax;
    MathRect m_clipRect;
    NMap::IMap* m_map;
    std::vector<NotifyEntry> m_notifyArray;
    CNotifyQueue m_notifyQueue;
    uint64_t m_nextObjectId = 0x20000000;
    uint32_t m_stateFlags = 0;
    uint32_t m_stepCounter = 0;
    // Frame time marker, current time and the time the last integration
    // reached, in seconds.
    double m_markerTime = 0.0;
    double m_currentTime = 0.0;
    double m_solverTime = 0.0;
    std::unique_ptr<ISceneWorld> m_world;
    CCollideShapeCache m_shapeCache;
    std::vector<std::unique_ptr<ISceneOwned>> m_models;
    std::vector<CPhysBody*> m_modelBodies;
    std::unordered_map<uint64_t, std::unique_ptr<CModelProp>> m_props;
    TList<ISceneCollider> m_awakeList;
    TList<ISceneCollider> m_asleepList;
    TList<ISceneCollider> m_colliderCleanupList;
    TList<ISceneCollider> m_colliderRefreshList;
    CPlatformRegistry m_platforms;
    // The kit's answer to FindColliders' box query, kept for reuse.
    std::vector<CPhysCollidable*> m_queryBuffer;
    int32_t m_batchRefCount = 0;
    std::vector<CPhysBody*> m_batchEntityArray;
    std::vector<CPhysPhantom*> m_batchPhantomArray;
    std::unique_ptr<CollideSceneListeners> m_listeners;
    CGeometrySet* m_geometrySet = nullptr;
    uint32_t m_orderDepth = 0;
};

}  // namespace MapCollide
