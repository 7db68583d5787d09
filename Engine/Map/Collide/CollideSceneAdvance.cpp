// The collision scene's fixed steps: the advance protocol, the kit step
// with its deferred notifications, the cleanup and refresh passes, Settle
// and the positions between steps.

#include "Engine/Map/Collide/CollideSceneInt.h"

#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Log.h"

#include <algorithm>
#include <cmath>

namespace MapCollide {

namespace {

constexpr double kCollideAdvanceStep = 0.04;

// Unlinks every collider of the list into a local list and runs `work` on
// each in order; colliders may join the scene's list again meanwhile.
template <class F>
void CollideAdvancePass(TList<ISceneCollider>& list, CListLink ISceneCollider::*link, F work) {
    if (!list.Head())
        return;
    TList<ISceneCollider> local(list.GetLinkOffset());
    local.Splice(&list);
    while (ISceneCollider* collider = local.Head()) {
        (collider->*link).Unlink();
        work(collider);
    }
}

// Calls `call` on every collider of a list, reading the next link first so
// that a collider may leave the list during its call.
template <class F>
void CollideAdvanceWalk(TList<ISceneCollider>& list, F call) {
    for (ISceneCollider* collider = list.Head(); collider;) {
        ISceneCollider* next = list.Next(collider);
        call(collider);
        collider = next;
    }
}

}  // namespace

void CCollideScene::Advance(float seconds) {
    // A frame time that is not a number, infinite or negative would leave
    // the marker where no step reaches it.
    if (!std::isfinite(seconds) || seconds < 0.0f)
        seconds = 0.0f;
    KitStep(false, seconds);
    uint32_t stepsRun = 0;
    while (m_currentTime != m_markerTime) {
        if (stepsRun == COLLIDE_MAX_STEPS_PER_ADVANCE) {
            DropLateTime(stepsRun);
            break;
        }
        ++m_stepCounter;
        ++stepsRun;
        for (size_t index = 0; index < m_notifyArray.size(); ++index)
            m_notifyArray[index].notify->OnSceneAdvanceBegin(COLLIDE_STEP_MS, m_stepCounter);
        const float time = float(m_currentTime);
        const uint32_t counter = m_stepCounter;
        // Colliders that listeners destroy meanwhile go when all have run.
        BeginOrder();
        CollideAdvanceWalk(m_awakeList, [time, counter](ISceneCollider* collider) {
            collider->Advance(time, counter);
        });
        EndOrder();
        for (size_t index = 0; index < m_notifyArray.size(); ++index)
            m_notifyArray[index].notify->OnSceneAdvanceEnd(COLLIDE_STEP_MS, m_stepCounter);
        KitStep(true, COLLIDE_STEP_SECONDS);
    }
}

// A frame longer than the steps of one call may run: the scene catches up
// no further, so that one long frame does not make the next longer still.
void CCollideScene::DropLateTime(uint32_t stepsRun) {
    LogMsg(LOG_SEVERITY_DEBUG, "Collide: %u steps in one frame, %.3f s of frame time dropped",
           unsigned(stepsRun), m_markerTime - m_currentTime);
    m_world->MoveMarker(float(m_currentTime - m_markerTime));
    m_markerTime = m_currentTime;
}

void CCollideScene::KitStep(bool integrate, float seconds) {
    m_stateFlags |= STATE_ADVANCING;
    m_notifyQueue.BeginDeferring();
    if (integrate) {
        const bool result = m_world->IntegrateAndCollide(seconds);
        ASSERTMSG(result, "result == HK_STEP_RESULT_SUCCESS");
        m_solverTime += kCollideAdvanceStep;
    } else {
        m_markerTime += double(seconds);
        m_world->MoveMarker(seconds);
    }
    m_currentTime = std::min(m_markerTime, m_solverTime);
    m_world->AdvanceTime();
    m_notifyQueue.DeliverAll();
    m_stateFlags &= ~STATE_ADVANCING;
    RunCleanups();
    RunRefreshes();
}

// Runs as an order: what listeners destroy meanwhile joins the list for the
// next round instead of going while a collider is still in use.
void CCollideScene::RunCleanups() {
    ++m_orderDepth;
    while (m_colliderCleanupList.Head())
        CollideAdvancePass(m_colliderCleanupList, &ISceneCollider::m_cleanupLink,
                           [](ISceneCollider* collider) { collider->RunDeferred(); });
    --m_orderDepth;
}

void CCollideScene::RunRefreshes() {
    CollideAdvancePass(m_colliderRefreshList, &ISceneCollider::m_refreshLink,
                       [](ISceneCollider* collider) { collider->RefreshVisibility(); });
    ASSERTMSG(!m_colliderRefreshList.Head(), "!m_colliderRefreshList.Head()");
}

void CCollideScene::Settle() {
    ASSERTMSG(!IsAdvancing(), "!IsAdvancing()");
    if (IsAdvancing())
        return;
    KitStep(false, COLLIDE_STEP_SECONDS);
    KitStep(true, COLLIDE_STEP_SECONDS);
    const auto settle = [](ISceneCollider* collider) { collider->Resettle(); };
    BeginOrder();
    CollideAdvanceWalk(m_awakeList, settle);
    CollideAdvanceWalk(m_asleepList, settle);
    EndOrder();
    KitStep(false, COLLIDE_STEP_SECONDS);
}

float CCollideScene::InterpolationFactor() const {
    return float((m_currentTime - (m_solverTime - kCollideAdvanceStep)) / kCollideAdvanceStep);
}

Vec3 CCollideScene::ExtrapolatePosition(const Vec3& velocity, const Vec3& position) const {
    return position + velocity * float(m_currentTime - (m_solverTime - kCollideAdvanceStep));
}

Quat CCollideScene::InterpolatedRotation(const CPhysBody* body) const {
    const float t = InterpolationFactor();
    const Quat a = body->GetPreviousTransform().rotation;
    const Quat b = body->GetRotation();
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t,
            a.w + (b.w - a.w) * t};
}

PhysTransform CCollideScene::InterpolatedTransform(const CPhysBody* body) const {
    const float t = InterpolationFactor();
    const Vec3 local = body->GetCenterOfMassLocal();
    const Vec3 from = PhysTransformPoint(body->GetPreviousTransform(), local);
    const Vec3 to = PhysTransformPoint(body->GetTransform(), local);
    const Quat rotation = InterpolatedRotation(body);
    const Vec3 centre = from + (to - from) * t;
    return {rotation, centre - PhysRotate(rotation, local)};
}

Vec3 CCollideScene::InterpolatedPosition(const CPhysBody* body) const {
    return InterpolatedTransform(body).translation;
}

}  // namespace MapCollide
