#pragma once
// The physics kit's character: a proxy that moves a convex shape (the
// capsule of a character) through the world by its own contact manifold,
// plane solver and sweeps, and the state framework that turns a character's
// wishes into the proxy's velocity (states by type, a context per
// character, the movement utility and the velocity filter).
//
// The proxy keeps its shape in a shape phantom; its queries go to the
// phantom's world (nothing is found while the phantom is in none) and test
// the layers of the phantom's layer row. Contact points name the phantom as
// a and the other collidable as b, with the normal pointing from b to the
// proxy.

#include "Kits/Physics/Physics.h"

#include <cstdint>
#include <vector>

// ---------------------------------------------------------------------------
// Point collectors that keep every point

// What a lookup past the end answers: no collidables, no triangles.
inline constexpr PhysContact PHYS_CONTACT_NONE = {nullptr, nullptr, {0, 0, 0}, {0, 0, 1}, 0.0f, -1, -1, -1, -1};

// The collector that the character's queries fill: every point is kept
// until Reset. Callers derive from it to change or drop points before
// they are kept (calling AddPoint of this class with the point to keep).
class CPhysAllPointCollector : public IPhysPointCollector {
public:
    virtual ~CPhysAllPointCollector() = default;

    void AddPoint(const PhysContact& point) override;
    virtual void Reset();

    unsigned GetPointCount() const { return static_cast<unsigned>(m_points.size()); }
    // An index past the end answers PHYS_CONTACT_NONE.
    const PhysContact& GetPoint(unsigned index) const;

private:
    std::vector<PhysContact> m_points;
};

// ---------------------------------------------------------------------------
// Support and steps

enum EPhysSupportedState : uint32_t {
    PHYS_SUPPORT_UNSUPPORTED,
    PHYS_SUPPORT_SLIDING,
    PHYS_SUPPORT_SUPPORTED,
};

struct PhysCharacterSurfaceInfo {
    EPhysSupportedState supportedState = PHYS_SUPPORT_UNSUPPORTED;
    // How far the closest supporting point lies beyond the keep distance.
    float surfaceDistanceExcess = 0.0f;
    // A supporting body moves (keyframed or dynamic).
    bool surfaceIsDynamic = false;
    Vec3 surfaceNormal = {0, 0, 1};
    Vec3 surfaceVelocity = {0, 0, 0};
};

struct PhysStepInfo {
    float startTime = 0.0f;
    float endTime = PHYS_STEP_SECONDS;
    float deltaTime = PHYS_STEP_SECONDS;
    float invDeltaTime = 1.0f / PHYS_STEP_SECONDS;
};

// ---------------------------------------------------------------------------
// Character proxy

// A plane the proxy's position keeps in front of: normal . (position -
// point) >= 0, the plane moving at the velocity.
struct PhysCharacterPlane {
    Vec3 normal;
    Vec3 point;
    Vec3 velocity;
};

enum : unsigned { PHYS_CHARACTER_MAX_USER_PLANES = 4 };

struct PhysCharacterProxyInfo {
    // The proxy's shape and place in a world; the proxy takes a reference.
    // Its shape must be convex.
    CPhysPhantom* shapePhantom = nullptr;
    Vec3 position = {0, 0, 0};
    Vec3 velocity = {0, 0, 0};
    Vec3 up = {0, 0, 1};
    // The gap kept between the shape and the surfaces it touches.
    float keepDistance = 0.05f;
    // Points within this distance of the shape make the manifold.
    float keepContactTolerance = 0.1f;
    // Radians: a surface steeper than this holds the proxy back like a wall
    // and only lets it slide down.
    float maxSlope = 1.0471976f;
    // Below static friction times the speed a surface takes off along its
    // normal, the speed along it stops; dynamic friction is the share of the
    // speed along a surface kept while the proxy is pressed against it.
    float staticFriction = 0.0f;
    float dynamicFriction = 1.0f;
    // Pushing dynamic bodies: the impulse a step hands on is at most the
    // mass times the speed the body takes off, and at most the strength
    // times the step's seconds. Mass 0 pushes nothing.
    float characterMass = 0.0f;
    float characterStrength = 3.40282e38f;
    // The largest speed at which the proxy leaves a penetration.
    float penetrationRecoverySpeed = 1.0f;
    // The planes the caller may add (at most PHYS_CHARACTER_MAX_USER_PLANES).
    unsigned userPlanes = 0;
    // Sweeps of one integration.
    unsigned maxCastIterations = 10;
};

class CPhysCharacterProxy;

class IPhysCharacterListener {
public:
    // A point joins the manifold; false disables it: it stays in the
    // manifold and gives no response until it leaves.
    virtual bool OnContactAdded(CPhysCharacterProxy* proxy, const PhysContact& point) = 0;
    virtual void OnContactRemoved(CPhysCharacterProxy* proxy, const PhysContact& point) = 0;

protected:
    ~IPhysCharacterListener() = default;
};

class CPhysCharacterProxyImpl;

class CPhysCharacterProxy : public CPhysRefObject {
public:
    // Null without a phantom of a convex shape.
    static CPhysCharacterProxy* Create(const PhysCharacterProxyInfo& info);

    Vec3 GetPosition() const;
    // Moves the phantom too; the manifold is kept until the next refresh.
    void SetPosition(const Vec3& position);
    Vec3 GetLinearVelocity() const;
    void SetLinearVelocity(const Vec3& velocity);
    CPhysPhantom* GetShapePhantom() const;
    const PhysCharacterProxyInfo& GetInfo() const;
    float GetMaxSlopeCosine() const;
    void SetListener(IPhysCharacterListener* listener);

    // The manifold: the points within the keep-contact tolerance that the
    // collector kept (after a reset) at the current position.
    void RefreshManifold(CPhysAllPointCollector* collector);
    unsigned GetManifoldPointCount() const;
    // Past the end: PHYS_CONTACT_NONE, not enabled.
    const PhysContact& GetManifoldPoint(unsigned index) const;
    bool IsManifoldPointEnabled(unsigned index) const;

    // Whether the surfaces the collector keeps around the current position
    // hold the proxy back when it moves along the direction.
    void CheckSupport(const Vec3& direction, CPhysAllPointCollector* collector,
                      PhysCharacterSurfaceInfo* out);

    // While the world is held the caller changes nothing in it (no body
    // moves, comes, goes or changes layer, the layer table stays) but
    // through this proxy: the closest points at a placement already asked
    // about are answered from that query. Releasing forgets it.
    void HoldWorld();
    void ReleaseWorld();

    // User planes, up to the info's count; false when full.
    bool AddUserPlane(const PhysCharacterPlane& plane);
    void ClearUserPlanes();
    unsigned GetUserPlaneCount() const;

    // One step: the velocity (plus gravity times the step) is solved
    // against the manifold and the user planes, the shape swept along the
    // result; a hit stops the sweep short of the keep distance and the rest
    // of the step is solved again from there. The start-point collector
    // gathers the manifold at each sweep's start, the cast collector the
    // sweep's hits (distance: the fraction of the sweep).
    void Integrate(const PhysStepInfo& step, const Vec3& gravity, CPhysAllPointCollector* castCollector,
                   CPhysAllPointCollector* startCollector);

private:
    explicit CPhysCharacterProxy(CPhysCharacterProxyImpl* impl) : m_impl(impl) {}
    ~CPhysCharacterProxy() override;
    CPhysCharacterProxyImpl* m_impl;
};

// ---------------------------------------------------------------------------
// Character states

enum EPhysCharacterStateType : uint32_t {
    PHYS_CHARACTER_ON_GROUND,
    PHYS_CHARACTER_JUMPING,
    PHYS_CHARACTER_IN_AIR,
    PHYS_CHARACTER_CLIMBING,
    PHYS_CHARACTER_FLYING,
    // The caller's own states.
    PHYS_CHARACTER_USER_STATE_0,
    PHYS_CHARACTER_USER_STATE_1,
    PHYS_CHARACTER_USER_STATE_2,
    PHYS_CHARACTER_USER_STATE_3,
    PHYS_CHARACTER_USER_STATE_4,
    PHYS_CHARACTER_USER_STATE_5,
    PHYS_CHARACTER_MAX_STATE_ID,
};

// One step's wishes and surroundings; callers may derive to add fields.
struct PhysCharacterInput {
    float inputLR = 0.0f;
    // -1: full speed forward.
    float inputUD = 0.0f;
    bool wantJump = false;
    Vec3 up = {0, 0, 1};
    Vec3 forward = {1, 0, 0};
    bool atLadder = false;
    PhysCharacterSurfaceInfo surfaceInfo;
    PhysStepInfo stepInfo;
    Vec3 position = {0, 0, 0};
    Vec3 velocity = {0, 0, 0};
    Vec3 characterGravity = {0, 0, 0};
};

struct PhysCharacterOutput {
    Vec3 velocity = {0, 0, 0};
};

class CPhysCharacterContext;

class CPhysCharacterState : public CPhysRefObject {
public:
    virtual EPhysCharacterStateType GetType() const = 0;
    // Switching states: the old state leaves, the new one enters.
    virtual void Enter(CPhysCharacterContext& context, EPhysCharacterStateType previous,
                       const PhysCharacterInput& input, PhysCharacterOutput& output);
    virtual void Leave(CPhysCharacterContext& context, EPhysCharacterStateType next,
                       const PhysCharacterInput& input, PhysCharacterOutput& output);
    // The velocity rule.
    virtual void Update(CPhysCharacterContext& context, const PhysCharacterInput& input,
                        PhysCharacterOutput& output) = 0;
    // The transition rule: may call the context's SetState.
    virtual void Change(CPhysCharacterContext& context, const PhysCharacterInput& input,
                        PhysCharacterOutput& output) = 0;
};

// The states by type; shared by many contexts.
class CPhysCharacterStateManager : public CPhysRefObject {
public:
    CPhysCharacterStateManager() = default;

    // Takes a reference and drops the one registered before under the
    // type; a type outside the table is refused (false).
    bool RegisterState(EPhysCharacterStateType type, CPhysCharacterState* state);
    // No reference taken; null when none is registered.
    CPhysCharacterState* GetState(EPhysCharacterStateType type) const;

private:
    ~CPhysCharacterStateManager() override;
    CPhysCharacterState* m_states[PHYS_CHARACTER_MAX_STATE_ID] = {};
};

enum EPhysCharacterType : uint32_t { PHYS_CHARACTER_PROXY, PHYS_CHARACTER_RIGIDBODY };

// What the context's velocity filter limits, per step.
struct PhysVelocityFilter {
    float gain = 1.0f;
    float maxVelocity = 32.0f;
    float maxAcceleration = 800.0f;
};

// One character's current state over a shared manager.
class CPhysCharacterContext : public CPhysRefObject {
public:
    // Takes a reference to the manager.
    CPhysCharacterContext(CPhysCharacterStateManager* manager, EPhysCharacterStateType initial);

    EPhysCharacterStateType GetState() const { return m_state; }
    EPhysCharacterStateType GetPreviousState() const { return m_previous; }
    CPhysCharacterStateManager* GetStateManager() const { return m_manager; }
    // Leaves the current state and enters the new one; a type without a
    // registered state is refused (false) and the current state kept.
    bool SetState(EPhysCharacterStateType state, const PhysCharacterInput& input, PhysCharacterOutput& output);
    // The current state's transition rule, then the (new) current state's
    // velocity rule, then the filter when it is on. Without a registered
    // state the output velocity is the input's.
    void Update(const PhysCharacterInput& input, PhysCharacterOutput& output);

    void SetCharacterType(EPhysCharacterType type) { m_type = type; }
    EPhysCharacterType GetCharacterType() const { return m_type; }
    void SetFilterParameters(const PhysVelocityFilter& filter) { m_filter = filter; }
    const PhysVelocityFilter& GetFilterParameters() const { return m_filter; }
    void SetFilterEnable(bool enable) { m_filterEnabled = enable; }
    bool IsFilterEnabled() const { return m_filterEnabled; }

protected:
    ~CPhysCharacterContext() override;

private:
    CPhysCharacterStateManager* m_manager;
    EPhysCharacterStateType m_state;
    EPhysCharacterStateType m_previous;
    EPhysCharacterType m_type = PHYS_CHARACTER_PROXY;
    PhysVelocityFilter m_filter;
    bool m_filterEnabled = false;
};

// The filter on its own: the change from the current velocity is scaled by
// the gain and capped at maxAcceleration x seconds, the result capped at
// maxVelocity.
Vec3 PhysVelocityFilterApply(const PhysVelocityFilter& filter, const Vec3& current, const Vec3& wanted,
                             float seconds);

// ---------------------------------------------------------------------------
// Movement utility

struct PhysMovementInput {
    Vec3 forward = {1, 0, 0};
    Vec3 up = {0, 0, 1};
    Vec3 surfaceNormal = {0, 0, 1};
    Vec3 currentVelocity = {0, 0, 0};
    // In the surface frame: x along the forward (-x ahead), y to the left,
    // z ignored (the speed off the surface is kept).
    Vec3 desiredVelocity = {0, 0, 0};
    Vec3 surfaceVelocity = {0, 0, 0};
    float gain = 1.0f;
    float maxVelocityDelta = 3.40282e38f;
};

// The velocity that moves towards the desired one along the surface.
Vec3 PhysCharacterCalculateMovement(const PhysMovementInput& input);
