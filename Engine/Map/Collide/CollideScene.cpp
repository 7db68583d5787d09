// The collision scene: creation, listeners, batches, bodies, colliders and
// teardown.

#include "Engine/Map/Collide/CollideSceneInt.h"

#include "Core/Common/Assert.h"
#include "Engine/Map/Collide/CoBase.h"
#include "Engine/Map/Collide/CoListener.h"
#include "Engine/Map/Collide/CollideGeometry.h"
#include "Engine/Map/MapObject.h"

#include <algorithm>
#include <cstdio>
#include <utility>

namespace MapCollide {

namespace {

// Game units per kit unit.
constexpr float kCollideSceneUnits = 32.0f;
// The inner box keeps this far (kit units) inside the clip rectangle.
constexpr float kCollideSceneInnerMargin = 3.0f;
// The broad phase reaches this far (kit units) beyond the world box.
constexpr float kCollideSceneBroadphaseMargin = 192.0f;

// The bodies of the colliders of a list that are in the world.
void CollideSceneGatherBodies(TList<ISceneCollider>& list, ISceneWorld* world,
                              std::vector<CPhysBody*>* bodies) {
    for (ISceneCollider* collider = list.Head(); collider; collider = list.Next(collider)) {
        CPhysBody* body = collider->GetSceneBody();
        // Bodies that are not in the world are left out, since the gathered array goes straight to
        // RemoveBodies.
        if (body && world->IsInWorld(body))
            bodies->push_back(body);
    }
}

}  // namespace

Aabb CollideSceneBroadphaseBox(const CollideSceneSetup& setup) {
    const Vec3 margin = {kCollideSceneBroadphaseMargin, kCollideSceneBroadphaseMargin,
                         kCollideSceneBroadphaseMargin};
    // All three axes grow, in kit units: a world from 0 to 100 on x gives a broad phase from -192
    // to 292.
    return {setup.worldMin - margin, setup.worldMax + margin};
}

CCollideScene* CollideSceneNew(NMap::IMap* map, const CollideSceneSetup& setup) {
    // The constructor computes the same box again from the setup, so BroadphaseContains agrees
    // with the world created here. The caller owns the returned scene.
    const Aabb broadphase = CollideSceneBroadphaseBox(setup);
    return new CCollideScene(map, setup, CollideSceneWorldCreate(broadphase.min, broadphase.max));
}

CCollideScene::CCollideScene(NMap::IMap* map, const CollideSceneSetup& setup,
                             std::unique_ptr<ISceneWorld> world)
    : m_clipRect(setup.clipRect),
      m_map(map),
      m_world(std::move(world)) {
    // The clip rectangle is in game units and the world box in kit units, so only the rectangle is
    // divided. With x0 = 320 and x1 = 3200 the inner box runs from 320 / 32 + 3 = 13 to 3200 / 32
    // - 3 = 97. Height keeps the full world range.
    m_innerMin = {setup.clipRect.x0 / kCollideSceneUnits + kCollideSceneInnerMargin,
                  setup.clipRect.y0 / kCollideSceneUnits + kCollideSceneInnerMargin,
                  setup.worldMin.z};
    m_innerMax = {setup.clipRect.x1 / kCollideSceneUnits - kCollideSceneInnerMargin,
                  setup.clipRect.y1 / kCollideSceneUnits - kCollideSceneInnerMargin,
                  setup.worldMax.z};
    const Aabb broadphase = CollideSceneBroadphaseBox(setup);
    m_broadphaseMin = broadphase.min;
    m_broadphaseMax = broadphase.max;
    CreateListeners();
}

CCollideScene::~CCollideScene() {
    // All three run in the destructor body, while m_world and the queue still exist as members;
    // collider destructors may still use them.
    ReleaseColliders();
    ReleaseModels();
    ReleaseListeners();
}

void CCollideScene::ReleaseColliders() {
    // Must not run inside a step or with cleanups or refreshes pending, because colliders on those
    // lists are about to be deleted.
    ASSERTMSG(!IsAdvancing(), "!IsAdvancing()");
    ASSERTMSG(!m_colliderCleanupList.Head(), "!m_colliderCleanupList.Head()");
    ASSERTMSG(!m_colliderRefreshList.Head(), "!m_colliderRefreshList.Head()");
    std::vector<CPhysBody*> bodies;
    // Bodies of both state lists leave the world in one call before any collider is deleted, so
    // the world does not hold bodies whose colliders are gone.
    CollideSceneGatherBodies(m_awakeList, m_world.get(), &bodies);
    CollideSceneGatherBodies(m_asleepList, m_world.get(), &bodies);
    if (!bodies.empty())
        m_world->RemoveBodies(bodies.data(), unsigned(bodies.size()));
    // A collider's deleting destructor may post to the queue or touch the
    // cleanup and refresh lists; it leaves the state list through its link.
    m_awakeList.DeleteAll();
    m_asleepList.DeleteAll();
    m_colliderCleanupList.UnlinkAll();
    m_colliderRefreshList.UnlinkAll();
}

void CCollideScene::ReleaseModels() {
    // An open batch could still hold pointers to bodies that are about to go.
    ASSERTMSG(m_batchRefCount == 0, "m_batchRefCount == 0");
    std::vector<CPhysBody*> bodies;
    for (CPhysBody* body : m_modelBodies)
        if (m_world->IsInWorld(body))
            bodies.push_back(body);
    if (!bodies.empty())
        m_world->RemoveBodies(bodies.data(), unsigned(bodies.size()));
    // These are plain pointers, so they are dropped before the props and models are destroyed.
    m_modelBodies.clear();
    m_props.clear();
    m_models.clear();
}

void CCollideScene::AddNotify(ICollideSceneNotify* notify, int32_t priority) {
    auto at = m_notifyArray.begin();
    for (; at != m_notifyArray.end(); ++at) {
        ASSERTMSG(at->notify != notify, "m_notifyArray[index].notify != notify");
        if (at->notify == notify)
            return;
        // Stopping at the first greater priority puts equals in order of addition: adding priority
        // 0 to 0, 2, 2 inserts at index 1.
        if (at->priority > priority)
            break;
    }
    // The first loop stopped at the insertion point, so the rest is searched for the same listener
    // here. A duplicate keeps its old entry and priority.
    for (auto later = at; later != m_notifyArray.end(); ++later) {
        ASSERTMSG(later->notify != notify, "m_notifyArray[index].notify != notify");
        if (later->notify == notify)
            return;
    }
    m_notifyArray.insert(at, NotifyEntry{notify, priority});
}

void CCollideScene::RemoveNotify(ICollideSceneNotify* notify) {
    for (auto at = m_notifyArray.begin(); at != m_notifyArray.end(); ++at) {
        if (at->notify == notify) {
            m_notifyArray.erase(at);
            return;
        }
    }
    ASSERTMSG(false, "index != count");
}

// When the listener is not registered, priority is left untouched.
bool CCollideScene::FindNotify(const ICollideSceneNotify* notify, int32_t* priority) const {
    for (const NotifyEntry& entry : m_notifyArray) {
        if (entry.notify == notify) {
            *priority = entry.priority;
            return true;
        }
    }
    return false;
}

void CCollideScene::GetBounds(Aabb* box) {
    // Kit z points up and game z down, so the z bounds change sign and swap: a kit range of -10 to
    // 50 becomes -1600 to 320 in game units.
    box->min = {m_innerMin.x * kCollideSceneUnits, m_innerMin.y * kCollideSceneUnits,
                -m_innerMax.z * kCollideSceneUnits};
    box->max = {m_innerMax.x * kCollideSceneUnits, m_innerMax.y * kCollideSceneUnits,
                -m_innerMin.z * kCollideSceneUnits};
}

// Takes a point in kit units; points on the faces count as inside.
bool CCollideScene::BroadphaseContains(const Vec3& p) const {
    return p.x >= m_broadphaseMin.x && p.x <= m_broadphaseMax.x && p.y >= m_broadphaseMin.y &&
           p.y <= m_broadphaseMax.y && p.z >= m_broadphaseMin.z && p.z <= m_broadphaseMax.z;
}

void CCollideScene::BatchBegin() {
    if (m_batchRefCount == 0) {
        ASSERTMSG(m_batchPhantomArray.empty(), "m_batchPhantomArray.Count() == 0");
        ASSERTMSG(m_batchEntityArray.empty(), "m_batchEntityArray.Count() == 0");
    }
    ++m_batchRefCount;
}

void CCollideScene::BatchEnd() {
    ASSERTMSG(m_batchRefCount > 0, "m_batchRefCount > 0");
    // Only the outermost end goes on: from a count of 2 the first call leaves 1 and returns, and
    // the second flushes.
    if (m_batchRefCount <= 0 || --m_batchRefCount > 0)
        return;
    std::vector<CPhysPhantom*> phantoms;
    std::vector<CPhysBody*> bodies;
    // The arrays are emptied before the world is called, so anything that opens a new batch during
    // the additions finds them empty, as BatchBegin asserts.
    phantoms.swap(m_batchPhantomArray);
    bodies.swap(m_batchEntityArray);
    if (!phantoms.empty())
        m_world->AddPhantoms(phantoms.data(), unsigned(phantoms.size()));
    if (!bodies.empty())
        m_world->AddBodies(bodies.data(), unsigned(bodies.size()));
}

void CCollideScene::AddEntity(CPhysBody* body) {
    // Inside a batch only the pointer is kept, so the body must stay alive until the outermost
    // BatchEnd.
    if (m_batchRefCount > 0)
        m_batchEntityArray.push_back(body);
    else
        m_world->AddBodies(&body, 1);
}

void CCollideScene::AddPhantom(CPhysPhantom* phantom) {
    if (m_batchRefCount > 0)
        m_batchPhantomArray.push_back(phantom);
    else
        m_world->AddPhantoms(&phantom, 1);
}

void CCollideScene::RemoveEntity(CPhysBody* body) {
    RemoveEntityUnbatched(body);
}

void CCollideScene::RemoveEntityUnbatched(CPhysBody* body) {
    // A body outside the world is ignored, and no refreshes run for it.
    if (!m_world->IsInWorld(body))
        return;
    m_world->RemoveBodies(&body, 1);
    RunRefreshes();
}

// Unlike RemoveEntityUnbatched, this neither checks that the body is in the world nor runs
// refreshes; both are left to the caller.
void CCollideScene::RemoveEntityNow(CPhysBody* body) {
    m_world->RemoveBodies(&body, 1);
}

// With refresh false the pending refreshes stay queued, so a caller can put them off until it has
// finished its own work.
void CCollideScene::RemovePhantom(CPhysPhantom* phantom, bool refresh) {
    m_world->RemovePhantom(phantom);
    if (refresh)
        RunRefreshes();
}

uint64_t CCollideScene::NextObjectId() {
    // Ids already taken by props are skipped, so a new id does not name an existing prop: with the
    // counter at 4 and props 5 and 6 present, the result is 7.
    do
        ++m_nextObjectId;
    while (m_props.count(m_nextObjectId));
    return m_nextObjectId;
}

void CCollideScene::LinkAwake(ISceneCollider* collider) {
    m_awakeList.InsertTail(collider, collider->m_stateLink);
}

void CCollideScene::LinkAwakeHead(ISceneCollider* collider) {
    // InsertHead takes no link argument, so the list is first told which of the collider's links
    // to use.
    m_awakeList.UseLinkOf(collider, collider->m_stateLink);
    m_awakeList.InsertHead(collider);
}

void CCollideScene::LinkAsleep(ISceneCollider* collider) {
    m_asleepList.InsertTail(collider, collider->m_stateLink);
}

void CCollideScene::AddCleanup(ISceneCollider* collider) {
    // Cleanup and refresh have links of their own, so a collider can wait on either list while it
    // stays awake or asleep.
    m_colliderCleanupList.InsertTail(collider, collider->m_cleanupLink);
}

void CCollideScene::AddRefresh(ISceneCollider* collider) {
    m_colliderRefreshList.InsertTail(collider, collider->m_refreshLink);
}

void CCollideScene::EndOrder() {
    ASSERTMSG(m_orderDepth != 0, "m_orderDepth != 0");
    if (m_orderDepth == 0)
        return;
    // Inside a step the step's own cleanup pass follows.
    if (--m_orderDepth == 0 && !IsAdvancing())
        RunCleanups();
}

IMovingPlatform* CCollideScene::GetSectionCollider(int32_t sectionId) const {
    return m_platforms.FindBySection(sectionId);
}

IMovingPlatform* CCollideScene::FindPlatformByObjectId(uint64_t objectId) const {
    return m_platforms.FindByObjectId(objectId);
}

bool CCollideScene::NextObjectSection(uint32_t* cursor, uint64_t* objectId, int32_t* sectionId) const {
    return m_platforms.NextObjectSection(cursor, objectId, sectionId);
}

void CCollideScene::RegisterPlatform(IMovingPlatform* platform) {
    // Registration comes first, because listeners answer OnObjectSection with SetObjectSection,
    // which goes to this same registry.
    m_platforms.RegisterWithSection(platform);
    const int32_t sectionId = platform->GetPlatformSectionId();
    if (sectionId == COLLIDE_NO_SECTION)
        return;
    // Indexing with a fresh size each round keeps the loop valid if a listener adds another during
    // its call, which could invalidate iterators.
    for (size_t index = 0; index < m_notifyArray.size(); ++index)
        m_notifyArray[index].notify->OnObjectSection(uint32_t(sectionId), platform->GetPlatformPropId());
}

void CCollideScene::SetObjectSection(uint32_t sectionId, uint64_t objectId) {
    // The registry takes the object id first, the reverse of this method's parameters.
    m_platforms.SetObjectSection(objectId, int32_t(sectionId));
}

int32_t CCollideScene::GetObjectSection(uint64_t objectId) {
    return m_platforms.GetObjectSection(objectId);
}

void CCollideScene::DumpKitMemory(std::vector<uint8_t>* text) {
    char line[64];
    // The longest line is 18 characters of label, 20 for the number and 14 after it, 52 in all, so
    // it fits the buffer.
    const int length = snprintf(line, sizeof(line), "Collision memory: %lld bytes in use\n",
                                static_cast<long long>(PhysMemoryBytesInUse()));
    // snprintf returns a negative value on failure and otherwise the untruncated length, hence the
    // check and the cap at 63. The terminator is not appended.
    if (length > 0)
        text->insert(text->end(), line, line + std::min<size_t>(size_t(length), sizeof(line) - 1));
}

void CCollideScene::AdoptModel(ISceneOwned* model) {
    m_models.emplace_back(model);
}

void CCollideScene::AddModelBody(CPhysBody* body) {
    // This only records the body for teardown; putting it in the world is a separate AddEntity
    // call.
    m_modelBodies.push_back(body);
}

void CCollideScene::AdoptProp(uint64_t propId, CModelProp* prop) {
    // The scene owns the prop from here until TakeProp. A body it already has is recorded, but not
    // added to the world.
    m_props[propId].reset(prop);
    if (CPhysBody* body = prop->GetModelRigidBody())
        AddModelBody(body);
}

void CCollideScene::UnlinkModelBody(CPhysBody* body) {
    const auto found = std::find(m_modelBodies.begin(), m_modelBodies.end(), body);
    ASSERTMSG(found != m_modelBodies.end(), "node");
    if (found != m_modelBodies.end())
        m_modelBodies.erase(found);
}

CModelProp* CCollideScene::TakeProp(uint64_t propId) {
    const auto found = m_props.find(propId);
    if (found == m_props.end())
        return nullptr;
    // Ownership passes to the caller. The pointer is released before the entry is erased, as
    // erasing would otherwise delete the prop.
    CModelProp* prop = found->second.release();
    m_props.erase(found);
    if (CPhysBody* body = prop->GetModelRigidBody()) {
        // The body leaves both the teardown list and the world, so the caller receives a prop the
        // scene no longer refers to.
        UnlinkModelBody(body);
        RemoveEntityUnbatched(body);
    }
    return prop;
}

CGeometry* CCollideScene::LoadCollisionModel(const char16_t* fileName) {
    // Returns null while the scene has no geometry set.
    return m_geometrySet ? m_geometrySet->LoadGeometryFile(fileName, fileName) : nullptr;
}

void CCollideScene::RefreshProps() {
    for (auto& entry : m_props) {
        // RebuildProp replaces a prop's body and leaves its map entry in place, so it can be
        // called while walking the map.
        if (entry.second->NeedsRebuild())
            RebuildProp(entry.second.get());
    }
}

// The body goes and comes back as at import, at the prop's transform with
// its requested token, in the old body's colour.
void CCollideScene::RebuildProp(CModelProp* prop) {
    uint32_t colour = 0;
    if (CPhysBody* old = prop->GetModelRigidBody()) {
        colour = old->GetDisplayColor();
        UnlinkModelBody(old);
        // The old body must be out of the list and the world before ReleaseBody lets go of it.
        RemoveEntityUnbatched(old);
        prop->ReleaseBody();
    }
    prop->SetCurrentAnimation(prop->GetRequestedToken());
    CPhysBody* body = prop->CreateBody(this, COLLIDE_LAYER_PROP);
    // Without a new body the prop stays in m_props, bodiless and with no colour applied.
    if (!body)
        return;
    prop->SetDebugColour(colour);
    // Goes through the batch, so with one open the new body reaches the world at the outermost
    // BatchEnd.
    AddEntity(body);
    AddModelBody(body);
}

}  // namespace MapCollide

ICollideScene* CollideSceneGet() {
    // The cast gives null both when there is no module and when the module is not an
    // ICollideScene, so callers need a single null check.
    return dynamic_cast<ICollideScene*>(MapThunkGetModule(MAP_MODULE_COLLIDE));
}
