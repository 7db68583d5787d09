#pragma once
// The physics kit: a rigid-body world in kit units over Bullet (single
// precision), with what the collision scene needs beside Bullet's own
// working: fixed steps of exactly 0.04 s between a frame time marker and
// the solver time, keyframed bodies driven by velocities, the broad-phase
// border, a 32-layer pair table, shape and box phantoms with overlap
// callbacks, a sampled height field with a fixed diagonal split, and list
// child and triangle indices in hit records.
//
// Kit units: game units divided by 32 with z negated. Kit objects are
// reference counted; creation holds one reference. Bullet's allocations go
// to the "Collision" arena (memory category 138) once PhysMemoryStart ran.
// One thread at a time uses a world.

#include "Core/Basics/Math.h"
#include "Core/Basics/MathQuat.h"
#include "Core/Basics/Point3f.h"

#include <cstddef>
#include <cstdint>

// ---------------------------------------------------------------------------
// Units and tagged kit points

inline constexpr float PHYS_KIT_PER_GAME = 1.0f / 32.0f;
inline constexpr float PHYS_GAME_PER_KIT = 32.0f;
// The fixed step of the world.
inline constexpr float PHYS_STEP_SECONDS = 0.04f;

// A point in kit units with the tag of the game point it came from.
struct PhysPoint {
    float x, y, z;
    uint32_t tag;

    // As Point3f::GetSectionId.
    int32_t GetSectionId() const {
        return (tag & Point3f::TAG_SECTION) ? static_cast<int32_t>(tag & Point3f::TAG_SECTION_ID) : -1;
    }
    bool operator==(const PhysPoint&) const = default;
};

// Game to kit: (x, y, z) / 32 with z negated; the tag rides along.
PhysPoint PhysPointFromGame(const Point3f& point);
Point3f PhysPointToGame(const PhysPoint& point);
Vec3 PhysVecFromGame(const Vec3& v);
Vec3 PhysVecToGame(const Vec3& v);

// A rigid transform: rotation (unit quaternion) then translation.
struct PhysTransform {
    Quat rotation;
    Vec3 translation;
};
inline constexpr PhysTransform PHYS_TRANSFORM_IDENTITY = {{0, 0, 0, 1}, {0, 0, 0}};

Vec3 PhysTransformPoint(const PhysTransform& t, const Vec3& p);
Vec3 PhysRotate(const Quat& q, const Vec3& v);
Vec3 PhysRotateInverse(const Quat& q, const Vec3& v);
// a applied after b.
PhysTransform PhysTransformMultiply(const PhysTransform& a, const PhysTransform& b);

// A transform with a section tag (as PhysPoint's).
struct PhysTaggedTransform {
    PhysTransform transform;
    uint32_t tag;

    int32_t GetSectionId() const { return PhysPoint{0, 0, 0, tag}.GetSectionId(); }
};

// A section's frame in kit units: a moving platform's transform, tagged
// with its section (section id | 0xC0000000). Each operation asserts that
// the section ids agree and then does its work all the same.
class CPhysSectionFrame {
public:
    CPhysSectionFrame(const PhysTransform& transform, uint32_t sectionId)
        : m_transform(transform), m_tag(sectionId | Point3f::TAG_SECTION | Point3f::TAG_LOCAL) {}

    int32_t GetSectionId() const { return static_cast<int32_t>(m_tag & Point3f::TAG_SECTION_ID); }
    uint32_t GetTag() const { return m_tag; }
    const PhysTransform& GetTransform() const { return m_transform; }

    // rotation x point + translation; the point keeps its section but is no
    // longer local.
    void TransformToWorld(PhysPoint* pointInOut) const;
    // The same without a tag.
    void TransformedPoint(Vec3* out, const PhysPoint& point) const;
    // frame x transform; no longer local.
    void TransformToWorld(PhysTaggedTransform* transformInOut) const;
    // conjugate(rotation) x (point - translation), tagged with the frame's tag.
    void ToLocal(PhysPoint* out, const Vec3& worldPoint) const;
    Vec3 DirectionToWorld(const Vec3& direction) const;
    Vec3 DirectionToLocal(const Vec3& direction) const;

private:
    PhysTransform m_transform;
    uint32_t m_tag;
};

// Game Euler angles (radians) to the kit quaternion and back.
Quat PhysEulerToQuaternion(const Vec3& angles);
Vec3 PhysQuaternionToEuler(const Quat& q);

// ---------------------------------------------------------------------------
// Reference counting

class CPhysRefObject {
public:
    void AddRef();
    // Deletes the object at zero.
    void Release();
    int32_t GetRefCount() const { return m_refCount; }

protected:
    CPhysRefObject() = default;
    virtual ~CPhysRefObject();
    CPhysRefObject(const CPhysRefObject&) = delete;
    CPhysRefObject& operator=(const CPhysRefObject&) = delete;

private:
    int32_t m_refCount = 1;
};

// Null-safe release.
void PhysRelease(CPhysRefObject* object);

// ---------------------------------------------------------------------------
// Layers: 32 layers, a symmetric table of pairs that collide. A collidable's
// group is its layer's bit, its mask that layer's row; queries test the
// same table with a mask of layers.

enum : unsigned { PHYS_LAYER_COUNT = 32, PHYS_LAYER_MASK = 31 };

class CPhysLayerTable {
public:
    // Every pair collides at creation.
    CPhysLayerTable();
    // For every layer a in maskA and b in maskB, both directions.
    void EnableCollisions(uint32_t maskA, uint32_t maskB);
    void DisableCollisions(uint32_t maskA, uint32_t maskB);
    bool IsCollisionEnabled(unsigned layerA, unsigned layerB) const;
    // The layers that the layer collides with.
    uint32_t GetRow(unsigned layer) const;

private:
    uint32_t m_rows[PHYS_LAYER_COUNT];
};

// ---------------------------------------------------------------------------
// Shapes

enum EPhysShapeType : uint32_t {
    PHYS_SHAPE_BOX,
    PHYS_SHAPE_SPHERE,
    PHYS_SHAPE_CAPSULE,
    PHYS_SHAPE_HEIGHT_FIELD,
    PHYS_SHAPE_MESH,
    PHYS_SHAPE_SCALED_MESH,
    PHYS_SHAPE_LIST,
    PHYS_SHAPE_PHANTOM_CALLBACK,
    PHYS_SHAPE_BOUNDING_VOLUME,
};

class CPhysShapeImpl;
class IPhysPhantomListener;

class CPhysShape : public CPhysRefObject {
public:
    EPhysShapeType GetType() const;
    // The box of the shape placed by the transform.
    Aabb GetAabb(const PhysTransform& transform) const;
    // List shapes: the child count and a child (no reference taken); a
    // bounding volume's children are its volume and its child.
    unsigned GetChildCount() const;
    CPhysShape* GetChild(unsigned index) const;
    CPhysShapeImpl* GetImpl() const { return m_impl; }
    // Owns the inner shape; the creation functions below make it.
    explicit CPhysShape(CPhysShapeImpl* impl) : m_impl(impl) {}

private:
    ~CPhysShape() override;
    CPhysShapeImpl* m_impl;
};

CPhysShape* PhysShapeCreateBox(const Vec3& halfExtents);
CPhysShape* PhysShapeCreateSphere(float radius);
// A capsule between two points.
CPhysShape* PhysShapeCreateCapsule(const Vec3& a, const Vec3& b, float radius);
// Mesh of 16-bit triangles (index count / 3 triples) over x, y, z floats,
// with its bounding-volume tree built once here. Null (with an Error line)
// when the index count is not a multiple of three or an index is at or
// above the vertex count.
CPhysShape* PhysShapeCreateMesh(const uint16_t* indices, unsigned indexCount,
                                const float* vertices, unsigned vertexCount);
// A mesh at a uniform scale: the mesh itself at scale 1, else a scaled mesh
// over it (the caller's reference is to the scaled one).
CPhysShape* PhysShapeCreateMeshScaled(const uint16_t* indices, unsigned indexCount,
                                      const float* vertices, unsigned vertexCount, float scale);
// A mesh shared at another uniform scale; takes a reference to the mesh.
CPhysShape* PhysShapeCreateScaledMesh(CPhysShape* mesh, float scale);
// Children placed at the list's origin; takes a reference to each.
// Hit records name the child by its index.
CPhysShape* PhysShapeCreateList(CPhysShape* const* children, unsigned count);
// A shape that reports bodies entering and leaving it to the listener: as
// the volume of a bounding-volume shape it stands for that shape's child,
// elsewhere for the point at its origin. It has no contact response and
// gives no hits.
CPhysShape* PhysShapeCreatePhantomCallback(IPhysPhantomListener* listener);

class CPhysCollidable;

// Asked by a ray-castable callback shape whether a ray that reached the
// collidable carrying it goes on.
class IPhysPhantomRayFilter {
public:
    virtual bool AcceptRay(const CPhysCollidable* target) = 0;

protected:
    ~IPhysPhantomRayFilter() = default;
};

// A callback shape that also answers rays: a ray the filter accepts (null
// accepts every one) goes on into the child of the bounding-volume shape
// whose volume it is; without such a parent it asserts and gives no hit.
CPhysShape* PhysShapeCreatePhantomCallbackRaycast(IPhysPhantomListener* listener,
                                                  IPhysPhantomRayFilter* filter);
// A callback shape (the volume) over the child it reports overlaps of; the
// child gives no contact response and no hits of its own. Takes a reference
// to each; null (with an Error line) when the volume is no callback shape.
CPhysShape* PhysShapeCreateBoundingVolume(CPhysShape* volume, CPhysShape* child);

// Sampled height field: xRes by zRes samples, height(i, j) along the
// field's y axis, sample (i, j) at (i * scale.x, height * scale.y,
// j * scale.z). Every cell splits along the diagonal from (i + 1, j) to
// (i, j + 1); triangle index 2 (i + j * (xRes - 1)) + 0 is (i, j),
// (i + 1, j), (i, j + 1), + 1 is (i + 1, j), (i + 1, j + 1), (i, j + 1).
class IPhysHeightSource {
public:
    virtual float GetHeight(unsigned i, unsigned j) const = 0;

protected:
    ~IPhysHeightSource() = default;
};

struct PhysHeightFieldInfo {
    unsigned xRes;
    unsigned zRes;
    Vec3 scale;
    const IPhysHeightSource* source;  // must outlive the shape
};

CPhysShape* PhysShapeCreateHeightField(const PhysHeightFieldInfo& info);

// Sphere query over a height field (in the field's frame): the normal and
// distance of the surface under the centre minus the radius; (0, 1, 0) and
// 3.4e38 when the centre is outside the samples.
struct PhysHeightFieldContact {
    Vec3 normal;
    float distance;
};
PhysHeightFieldContact PhysHeightFieldSphereQuery(const CPhysShape* field, const Vec3& centre,
                                                  float radius);

// ---------------------------------------------------------------------------
// Collidables: bodies and phantoms

// User data: a pointer-sized value whose two low bits are tags.
enum : uint64_t { PHYS_USER_DATA_TAG_MASK = 3 };

enum EPhysCollidableKind : uint32_t { PHYS_COLLIDABLE_BODY, PHYS_COLLIDABLE_PHANTOM };

class CPhysWorld;

class CPhysCollidable : public CPhysRefObject {
public:
    EPhysCollidableKind GetKind() const { return m_kind; }
    unsigned GetLayer() const { return m_layer; }
    void SetLayer(unsigned layer) { m_layer = layer & PHYS_LAYER_MASK; }
    uint64_t GetUserData() const { return m_userData; }
    void SetUserData(uint64_t userData) { m_userData = userData; }
    CPhysShape* GetShape() const { return m_shape; }
    // The world the collidable is in, or null.
    CPhysWorld* GetWorld() const { return m_world; }

protected:
    CPhysCollidable(EPhysCollidableKind kind, CPhysShape* shape, unsigned layer);
    ~CPhysCollidable() override;

private:
    friend class CPhysWorld;
    friend class CPhysWorldImpl;
    EPhysCollidableKind m_kind;
    unsigned m_layer;
    uint64_t m_userData = 0;
    CPhysShape* m_shape;
    CPhysWorld* m_world = nullptr;
};

enum EPhysMotionType : uint32_t {
    PHYS_MOTION_FIXED,
    PHYS_MOTION_KEYFRAMED,
    PHYS_MOTION_DYNAMIC,
};

enum EPhysQuality : uint32_t {
    PHYS_QUALITY_FIXED,
    PHYS_QUALITY_KEYFRAMED,
    PHYS_QUALITY_DEBRIS,
    PHYS_QUALITY_MOVING,
    PHYS_QUALITY_CRITICAL,
    PHYS_QUALITY_BULLET,
};

struct PhysBodyInfo {
    unsigned layer = 0;
    CPhysShape* shape = nullptr;  // the body takes a reference
    Vec3 position = {0, 0, 0};
    Quat rotation = {0, 0, 0, 1};
    float mass = 0.0f;
    Vec3 inertia = {0, 0, 0};  // diagonal; zero: from the shape
    float friction = 0.5f;
    float restitution = 0.0f;
    EPhysMotionType motionType = PHYS_MOTION_FIXED;
    EPhysQuality quality = PHYS_QUALITY_FIXED;
};

struct PhysContact;
class CPhysBody;

class IPhysContactListener {
public:
    // After each integration, for each contact point the step's solver used.
    // The listener must not change the world.
    virtual void OnContact(const PhysContact& contact) = 0;

protected:
    ~IPhysContactListener() = default;
};

// Sees each contact point of a body as the narrow phase finds it, before the
// solver: a point answered false gets no response (the kit drops it). The
// event is 0 for a point new this step, 1 for one kept from an earlier
// step. The filter must not change the world.
class IPhysContactFilter {
public:
    virtual bool OnContactPoint(const PhysContact& contact, uint32_t event) = 0;

protected:
    ~IPhysContactFilter() = default;
};

class IPhysEntityListener {
public:
    virtual void OnEntityAdded(CPhysBody* body) = 0;
    virtual void OnEntityRemoved(CPhysBody* body) = 0;

protected:
    ~IPhysEntityListener() = default;
};

class CPhysBodyImpl;

class CPhysBody : public CPhysCollidable {
public:
    static CPhysBody* Create(const PhysBodyInfo& info);

    EPhysMotionType GetMotionType() const;
    void Activate();
    // Puts an active body to sleep (unless its deactivation is disabled).
    void Deactivate();
    bool IsActive() const;
    // False keeps the body awake.
    void EnableDeactivation(bool enable);

    void SetPosition(const Vec3& position);
    void SetTransform(const PhysTransform& transform);
    void SetLinearVelocity(const Vec3& velocity);
    void SetAngularVelocity(const Vec3& velocity);
    Vec3 GetPosition() const;
    Quat GetRotation() const;
    PhysTransform GetTransform() const;
    Vec3 GetLinearVelocity() const;
    Vec3 GetAngularVelocity() const;
    // The transforms at the last two integrations (for interpolation).
    PhysTransform GetPreviousTransform() const;
    Vec3 GetCenterOfMassLocal() const;

    // Keyframed bodies: the velocities that reach the target in one step.
    void SetKeyframeTarget(const PhysTransform& target, float seconds);

    void AddContactListener(IPhysContactListener* listener);
    void RemoveContactListener(IPhysContactListener* listener);
    void AddEntityListener(IPhysEntityListener* listener);
    void RemoveEntityListener(IPhysEntityListener* listener);
    // One filter per body; null removes it.
    void SetContactFilter(IPhysContactFilter* filter);
    IPhysContactFilter* GetContactFilter() const;

    void SetDisplayColor(uint32_t argb) { m_displayColor = argb; }
    uint32_t GetDisplayColor() const { return m_displayColor; }

    CPhysBodyImpl* GetImpl() const { return m_impl; }

private:
    CPhysBody(const PhysBodyInfo& info, CPhysBodyImpl* impl);
    ~CPhysBody() override;
    friend class CPhysBodyImpl;
    CPhysBodyImpl* m_impl;
    uint32_t m_displayColor = 0xFFFFFFFF;
};

// A contact point between two collidables, in kit units; the normal points
// from b to a.
struct PhysContact {
    CPhysCollidable* a;
    CPhysCollidable* b;
    Vec3 position;
    Vec3 normal;
    float distance;
    // The list child and triangle of each side, or -1.
    int32_t childA, triangleA, childB, triangleB;
};

// ---------------------------------------------------------------------------
// Hit records and collectors

// One hit of a ray or linear cast, in kit units (for a linear cast the
// position is the contact point).
struct PhysRayHit {
    CPhysCollidable* collidable;
    float fraction;  // along the ray, 0 to 1
    Vec3 normal;
    Vec3 position;
    unsigned layer;
    int32_t childIndex;     // list child, or -1
    int32_t triangleIndex;  // mesh or height-field triangle, or -1
};

class IPhysRayCollector {
public:
    virtual void AddHit(const PhysRayHit& hit) = 0;
    // Hits beyond this fraction are not reported (the closest so far for a
    // closest-hit collector, 1 for all hits).
    virtual float GetEarlyOutFraction() const = 0;

protected:
    ~IPhysRayCollector() = default;
};

// Penetrations and linear casts report points.
class IPhysPointCollector {
public:
    virtual void AddPoint(const PhysContact& point) = 0;

protected:
    ~IPhysPointCollector() = default;
};

// Collidables whose boxes overlap a box.
class IPhysPairCollector {
public:
    virtual void AddCollidable(CPhysCollidable* collidable) = 0;

protected:
    ~IPhysPairCollector() = default;
};

struct PhysRayInput {
    Vec3 from;
    Vec3 to;
    uint32_t layerMask;  // layers hit
};

// ---------------------------------------------------------------------------
// Phantoms

class CPhysPhantom;

class IPhysPhantomListener {
public:
    virtual void OnOverlapAdded(CPhysCollidable* phantom, CPhysCollidable* other) = 0;
    virtual void OnOverlapRemoved(CPhysCollidable* phantom, CPhysCollidable* other) = 0;

protected:
    ~IPhysPhantomListener() = default;
};

// Which collidables a phantom holds overlaps with at all: the others never
// reach its overlaps, its queries or its listener.
class IPhysPhantomFilter {
public:
    virtual bool AcceptOverlap(const CPhysPhantom* phantom, const CPhysCollidable* other) = 0;

protected:
    ~IPhysPhantomFilter() = default;
};

enum EPhysPhantomType : uint32_t { PHYS_PHANTOM_SHAPE, PHYS_PHANTOM_AABB };

class CPhysPhantomImpl;

class CPhysPhantom : public CPhysCollidable {
public:
    // A phantom of a shape at a transform.
    static CPhysPhantom* CreateShape(CPhysShape* shape, const PhysTransform& transform,
                                     unsigned layer);
    // A phantom of a box.
    static CPhysPhantom* CreateAabb(const Aabb& box, unsigned layer);

    EPhysPhantomType GetPhantomType() const;
    void SetListener(IPhysPhantomListener* listener);
    // Null accepts every collidable; takes effect at the next refresh.
    void SetFilter(IPhysPhantomFilter* filter);

    void SetTransform(const PhysTransform& transform);
    void SetPosition(const Vec3& position);
    PhysTransform GetTransform() const;
    void SetAabb(const Aabb& box);
    Aabb GetAabb() const;

    // Recomputes the overlaps with the world's collidables and reports the
    // changes; the world does so after every step too.
    void RefreshBroadphase();
    unsigned GetOverlapCount() const;
    CPhysCollidable* GetOverlap(unsigned index) const;

    // Queries against the collidables overlapping the phantom.
    void GetPenetrations(IPhysPointCollector* collector, uint32_t layerMask) const;
    void CastRay(const PhysRayInput& input, IPhysRayCollector* collector) const;
    // The shape swept from the transform to the position; hits carry the
    // fraction of the sweep.
    void LinearCast(const CPhysShape* shape, const PhysTransform& from, const Vec3& to,
                    uint32_t layerMask, IPhysRayCollector* collector) const;

    CPhysPhantomImpl* GetImpl() const { return m_impl; }

private:
    CPhysPhantom(CPhysShape* shape, unsigned layer, CPhysPhantomImpl* impl);
    ~CPhysPhantom() override;
    friend class CPhysPhantomImpl;
    CPhysPhantomImpl* m_impl;
};

// ---------------------------------------------------------------------------
// World

class IPhysBorderListener {
public:
    // A body's box left the broad-phase box during a step; the world
    // removes the body after the step.
    virtual void OnBroadphaseBorder(CPhysBody* body) = 0;

protected:
    ~IPhysBorderListener() = default;
};

struct PhysWorldInfo {
    Aabb broadphase = {{-1000, -1000, -1000}, {1000, 1000, 1000}};
    Vec3 gravity = {0, 0, 0};
    float collisionTolerance = 0.1f;
    unsigned solverIterations = 2;
};

class CPhysWorldImpl;

class CPhysWorld : public CPhysRefObject {
public:
    static CPhysWorld* Create(const PhysWorldInfo& info);

    // The layer table; changes apply to every pair from then on.
    CPhysLayerTable& GetLayerTable();
    void SetBorderListener(IPhysBorderListener* listener);
    void AddContactListener(IPhysContactListener* listener);
    void RemoveContactListener(IPhysContactListener* listener);

    // The world takes a reference while the collidable is in it.
    void AddBody(CPhysBody* body, bool activate = true);
    void RemoveBody(CPhysBody* body);
    void AddBodies(CPhysBody* const* bodies, unsigned count, bool activate = true);
    void RemoveBodies(CPhysBody* const* bodies, unsigned count);
    void AddPhantom(CPhysPhantom* phantom);
    void RemovePhantom(CPhysPhantom* phantom);
    void AddPhantoms(CPhysPhantom* const* phantoms, unsigned count);
    void RemovePhantoms(CPhysPhantom* const* phantoms, unsigned count);

    // Stepping: the frame time marker moves forward by the frame's seconds;
    // Integrate advances the solver time by one step of exactly the seconds
    // (no substeps), tells the contact listeners and then the border
    // listener; Collide finds the contacts at the new positions and
    // refreshes the phantoms; AdvanceTime moves the current time to the
    // earlier of marker and solver time.
    void SetFrameTimeMarker(float frameSeconds);
    bool IsSimulationAtMarker() const;
    void Integrate(float seconds);
    void Collide();
    void AdvanceTime();
    float GetCurrentTime() const;
    float GetSolverTime() const;
    float GetMarkerTime() const;
    // (current - (solver - 0.04)) * 25: the blend between the last two
    // steps.
    float GetInterpolationFactor() const;

    // Queries; a layer mask selects the layers hit.
    void CastRay(const PhysRayInput& input, IPhysRayCollector* collector) const;
    // The shape swept from the transform to the position; hits carry the
    // fraction of the sweep.
    void LinearCast(const CPhysShape* shape, const PhysTransform& from, const Vec3& to,
                    uint32_t layerMask, IPhysRayCollector* collector) const;
    void GetPenetrations(const CPhysShape* shape, const PhysTransform& transform,
                         uint32_t layerMask, IPhysPointCollector* collector) const;
    void QueryAabb(const Aabb& box, uint32_t layerMask, IPhysPairCollector* collector) const;
    Aabb GetBroadphaseAabb() const;

    CPhysWorldImpl* GetImpl() const { return m_impl; }

private:
    explicit CPhysWorld(CPhysWorldImpl* impl) : m_impl(impl) {}
    ~CPhysWorld() override;
    CPhysWorldImpl* m_impl;
};

// ---------------------------------------------------------------------------
// Memory, threads, errors and streams

// Sets Bullet's aligned-allocator hook to the "Collision" arena (category
// 138). Once per process, before any Bullet object exists; later calls do
// nothing. The bytes Bullet asked for and has not freed are counted.
void PhysMemoryStart();
int64_t PhysMemoryBytesInUse();

// Thread flags of a thread's kit data.
enum : uint32_t {
    THREAD_FLAG_SYSTEM = 1,
    THREAD_FLAG_CLIENT = 2,
    THREAD_FLAG_SERVER = 4,
};

// What t_threadLocalData points to while a thread takes part.
struct PhysThreadData {
    void* router;  // the thread's kit memory router (its own record)
    uint32_t threadFlags;
};

// The calling thread's kit data, or null.
PhysThreadData* PhysThreadGetData();

// Start (counted) and stop of the kit, attach and detach of threads, under
// one critical section. Start: the first call makes the calling thread the
// system thread, starts memory and installs the point converter given.
void PhysKitStart(Point3f::IConverter* converter);
void PhysKitStop();
void PhysThreadAttach(uint32_t flags);
void PhysThreadDetach(uint32_t flags);
unsigned PhysKitStartCount();

// The per-thread resource notify's two slots.
class CPhysKitInitializer {
public:
    explicit CPhysKitInitializer(Point3f::IConverter* converter) : m_converter(converter) {}
    // Starts the kit, then with bit 0 attaches the thread as a client.
    uint32_t OnAttach(uint32_t flags);
    // With bit 0 detaches the thread from the client flag, then stops.
    void OnDetach(uint32_t flags);

private:
    Point3f::IConverter* m_converter;
};

// Kit messages: kind 0 silent, 1 warning, 2 assertion (answers 1), 3 error
// (fatal, its report naming engine/map/collide/CoHelper line 43), others
// unknown; logged as "HAVOK %s %s (%d): %s".
enum : int { PHYS_MESSAGE_NONE, PHYS_MESSAGE_WARNING, PHYS_MESSAGE_ASSERT, PHYS_MESSAGE_ERROR };
int PhysReportMessage(int kind, int id, const char* text, const char* file, int line);

// Reads from a memory block [begin, end).
class CPhysStreamReader {
public:
    CPhysStreamReader(const void* begin, const void* end)
        : m_position(static_cast<const uint8_t*>(begin)), m_end(static_cast<const uint8_t*>(end)) {}
    bool IsOk() const { return m_position < m_end; }
    // Copies min(bytes, what is left), advances and answers the count.
    size_t Read(void* buffer, size_t bytes);

private:
    const uint8_t* m_position;
    const uint8_t* m_end;
};
