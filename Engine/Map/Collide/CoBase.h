#pragma once
// The common part of every collider (characters, dynamic and keyframed
// colliders): its kit body, listener and scene, its optional visibility
// phantom and the moving platform it rides on. It moves the collider between
// the scene's awake and asleep lists, defers what may not run while the kit
// steps (leaving the scene, losing the phantom, destruction) to the cleanup
// pass, and drives its body towards targets.

#include "Core/Basics/Point3f.h"
#include "Engine/Map/Collide/CoEntity.h"
#include "Engine/Map/Collide/CollideSceneInt.h"
#include "Kits/Physics/Physics.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace MapCollide {

class CColliderBase;
class CPhantomVisibility;

enum EColliderKind : uint32_t {
    COLLIDER_KIND_CHARACTER = 0,  // full and simple client characters
    COLLIDER_KIND_DYNAMIC = 1,
    COLLIDER_KIND_KEYFRAMED = 2,
    // No collider of ours has it; visibility never reports it.
    COLLIDER_KIND_UNSEEN = 4,
};

// The base's flags; derived colliders use the bits above.
enum : uint32_t {
    COLLIDER_FLAG_AWAKE = 0x1,
    COLLIDER_FLAG_ENTERED_SCENE = 0x2,
    COLLIDER_FLAG_LEFT_SCENE = 0x4,
    COLLIDER_FLAG_DESTROY_PENDING = 0x8,
    COLLIDER_FLAG_PHANTOM_REMOVAL_PENDING = 0x10,
    COLLIDER_FLAG_LEAVE_PENDING = 0x20,
    COLLIDER_FLAG_REFRESH_PENDING = 0x40,
};

// A platform flag: its riders' bodies never deactivate.
inline constexpr uint32_t PLATFORM_FLAG_KEEP_RIDERS_AWAKE = 0x1;

// A moving platform (a keyframed collider) as its riders see it.
class IMovingPlatform {
public:
    virtual void AddRider(CColliderBase* rider) = 0;
    virtual void RemoveRider(CColliderBase* rider) = 0;
    virtual uint32_t GetPlatformFlags() = 0;
    // The platform's frame as of the last step, tagged with its section.
    virtual CPhysSectionFrame GetSectionFrame() = 0;
    // The same frame interpolated to the scene's current time.
    virtual CPhysSectionFrame GetInterpolatedSectionFrame() = 0;
    // What the platform registry knows it by: its prop id and its section
    // (-1: none), which the registry may change.
    virtual uint64_t GetPlatformPropId() = 0;
    virtual int32_t GetPlatformSectionId() = 0;
    virtual void SetPlatformSectionId(int32_t sectionId) = 0;

protected:
    ~IMovingPlatform() = default;
};

class CColliderBase : public IEntity, public ISceneCollider {
public:
    CColliderBase(uint32_t kind, CCollideScene* scene, IColliderNotify* listener);
    // Deletes through Destroy (or the scene at its end) only.
    ~CColliderBase() override;
    CColliderBase(const CColliderBase&) = delete;
    CColliderBase& operator=(const CColliderBase&) = delete;

    // IEntity: the body's layer; a border crossing goes straight to the
    // listener.
    uint32_t GetLayer() override;
    void OnBroadphaseBorder() override;
    ICollider* AsCollider() override { return nullptr; }
    CModelObstacle* AsObstacle() override { return nullptr; }
    CModelProp* AsProp() override { return nullptr; }
    CModelTerrain* AsTerrain() override { return nullptr; }
    CModelZone* AsZone() override { return nullptr; }

    // Moves between the awake and the asleep list, telling the listener.
    virtual void Wake();
    virtual void Sleep();
    virtual void OnContact(const CollideHit& hit) {}
    // The parent platform woke, slept, left the scene or was moved.
    virtual void OnPlatformWake(IMovingPlatform* platform);
    virtual void OnPlatformSleep(IMovingPlatform* platform);
    virtual void OnPlatformRemoved(IMovingPlatform* platform);
    virtual void OnPlatformMoved(IMovingPlatform* platform);
    // The platform this collider is, or null; platforms advance first.
    virtual IMovingPlatform* AsMovingPlatform() { return nullptr; }

    // ISceneCollider (Advance and Resettle stay for each collider).
    void RunDeferred() final;
    void RefreshVisibility() final;
    CPhysBody* GetSceneBody() final { return m_rigidBody; }

    // Holds the body (one reference), names this collider in its user data
    // and gives it the debug colour.
    void SetBody(CPhysBody* body, uint32_t debugColour, uint64_t userData);
    void ReleaseBody();
    void EnterScene();
    void LeaveScene();
    // Deferred while the kit steps or an order runs (until the outermost
    // returns); otherwise tells the listener, hands it what is queued for it
    // and deletes the collider. A collider with more to undo overrides it,
    // asking DestroyWaitsForOrder first and ending in DestroyNow.
    virtual void Destroy();

    void CreateVisibilityPhantom(uint32_t layerMask, const Vec3& halfExtents);
    void DestroyVisibilityPhantom();
    void RequestVisibilityRefresh();
    // Moves the phantom to the kit position when forced, on every fourth
    // step or when it is more than sqrt(15) kit units away; then true when
    // visibility changes wait, otherwise false.
    bool UpdateVisibilityPhantom(const Vec3& kitPosition, bool force);
    // The confirmed neighbours whose kind bit is in the mask.
    void GetVisibleColliders(uint32_t kindMask, std::vector<ICollider*>* out) const;

    // Platforms: by section id (-1: none), by a point's section tag, and a
    // kit point in the platform's frame (tag 0 without a platform).
    void SetParentPlatform(int32_t sectionId);
    void SetParentFromPoint(const Point3f& point);
    PhysPoint ToPlatformLocal(const Vec3& kitPoint) const;
    bool RidesFlaggedPlatform() const;

    // True while a velocity drives the body towards the target.
    bool DriveToPosition(const Vec3& target);
    bool DriveToRotation(const Quat& target);

    uint32_t GetKind() const { return m_kind; }
    IColliderNotify* GetListener() const { return m_listener; }
    CCollideScene* GetScene() const { return m_scene; }
    CPhysBody* GetRigidBody() const { return m_rigidBody; }
    CPhantomVisibility* GetVisibilityPhantom() const { return m_visibilityPhantom.get(); }
    IMovingPlatform* GetParentPlatform() const { return m_parentMovingPlatform; }
    uint32_t GetFlags() const { return m_flags; }
    const Point3f& GetPosition() const { return m_position; }
    void SetPosition(const Point3f& position) { m_position = position; }
    // To the listener, through the scene's queue.
    void Post(uint32_t kind, const ColliderNotifyPayload& payload = {});

protected:
    // Inside an order outside a step: marks the collider for the cleanup
    // pass that follows the outermost order, and answers true.
    bool DestroyWaitsForOrder();
    // Destroy's work once no order waits (deferred still while the kit steps).
    void DestroyNow();

    uint32_t m_flags = 0;

private:
    void LeavePlatform();
    void UpdateDeactivation();
    bool IsParentPlatform(const IMovingPlatform* platform, const char* text) const;

    alignas(16) Point3f m_position = {0, 0, 0, 0};
    uint32_t m_kind;
    CPhysBody* m_rigidBody = nullptr;
    IColliderNotify* m_listener;
    CCollideScene* m_scene;
    std::unique_ptr<CPhantomVisibility> m_visibilityPhantom;
    IMovingPlatform* m_parentMovingPlatform = nullptr;
    // Set by the cleanup pass for the one Destroy it runs: that call waits
    // for no order, any other that a listener makes meanwhile does.
    bool m_destroyNow = false;
};

// The collider of an entity on one of the collider layers (1 to 10), or
// null (models and the like).
ICollider* CollideEntityCollider(IEntity* entity);
// Whether the collider's kind bit is set in the mask.
bool CollideKindSelected(ICollider* collider, uint32_t kindMask);

}  // namespace MapCollide

// What game code holds of a collider; each collider answers with its base.
class ICollider {
public:
    virtual MapCollide::CColliderBase* GetColliderBase() = 0;
    uint32_t GetColliderKind() { return GetColliderBase()->GetKind(); }
    IColliderNotify* GetColliderListener() { return GetColliderBase()->GetListener(); }

protected:
    ~ICollider() = default;
};
