/*
 * Carries a collider from its entry into a collide scene to its deletion, along with its body, its
 * awake state, the moving platform it rides and the phantom that finds its visible neighbours.
 * Leaving, phantom removal and destruction cannot happen while the scene advances: they set a
 * pending flag and put the collider on the scene's cleanup list, and RunDeferred finishes them
 * later. State changes are posted to the scene's notification queue. Destruction can also wait for
 * a running order, so that a listener may destroy a collider whose method is still on the stack.
 */
#include "Engine/Map/Collide/CoBase.h"

#include "Core/Common/Assert.h"
#include "Engine/Map/Collide/CoDrive.h"
#include "Engine/Map/Collide/CoOrder.h"
#include "Engine/Map/Collide/CoPhantom.h"

namespace MapCollide {

namespace {

// Away from multiples of four steps, the visibility phantom follows only a
// collider more than sqrt(15) kit units from its centre.
constexpr uint32_t kCoBaseFullUpdateSteps = 4;
constexpr float kCoBaseFollowDistanceSq = 15.0f;

}  // namespace

ICollider* CollideEntityCollider(IEntity* entity) {
    // A null entity counts as layer 0, so COLLIDE_COLLIDER_LAYERS must not include bit 0. Layers
    // from 32 up are turned away before the shift, which would be undefined for them.
    const uint32_t layer = entity ? entity->GetLayer() : 0;
    if (layer >= 32 || !((COLLIDE_COLLIDER_LAYERS >> layer) & 1u))
        return nullptr;
    return entity->AsCollider();
}

// Bit n of the mask selects kind n: mask 6 takes kinds 1 and 2. Kinds from 32 up match no mask.
bool CollideKindSelected(ICollider* collider, uint32_t kindMask) {
    return collider->GetColliderKind() < 32 && ((kindMask >> collider->GetColliderKind()) & 1u);
}

CColliderBase::CColliderBase(uint32_t kind, CCollideScene* scene, IColliderNotify* listener)
    : m_kind(kind), m_listener(listener), m_scene(scene) {}

CColliderBase::~CColliderBase() {
    ReleaseBody();
    if (m_visibilityPhantom) {
        ASSERTMSG(!m_scene->IsAdvancing(), "!m_scene->IsAdvancing()");
        m_visibilityPhantom.reset();
    }
    // Unlinking keeps the scene's state, cleanup and refresh lists from naming a deleted collider.
    m_stateLink.Unlink();
    m_cleanupLink.Unlink();
    m_refreshLink.Unlink();
}

uint32_t CColliderBase::GetLayer() {
    return m_rigidBody ? m_rigidBody->GetLayer() & PHYS_LAYER_MASK : 0;
}

// Calls the listener at once, unlike the notifications that go through Post.
void CColliderBase::OnBroadphaseBorder() {
    if (m_listener)
        m_listener->OnBorderCrossed();
}

void CColliderBase::Post(uint32_t kind, const ColliderNotifyPayload& payload) {
    m_scene->Notifications().Post(kind, m_listener, payload);
}

// The flag makes repeated calls harmless: a collider already awake is neither linked again nor
// announced again.
void CColliderBase::Wake() {
    if (m_flags & COLLIDER_FLAG_AWAKE)
        return;
    if (m_rigidBody)
        m_rigidBody->Activate();
    if (AsMovingPlatform())
        m_scene->LinkAwakeHead(this);
    else
        m_scene->LinkAwake(this);
    m_flags |= COLLIDER_FLAG_AWAKE;
    Post(COLLIDER_NOTIFY_WAKE);
}

void CColliderBase::Sleep() {
    if (!(m_flags & COLLIDER_FLAG_AWAKE))
        return;
    if (m_rigidBody && m_scene->GetWorld()->IsInWorld(m_rigidBody)) {
        if (m_rigidBody->IsActive())
            m_rigidBody->Deactivate();
        // UpdateVisibilityPhantom lets the phantom lag behind a moving collider, so it is brought
        // to the body's resting place before the updates stop.
        if (m_visibilityPhantom)
            m_visibilityPhantom->MoveTo(m_rigidBody->GetPosition());
    }
    m_scene->LinkAsleep(this);
    m_flags &= ~COLLIDER_FLAG_AWAKE;
    Post(COLLIDER_NOTIFY_SLEEP);
}

// The caller passes the assertion's text so that it names the caller's own condition. The result
// lets the caller give up when execution continues after a failed assertion.
bool CColliderBase::IsParentPlatform(const IMovingPlatform* platform, const char* text) const {
    ASSERTMSG(m_parentMovingPlatform == platform, text);
    return m_parentMovingPlatform == platform;
}

void CColliderBase::OnPlatformWake(IMovingPlatform* platform) {
    if (!IsParentPlatform(platform, "m_parentMovingPlatform == movingPlatform"))
        return;
    Wake();
    UpdateDeactivation();
}

void CColliderBase::OnPlatformSleep(IMovingPlatform*) {
    UpdateDeactivation();
}

void CColliderBase::OnPlatformRemoved(IMovingPlatform* platform) {
    if (!IsParentPlatform(platform, "m_parentMovingPlatform == movingPlatform"))
        return;
    // The pointer is cleared directly because LeavePlatform would call RemoveRider on the very
    // platform that is reporting its removal. The collider is then woken, as what carried it is
    // gone.
    m_parentMovingPlatform = nullptr;
    Wake();
    UpdateDeactivation();
}

void CColliderBase::OnPlatformMoved(IMovingPlatform* platform) {
    if (!IsParentPlatform(platform, "movingPlatform == m_parentMovingPlatform"))
        return;
    // The world position is worked out afresh from m_position on each move, so no error builds up
    // from step to step. A position that is not section-local is used as it stands. The body's
    // rotation is not touched.
    PhysPoint point = PhysPointFromGame(m_position);
    if (CollideTagIsSectionLocal(point.tag))
        platform->GetSectionFrame().TransformToWorld(&point);
    if (m_rigidBody)
        m_rigidBody->SetPosition({point.x, point.y, point.z});
    Wake();
}

void CColliderBase::SetBody(CPhysBody* body, uint32_t debugColour, uint64_t userData) {
    ASSERTMSG(body, "body");
    if (!body)
        return;
    ASSERTMSG(!(userData & USER_DATA_BIT_MASK), "!(userData & USER_DATA_BIT_MASK)");
    // The new reference is taken before the old one is dropped; otherwise setting the same body
    // again could free it in between. In that case ReleaseBody also zeroes the user data, so it
    // must be written afterwards.
    body->AddRef();
    ReleaseBody();
    m_rigidBody = body;
    m_rigidBody->SetUserData(userData & ~USER_DATA_BIT_MASK);
    m_rigidBody->SetDisplayColor(debugColour);
}

void CColliderBase::ReleaseBody() {
    if (!m_rigidBody)
        return;
    // Another holder may keep the body alive after this release, so its link back to the collider
    // is cut first.
    m_rigidBody->SetUserData(0);
    m_rigidBody->Release();
    m_rigidBody = nullptr;
}

void CColliderBase::EnterScene() {
    // While this scope lives the scene is in an order, so a Destroy called by a listener is put
    // off and the collider outlives this function.
    const CColliderOrderScope order(m_scene);
    m_flags |= COLLIDER_FLAG_ENTERED_SCENE;
    if (m_rigidBody)
        m_scene->AddEntity(m_rigidBody);
    Post(COLLIDER_NOTIFY_ENTERED_SCENE);
}

void CColliderBase::LeaveScene() {
    const CColliderOrderScope order(m_scene);
    // During an advance just the request is recorded. COLLIDER_FLAG_ENTERED_SCENE stays set and
    // the body stays in the world until RunDeferred calls this again.
    if (m_scene->IsAdvancing()) {
        m_flags |= COLLIDER_FLAG_LEAVE_PENDING;
        m_scene->AddCleanup(this);
    } else {
        LeavePlatform();
        m_flags &= ~COLLIDER_FLAG_ENTERED_SCENE;
        m_flags |= COLLIDER_FLAG_LEFT_SCENE;
        if (m_rigidBody)
            m_scene->RemoveEntity(m_rigidBody);
        Post(COLLIDER_NOTIFY_LEFT_SCENE);
    }
    UpdateDeactivation();
}

void CColliderBase::Destroy() {
    // This must come before the scope below, whose own order would otherwise make every
    // destruction wait.
    if (DestroyWaitsForOrder())
        return;
    // DestroyNow may delete the collider, so nothing after it may touch a member. The scope was
    // handed the scene when it was built.
    const CColliderOrderScope order(m_scene);
    DestroyNow();
}

bool CColliderBase::DestroyWaitsForOrder() {
    // RunDeferred sets m_destroyNow to get past the order its own pass counts as. It is used up
    // here, so it serves one call.
    if (m_destroyNow) {
        m_destroyNow = false;
        return false;
    }
    // An advance is not handled here, because DestroyNow has its own way of putting the work off.
    if (m_scene->IsAdvancing() || !m_scene->IsInOrder())
        return false;
    m_flags |= COLLIDER_FLAG_DESTROY_PENDING;
    m_scene->AddCleanup(this);
    return true;
}

void CColliderBase::DestroyNow() {
    if (m_scene->IsAdvancing()) {
        m_flags |= COLLIDER_FLAG_DESTROY_PENDING;
        // The collider is put to sleep without Sleep, so no sleep notification is posted and the
        // body is left alone during the advance.
        m_flags &= ~COLLIDER_FLAG_AWAKE;
        m_scene->LinkAsleep(this);
        m_scene->AddCleanup(this);
        return;
    }
    // Nothing of the world, a platform or a neighbour's visible set may
    // keep naming the collider once it is gone.
    if (m_flags & COLLIDER_FLAG_ENTERED_SCENE)
        LeaveScene();
    // Does nothing when LeaveScene has already left the platform; it matters for a collider that
    // rides one without having entered the scene.
    LeavePlatform();
    if (m_visibilityPhantom)
        DestroyVisibilityPhantom();
    Post(COLLIDER_NOTIFY_DESTROYED);
    // The queued notifications, the destroyed one included, must reach the listener before the
    // delete, while the collider they speak of still exists.
    m_scene->Notifications().DeliverFor(m_listener);
    delete this;
}

// Leaving comes first: a collider may leave the scene, lose its phantom
// and be destroyed in one pass. The pass counts as an order, so a listener
// that destroys the collider while it leaves waits for the destruction here
// (or for the pass's next round).
void CColliderBase::RunDeferred() {
    if (m_flags & COLLIDER_FLAG_LEAVE_PENDING) {
        // Each flag is cleared before its work runs, so that work which has to be put off again
        // can set it anew.
        m_flags &= ~COLLIDER_FLAG_LEAVE_PENDING;
        LeaveScene();
    }
    if (m_flags & COLLIDER_FLAG_PHANTOM_REMOVAL_PENDING) {
        m_flags &= ~COLLIDER_FLAG_PHANTOM_REMOVAL_PENDING;
        if (m_visibilityPhantom)
            DestroyVisibilityPhantom();
    }
    if (m_flags & COLLIDER_FLAG_DESTROY_PENDING) {
        m_flags &= ~COLLIDER_FLAG_DESTROY_PENDING;
        m_destroyNow = true;
        // This must stay the last step, as the collider may be gone when it returns.
        Destroy();
    }
}

void CColliderBase::CreateVisibilityPhantom(uint32_t layerMask, const Vec3& halfExtents) {
    ASSERTMSG(m_rigidBody, "m_rigidBody");
    ASSERTMSG(!m_visibilityPhantom, "!m_visibilityPhantom");
    // The phantom starts at the body's position, so a body is required, and a collider has one
    // phantom at most.
    if (!m_rigidBody || m_visibilityPhantom)
        return;
    m_visibilityPhantom =
        std::make_unique<CPhantomVisibility>(this, layerMask, halfExtents, m_rigidBody->GetPosition());
    m_scene->AddPhantom(m_visibilityPhantom->GetKitPhantom());
}

void CColliderBase::DestroyVisibilityPhantom() {
    ASSERTMSG(m_visibilityPhantom, "m_visibilityPhantom");
    if (!m_visibilityPhantom)
        return;
    if (m_scene->IsAdvancing()) {
        m_flags |= COLLIDER_FLAG_PHANTOM_REMOVAL_PENDING;
        m_scene->AddCleanup(this);
        return;
    }
    // The refresh pass tells the listener of the neighbours it loses.
    m_scene->RemovePhantom(m_visibilityPhantom->GetKitPhantom(), true);
    // The scene has to let go of the kit phantom before the object that supplies it is destroyed.
    m_visibilityPhantom.reset();
}

void CColliderBase::RequestVisibilityRefresh() {
    m_flags |= COLLIDER_FLAG_REFRESH_PENDING;
    m_scene->AddRefresh(this);
}

void CColliderBase::RefreshVisibility() {
    if (!(m_flags & COLLIDER_FLAG_REFRESH_PENDING))
        return;
    ASSERTMSG(m_visibilityPhantom, "m_visibilityPhantom");
    // Cleared even when the phantom has gone since the request, so that no stale request stays
    // behind.
    m_flags &= ~COLLIDER_FLAG_REFRESH_PENDING;
    if (!m_visibilityPhantom)
        return;
    std::vector<IEntity*> left;
    std::vector<IEntity*> entered;
    m_visibilityPhantom->Refresh(&left, &entered);
    for (IEntity* entity : left)
        Post(COLLIDER_NOTIFY_VISIBLE_LEFT, {entity->AsCollider()});
    for (IEntity* entity : entered)
        Post(COLLIDER_NOTIFY_VISIBLE_ENTERED, {entity->AsCollider()});
}

bool CColliderBase::UpdateVisibilityPhantom(const Vec3& kitPosition, bool force) {
    if (!m_visibilityPhantom)
        return false;
    // On step 8 the phantom follows at any distance. On step 9 a collider 3 units away (9 <= 15)
    // leaves it in place, while one 4 units away (16) moves it. force skips both tests.
    if (!force && m_scene->GetStepCounter() % kCoBaseFullUpdateSteps != 0 &&
        MathLengthSq(m_visibilityPhantom->GetCentre() - kitPosition) <= kCoBaseFollowDistanceSq)
        return false;
    return m_visibilityPhantom->MoveTo(kitPosition);
}

// Adds to out without clearing it. Neighbours that are held but not confirmed are left out, though
// the reserve makes room for them.
void CColliderBase::GetVisibleColliders(uint32_t kindMask, std::vector<ICollider*>* out) const {
    if (!m_visibilityPhantom)
        return;
    const CCollideVisibleSet& visible = m_visibilityPhantom->GetVisibleSet();
    out->reserve(out->size() + visible.HeldCount());
    for (uint32_t index = 0; index < visible.ConfirmedCount(); ++index) {
        ICollider* collider = visible.Confirmed(index)->AsCollider();
        if (collider && CollideKindSelected(collider, kindMask))
            out->push_back(collider);
    }
}

void CColliderBase::SetParentPlatform(int32_t sectionId) {
    const CColliderOrderScope order(m_scene);
    // Section -1 means no platform.
    IMovingPlatform* platform = sectionId == -1 ? nullptr : m_scene->GetSectionCollider(sectionId);
    // Naming the current platform again neither adds the rider twice nor wakes the collider.
    if (platform != m_parentMovingPlatform) {
        LeavePlatform();
        m_parentMovingPlatform = platform;
        if (platform)
            platform->AddRider(this);
        Wake();
    }
    UpdateDeactivation();
}

void CColliderBase::SetParentFromPoint(const Point3f& point) {
    if (CollideTagIsSectionLocal(point.tag))
        return SetParentPlatform(int32_t(point.tag & Point3f::TAG_SECTION_ID));
    // Unlike SetParentPlatform(-1), this path leaves the platform without waking the collider.
    LeavePlatform();
    UpdateDeactivation();
}

// Without a platform the point comes back unchanged with tag 0, which marks it as not local to a
// section.
PhysPoint CColliderBase::ToPlatformLocal(const Vec3& kitPoint) const {
    if (!m_parentMovingPlatform)
        return {kitPoint.x, kitPoint.y, kitPoint.z, 0};
    PhysPoint local;
    m_parentMovingPlatform->GetSectionFrame().ToLocal(&local, kitPoint);
    return local;
}

bool CColliderBase::RidesFlaggedPlatform() const {
    return m_parentMovingPlatform &&
           (m_parentMovingPlatform->GetPlatformFlags() & PLATFORM_FLAG_KEEP_RIDERS_AWAKE) != 0;
}

// Neither wakes the collider nor updates its body's deactivation; callers that keep the body must
// call UpdateDeactivation afterwards.
void CColliderBase::LeavePlatform() {
    if (!m_parentMovingPlatform)
        return;
    m_parentMovingPlatform->RemoveRider(this);
    m_parentMovingPlatform = nullptr;
}

// Has to run after each change of platform, since the body may fall asleep by itself unless the
// platform carries PLATFORM_FLAG_KEEP_RIDERS_AWAKE.
void CColliderBase::UpdateDeactivation() {
    if (m_rigidBody)
        m_rigidBody->EnableDeactivation(!RidesFlaggedPlatform());
}

// Gives false without a body, just as DriveToRotation does.
bool CColliderBase::DriveToPosition(const Vec3& target) {
    return m_rigidBody && CollideDriveToPosition(m_rigidBody, target);
}

bool CColliderBase::DriveToRotation(const Quat& target) {
    return m_rigidBody && CollideDriveToRotation(m_rigidBody, target);
}

}  // namespace MapCollide
