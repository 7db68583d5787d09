// Arbitrary bytes as a stream of collider commands against a small scene
// over the real kit (ground, a wall, a step and a slope) on the calling
// thread's map: creating characters, simple client characters, dynamic
// colliders and keyframed boxes at fuzzed points (non-finite and far away
// ones too), their orders with fuzzed values (directions, move-to targets,
// jumps, paths, rails, sequences, launches, teleports, speeds; non-finite
// and far away ones too), platform registration and riding, advancing the
// scene by fuzzed frame times, and destroying colliders, also from inside
// listeners (their own or another slot's) while an order or the scene
// runs. Whatever is left is destroyed at the end and the scene goes with
// its map.
#include "Engine/Map/Collide/CoCharacter.h"
#include "Engine/Map/Collide/CoDynamic.h"
#include "Engine/Map/Collide/CoKeyframed.h"
#include "Engine/Map/Collide/CoSimpleClient.h"
#include "Engine/Map/Collide/CollideSceneInt.h"
#include "Engine/Map/MapModuleRegistry.h"
#include "Engine/Map/MapObjectInt.h"
#include "Kits/Physics/Physics.h"

#include "Core/Platform/Common/Error.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

using namespace MapCollide;

namespace {

// A command's slot byte is taken modulo this, so byte 10 addresses slot 2.
constexpr size_t kColliderFuzzSlots = 8;
// Scene steps per input at most: 12 frames of at most 25 steps.
constexpr uint32_t kColliderFuzzFrames = 12;
// Notifications are numbered 0 to 11 in CColliderFuzzListener, and this value, one past them,
// stands for none. A new callback there needs a higher count here.
constexpr uint32_t kColliderFuzzNotifyKinds = 12;

// Assertions on bad orders whose code then returns early; any other is a
// finding.
void ColliderFuzzAssert(const char* expression, const char*, unsigned) {
    // Matching is by the exact text of the asserted expression, so rewording one of these checks
    // in the collider code makes it abort here until the list follows.
    static constexpr std::string_view s_accepted[] = {
        "m_scene->BroadphaseContains(worldPosition)",
        "m_scene->BroadphaseContains(m_positionWorld)",
        "m_scene->BroadphaseContains(aabb)",
        "isUnit || isZero",
        "MathIsUnitVector(facing, 0.01f)",
        "CollideFiniteVector(velocity)",
        "CollideFiniteVector(angles)",
        "std::isfinite(gravity)",
        "speed",
        "speed >= 0",
        "speed > 0",
        "durationMs",
        "m_desiredSpeed",
        "m_flags.TestBits(COLLIDER_FLAG_ENTERED_SCENE)",
        "!m_flags.TestBits(COLLIDER_FLAG_ENTERED_SCENE)",
        "m_flags & COLLIDER_FLAG_ENTERED_SCENE",
        "!(m_flags & COLLIDER_FLAG_ENTERED_SCENE)",
    };
    for (std::string_view accepted : s_accepted)
        if (accepted == expression)
            return;
    // Aborting ends the process, which the fuzzer reports together with the input that led here.
    abort();
}

// The input, read front to back; zeros once it runs out.
class CColliderFuzzReader {
public:
    // Keeps a pointer to the bytes without copying them, so the buffer must outlive the reader.
    CColliderFuzzReader(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}

    bool More() const { return m_at < m_size; }
    // Past the end the position stays put and zeros come back. A command that starts on the last
    // byte can therefore still read its operands and finish, and More stays false afterwards.
    uint8_t Byte() { return m_at < m_size ? m_data[m_at++] : 0; }
    // The first byte read becomes the highest one: 7F C0 00 00 gives 0x7FC00000, which as a float
    // is not a number.
    uint32_t Word() {
        uint32_t value = 0;
        for (int i = 0; i < 4; ++i)
            value = (value << 8) | Byte();
        return value;
    }
    // Mostly a value in [lo, hi] in 256 steps; after a marker byte of 255 the
    // next four bytes as they stand (not-a-number, infinities, huge values).
    float Number(float lo, float hi) {
        // The marker is looked at before it is consumed, so an ordinary value leaves its byte for
        // Step. Step therefore gets at most 254 from here: with a range of 0 to 0.5 the largest
        // ordinary value is about 0.498.
        if (m_at >= m_size || m_data[m_at] != 255)
            return Step(lo, hi);
        Byte();
        const uint32_t bits = Word();
        float value;
        // Copying the bytes reinterprets the bits as a float without breaking the language's
        // aliasing rules.
        std::memcpy(&value, &bits, sizeof(value));
        return value;
    }
    // Game units over the scene and a little beyond it, or anything after
    // the marker.
    Point3f Point() {
        // Declarators in one statement are evaluated from left to right, which fixes the order of
        // the bytes as x, y, z and then the tag. As arguments of a function call they would have
        // no fixed order.
        const float x = Number(-320.0f, 3520.0f), y = Number(-320.0f, 3520.0f), z = Number(-320.0f, 96.0f);
        return {x, y, z, Tag()};
    }
    float Step(float lo, float hi) { return lo + (hi - lo) * float(Byte()) / 255.0f; }
    // Mostly in [-1, 1] on each axis, or anything after the marker.
    Vec3 RawDirection() { return {Number(-1.0f, 1.0f), Number(-1.0f, 1.0f), Number(-1.0f, 1.0f)}; }

private:
    // The high bit decides whether the point names a section, and the low two bits which: 0x82
    // gives section 2 and 0x02 gives no tag. Sections 0 to 3 are the same ones Platform hands out.
    // The local flag is not set here.
    uint32_t Tag() {
        const uint8_t tag = Byte();
        return (tag & 0x80) ? Point3f::TAG_SECTION | (tag & 3u) : 0u;
    }

    const uint8_t* m_data;
    size_t m_size;
    size_t m_at = 0;
};

// The scene's view of one piece of fixed geometry. It carries just a layer and answers null to
// each question about what kind of object it is.
class CColliderFuzzEntity final : public IEntity {
public:
    explicit CColliderFuzzEntity(uint32_t layer) : m_layer(layer) {}
    uint32_t GetLayer() override { return m_layer; }
    void OnBroadphaseBorder() override {}
    ICollider* AsCollider() override { return nullptr; }
    CModelObstacle* AsObstacle() override { return nullptr; }
    CModelProp* AsProp() override { return nullptr; }
    CModelTerrain* AsTerrain() override { return nullptr; }
    CModelZone* AsZone() override { return nullptr; }

private:
    uint32_t m_layer;
};

// A closed box of triangles (kit units) whose top rises from topLow at
// min.x to topHigh at max.x: a block when both are equal, else a slope.
CPhysBody* ColliderFuzzWedge(CColliderFuzzEntity* entity, const Vec3& min, const Vec3& max, float topLow,
                             float topHigh) {
    std::array<float, 24> vertices;
    // Each bit of the corner number picks one side: bit 0 for x, bit 1 for y, bit 2 for top or
    // bottom. Corner 5 is thus at max.x and min.y on the top, at height topHigh. The height comes
    // from topLow and topHigh; max.z is not read.
    for (int k = 0; k < 8; ++k) {
        const float top = (k & 1) ? topHigh : topLow;
        vertices[3 * k + 0] = (k & 1) ? max.x : min.x;
        vertices[3 * k + 1] = (k & 2) ? max.y : min.y;
        vertices[3 * k + 2] = (k & 4) ? top : min.z;
    }
    // Twelve triangles, two to a face in the order bottom, top, min.y, max.y, min.x, max.x. They
    // are wound so that their normals point out of the box by the right-hand rule; a changed index
    // order would turn a face inwards.
    const uint16_t indices[] = {0, 2, 1, 1, 2, 3, 4, 5, 6, 5, 7, 6, 0, 1, 4, 1, 5, 4,
                                2, 6, 3, 3, 6, 7, 0, 4, 2, 2, 4, 6, 1, 3, 5, 3, 7, 5};
    CPhysShape* shape = PhysShapeCreateMesh(indices, 36, vertices.data(), 8);
    PhysBodyInfo info;
    info.layer = entity->GetLayer();
    info.shape = shape;
    CPhysBody* body = CPhysBody::Create(info);
    // Gives up the reference from the shape's creation, which must wait until the body has been
    // made from it.
    shape->Release();
    // Links the body back to its entity, so the entity has to stay at the same address for as long
    // as the body is in use.
    body->SetUserData(CollideEntityUserData(entity));
    return body;
}

enum EColliderFuzzKind : uint8_t {
    COLLIDER_FUZZ_EMPTY,
    COLLIDER_FUZZ_CHARACTER,
    COLLIDER_FUZZ_SIMPLE,
    COLLIDER_FUZZ_DYNAMIC,
    COLLIDER_FUZZ_KEYFRAMED,
};

// One collider at most, held by the pointer that goes with `kind` while the others stay null. The
// commands test these pointers to find out which orders apply, so an order to an empty slot does
// nothing.
struct ColliderFuzzSlot {
    EColliderFuzzKind kind = COLLIDER_FUZZ_EMPTY;
    CColliderCharacter* character = nullptr;
    CColliderCharacterSimpleClient* simple = nullptr;
    IColliderDynamic* dynamic = nullptr;
    IColliderKeyframed* keyframed = nullptr;
};

void ColliderFuzzDestroy(ColliderFuzzSlot& slot) {
    // The slot is cleared before the collider is destroyed. Destroying can notify a listener that
    // calls this function again for the same slot, and that nested call must find it empty or the
    // collider would be destroyed twice.
    const ColliderFuzzSlot gone = slot;
    slot = ColliderFuzzSlot{};
    switch (gone.kind) {
    case COLLIDER_FUZZ_CHARACTER: gone.character->Destroy(); break;
    case COLLIDER_FUZZ_SIMPLE: gone.simple->Destroy(); break;
    case COLLIDER_FUZZ_DYNAMIC: gone.dynamic->DestroyCollider(); break;
    case COLLIDER_FUZZ_KEYFRAMED: gone.keyframed->Destroy(); break;
    case COLLIDER_FUZZ_EMPTY: break;
    }
}

// The listener of one slot: destroys a slot's collider (its own or
// another's) when it hears the chosen notification (kColliderFuzzNotifyKinds:
// never), wherever it hears it: inside an order, a step or a cleanup pass.
class CColliderFuzzListener final : public IColliderNotify {
public:
    // Takes effect at once for a collider that already reports to this listener, since the
    // collider was given the listener itself. The slot is kept by address, so it must not move.
    void Attach(ColliderFuzzSlot* slot, uint32_t destroyOn) {
        m_slot = slot;
        m_destroyOn = destroyOn;
    }

    void OnColliderDestroyed() override { Heard(0); }
    void OnColliderEnteredScene() override { Heard(1); }
    void OnColliderLeftScene() override { Heard(2); }
    void OnColliderWake() override { Heard(3); }
    void OnColliderSleep() override { Heard(4); }
    void OnVisibleEntered(ICollider*) override { Heard(5); }
    void OnVisibleLeft(ICollider*) override { Heard(6); }
    void OnBorderCrossed() override { Heard(7); }
    void OnTargetReached() override { Heard(8); }
    void OnDynamicContact(const CollideHit&) override { Heard(9); }
    void OnRailProgress(const CollideRailRecord&, uint32_t, uint32_t) override { Heard(10); }
    void OnRailEnd() override { Heard(11); }

private:
    // The slot may be empty by now, in which case destroying it does nothing. Before the first
    // Attach the slot is null and the chosen number matches no callback.
    void Heard(uint32_t kind) {
        if (kind == m_destroyOn && m_slot)
            ColliderFuzzDestroy(*m_slot);
    }

    ColliderFuzzSlot* m_slot = nullptr;
    uint32_t m_destroyOn = kColliderFuzzNotifyKinds;
};

class CColliderFuzzRun {
public:
    CColliderFuzzRun() {
        // Comes before the scene and the bodies, which are built on the kit.
        PhysMemoryStart();
        // Bodies keep links to elements of this vector. Place is called four times, so the
        // reserved room prevents a reallocation that would leave those links dangling; a fifth
        // piece needs a larger number.
        m_entities.reserve(4);
        m_map = new NMap::CMap(u"maps/fuzz", MAP_TYPE_CLIENT, 0, &m_registry);
        m_map->ReserveModules(MODULE_COUNT_MAX - 1);
        // The two rectangles are in game units and the two corners in kit units. At 32 game units
        // to one, 3200 is the same 100 as in the kit box, and the reader's points reach 10 kit
        // units past each side.
        const CollideSceneSetup setup = {{0.0f, 0.0f, 3200.0f, 3200.0f},
                                         {0.0f, 0.0f, 3200.0f, 3200.0f},
                                         {0.0f, 0.0f, -10.0f},
                                         {100.0f, 100.0f, 10.0f}};
        m_scene = CollideSceneNew(m_map, setup);
        m_map->SetModule(MAP_MODULE_COLLIDE, m_scene);
        // Makes this the calling thread's map. Characters depend on it, because
        // CollideCreateCharacter is given no scene while the other creators are.
        MapThunkSetMap(m_map);
        // Kit units: ground, a half-unit step, a wall and a slope up to 4.
        Place(COLLIDE_LAYER_TERRAIN, {0, 0, -1}, {100, 100, 0}, 0.0f, 0.0f);
        Place(COLLIDE_LAYER_PROP, {20, 40, 0}, {40, 50, 0.5f}, 0.5f, 0.5f);
        // Starts at -1, below the ground's surface, and spans the full depth, so there is no gap
        // to slip through underneath or around the ends.
        Place(COLLIDE_LAYER_OBSTACLE, {60, 0, -1}, {61, 100, 5}, 5.0f, 5.0f);
        // The low end has no height, so the slope begins level with the ground and climbs 4 units
        // over a run of 20.
        Place(COLLIDE_LAYER_PROP, {30, 70, 0}, {50, 90, 0}, 0.0f, 4.0f);
    }
    ~CColliderFuzzRun() {
        // Destroying one collider may make a listener destroy another slot's. The loop then meets
        // an empty slot and passes over it.
        for (ColliderFuzzSlot& slot : m_slots)
            ColliderFuzzDestroy(slot);
        // The map's empty registry deletes no modules: the scene goes first.
        m_map->SetModule(MAP_MODULE_COLLIDE, nullptr);
        delete m_scene;
        // The map goes through the thread's map service, so it is not deleted by hand, and it goes
        // after the scene that was created on it.
        MapThunkDestroyMap();
        // The bodies were added to the scene, so they are released once the scene is gone.
        for (CPhysBody* body : m_bodies)
            body->Release();
    }
    // A copy would destroy the same map, scene and bodies a second time, and its listeners would
    // still point at the first run's slots.
    CColliderFuzzRun(const CColliderFuzzRun&) = delete;
    CColliderFuzzRun& operator=(const CColliderFuzzRun&) = delete;

    void Run(CColliderFuzzReader& in) {
        // The loop ends because a command takes at least one byte while any are left.
        while (in.More())
            Command(in);
    }

private:
    void Place(uint32_t layer, const Vec3& min, const Vec3& max, float topLow, float topHigh) {
        m_entities.push_back(CColliderFuzzEntity(layer));
        // The address is taken after the entity is in the vector, since the temporary passed to
        // push_back is gone by then.
        m_bodies.push_back(ColliderFuzzWedge(&m_entities.back(), min, max, topLow, topHigh));
        m_scene->AddEntity(m_bodies.back());
    }

    void Command(CColliderFuzzReader& in) {
        const uint8_t op = in.Byte();
        // The slot byte is read for each command, even for Advance, which has no use for it, so
        // operands always begin at the third byte.
        const size_t index = in.Byte() % kColliderFuzzSlots;
        ColliderFuzzSlot& slot = m_slots[index];
        // Bytes 10 and 24 both mean Advance, as 24 modulo 14 is 10. The remainder 13 falls to
        // Tune. Adding a command changes the modulus and with it the meaning of inputs saved
        // earlier.
        switch (op % 14) {
        case 0: Create(in, index); break;
        case 1: MoveDirection(in, slot); break;
        case 2: MoveTowards(in, slot); break;
        case 3: Jump(in, slot); break;
        case 4: Path(in, slot); break;
        case 5: Rail(in, slot); break;
        case 6: Sequence(in, slot); break;
        case 7: Launch(in, slot); break;
        case 8: Teleport(in, slot); break;
        case 9: Platform(in, slot); break;
        case 10: Advance(in); break;
        case 11: ColliderFuzzDestroy(slot); break;
        case 12: Listen(in, index); break;
        default: Tune(in, slot); break;
        }
    }

    // Bit 7 picks the next slot's collider for the listener to destroy.
    void Listen(CColliderFuzzReader& in, size_t index) {
        const uint8_t choice = in.Byte();
        const size_t victim = (choice & 0x80) ? (index + 1) % kColliderFuzzSlots : index;
        // Dividing by one more than the number of kinds keeps "never" within reach. A choice of
        // 0x85 on slot 7 makes its listener destroy slot 0, after wrapping, at notification 5.
        m_listeners[index].Attach(&m_slots[victim], (choice & 0x7f) % (kColliderFuzzNotifyKinds + 1));
    }

    void Create(CColliderFuzzReader& in, size_t index) {
        ColliderFuzzSlot& slot = m_slots[index];
        // Empties the slot first, because the assignments below would otherwise overwrite the
        // pointer to a living collider.
        ColliderFuzzDestroy(slot);
        const uint8_t kind = in.Byte();
        // For characters this byte does two jobs: it goes whole to the creator, and bit 1 also
        // decides whether the collider enters the scene at once.
        const uint32_t flags = in.Byte();
        const Point3f at = in.Point();
        const float height = in.Number(0.0f, 160.0f), radius = in.Number(0.0f, 48.0f);
        IColliderNotify* notify = &m_listeners[index];
        switch (kind % 4) {
        case 0:
            slot.character = CollideCreateCharacter(flags, at, height, radius, in.Number(0.0f, 90.0f), notify);
            if (slot.character && (flags & 2))
                slot.character->EnterScene();
            // The kind follows from the pointer, so a creation that returned null leaves the slot
            // marked empty.
            slot.kind = slot.character ? COLLIDER_FUZZ_CHARACTER : COLLIDER_FUZZ_EMPTY;
            break;
        case 1:
            slot.simple = CollideCreateCharacterSimpleClient(m_scene, flags, at, height, radius,
                                                             in.Number(0.0f, 90.0f), notify);
            if (slot.simple && (flags & 2))
                slot.simple->EnterScene();
            slot.kind = slot.simple ? COLLIDER_FUZZ_SIMPLE : COLLIDER_FUZZ_EMPTY;
            break;
        case 2:
            slot.dynamic = CollideCreateDynamic(m_scene, at, notify, radius, in.Number(0.0f, 10.0f));
            if (slot.dynamic && (flags & 2))
                slot.dynamic->EnterScene();
            slot.kind = slot.dynamic ? COLLIDER_FUZZ_DYNAMIC : COLLIDER_FUZZ_EMPTY;
            break;
        default:
            slot.keyframed = CollideCreateKeyframedBox(m_scene, at, in.RawDirection(), in.Byte(), radius, height,
                                                       in.Byte(), flags & 3, notify);
            // Bit 2 decides here, because the low two bits are already an argument of the creator.
            if (slot.keyframed && (flags & 4))
                slot.keyframed->EnterScene();
            slot.kind = slot.keyframed ? COLLIDER_FUZZ_KEYFRAMED : COLLIDER_FUZZ_EMPTY;
            break;
        }
    }

    static void MoveDirection(CColliderFuzzReader& in, ColliderFuzzSlot& slot) {
        Vec3 direction = in.RawDirection();
        const uint32_t flags = in.Byte();
        // Mostly a unit direction, as game code gives it.
        if (!(flags & 0x80))
            MathNormalizeInPlace(&direction, 1e-6f);
        if (slot.character)
            slot.character->SetMoveDirection(direction, flags);
        // The speed is read just for a dynamic collider, so how many bytes this command takes
        // depends on what the slot holds.
        if (slot.dynamic)
            slot.dynamic->SetVelocity(direction * in.Number(0.0f, 640.0f));
        if (slot.keyframed)
            slot.keyframed->SetRotation(direction);
        if (slot.simple)
            slot.simple->SetFacing(direction);
    }

    static void MoveTowards(CColliderFuzzReader& in, ColliderFuzzSlot& slot) {
        const Point3f target = in.Point();
        const uint8_t flags = in.Byte();
        if (slot.character)
            slot.character->MoveTo(target, flags);
        if (slot.simple)
            slot.simple->MoveTo(target, flags);
        if (slot.keyframed)
            slot.keyframed->MoveTo(target, in.RawDirection(), in.Word() % 4000);
        if (!slot.dynamic)
            return;
        const float speed = in.Number(0.0f, 640.0f);
        // Bit 0 wins over bit 1: flags of 3 still mean RunTo, 2 means MoveTo and 0 means Retarget.
        if (flags & 1)
            slot.dynamic->RunTo(target, speed);
        else if (flags & 2)
            slot.dynamic->MoveTo(target, speed);
        else
            slot.dynamic->Retarget(target);
    }

    static void Jump(CColliderFuzzReader& in, ColliderFuzzSlot& slot) {
        // A zero byte asks for the plain jump; others ask for a timed one of 8 to 2040
        // milliseconds.
        const uint32_t ms = in.Byte() * 8u;
        if (slot.character && ms)
            slot.character->JumpTimed(ms);
        else if (slot.character)
            slot.character->Jump();
    }

    static void Path(CColliderFuzzReader& in, ColliderFuzzSlot& slot) {
        // Zero to four points, so an empty path is tried too. The points are read whatever the
        // slot holds, which keeps the following commands aligned in the input.
        std::vector<Point3f> points(in.Byte() % 5);
        for (Point3f& point : points) {
            point = in.Point();
            if (in.Byte() & 1)
                point.tag |= SIMPLE_CLIENT_TAG_JUMP;
        }
        const uint8_t flags = in.Byte();
        if (slot.simple)
            slot.simple->SetPath(points, flags);
    }

    static void Rail(CColliderFuzzReader& in, ColliderFuzzSlot& slot) {
        std::vector<KeyframedRailPoint> points(in.Byte() % 5);
        // Values in a braced list are evaluated from left to right, so the fields are read in the
        // order written.
        for (KeyframedRailPoint& point : points)
            point = {in.Point(), in.RawDirection(), in.Number(0.0f, 320.0f), in.Byte() * 20u};
        const float defaultSpeed = in.Number(0.0f, 320.0f);
        // Passes a bare pointer and a count; the vector stays alive until the call returns.
        if (slot.keyframed)
            slot.keyframed->MoveOnRail({defaultSpeed, points.data(), uint32_t(points.size())});
    }

    static void Sequence(CColliderFuzzReader& in, ColliderFuzzSlot& slot) {
        const uint32_t first = in.Byte(), second = in.Byte();
        if (slot.keyframed)
            slot.keyframed->SetSequence(first, second);
    }

    static void Launch(CColliderFuzzReader& in, ColliderFuzzSlot& slot) {
        const Point3f target = in.Point();
        const float speed = in.Number(0.0f, 640.0f);
        if (slot.dynamic)
            slot.dynamic->LaunchTo(target, speed);
    }

    static void Teleport(CColliderFuzzReader& in, ColliderFuzzSlot& slot) {
        const Point3f to = in.Point();
        const bool advance = in.Byte() & 1;
        // Just one of the two calls is made, and the advancing form exists here for characters
        // alone; the other colliders ignore the bit.
        if (slot.character && advance)
            slot.character->TeleportAndAdvance(to);
        else if (slot.character)
            slot.character->Teleport(to);
        if (slot.simple)
            slot.simple->Teleport(to);
        if (slot.dynamic)
            slot.dynamic->Teleport(to);
        if (slot.keyframed)
            slot.keyframed->SetPosition(to);
    }

    // A keyframed box becomes (or stops being) the platform of a section; any
    // other collider rides the section.
    void Platform(CColliderFuzzReader& in, ColliderFuzzSlot& slot) {
        const uint8_t choice = in.Byte();
        const int32_t section = choice & 3;
        if (slot.kind == COLLIDER_FUZZ_KEYFRAMED) {
            // The slot holds the interface while the platform list takes the concrete class. The
            // cast relies on the keyframed collider having been made by CollideCreateKeyframedBox.
            auto* platform = static_cast<CColliderKeyframed*>(slot.keyframed);
            if (choice & 0x80) {
                m_scene->Platforms().Unregister(platform);
                return;
            }
            m_scene->Platforms().Register(platform);
            // Ties the section number to this platform's prop id, so points and riders that name
            // the section can be matched to the box.
            m_scene->SetObjectSection(uint32_t(section), platform->GetPropId());
        } else if (slot.kind != COLLIDER_FUZZ_EMPTY) {
            ColliderBase(slot)->SetParentPlatform((choice & 0x80) ? COLLIDE_NO_SECTION : section);
        }
    }

    // The slot must not be empty: the last branch uses the keyframed pointer without a test.
    // Platform checks the kind before it calls.
    static CColliderBase* ColliderBase(const ColliderFuzzSlot& slot) {
        if (slot.character)
            return slot.character;
        if (slot.simple)
            return slot.simple;
        return slot.dynamic ? slot.dynamic->GetColliderBase() : slot.keyframed->GetColliderBase();
    }

    void Advance(CColliderFuzzReader& in) {
        // The time is read even when the frame allowance is spent, so later commands keep their
        // place in the input. After the marker byte it can be negative, huge or not a number.
        const float seconds = in.Number(0.0f, 0.5f);
        if (m_frames++ < kColliderFuzzFrames)
            m_scene->Advance(seconds);
    }

    // A listener may destroy the slot's collider inside any of these calls,
    // so each call looks at the slot again.
    static void Tune(CColliderFuzzReader& in, ColliderFuzzSlot& slot) {
        // Each bit selects an order, and they run from top to bottom. For a character, 0x61 sets
        // the speed, leaves the scene and enters it again in one command; bit 3 matters only
        // together with bit 2.
        const uint8_t what = in.Byte();
        const float value = in.Number(-640.0f, 640.0f);
        if (slot.character && (what & 1))
            slot.character->SetMoveSpeed(value);
        if (slot.character && (what & 2))
            slot.character->SetGravity(value);
        if (slot.character && (what & 4))
            slot.character->SetSwimmingDisabled(what & 8);
        if (slot.character && (what & 16))
            slot.character->Stop();
        if (slot.character && (what & 32))
            slot.character->LeaveScene();
        if (slot.character && (what & 64))
            slot.character->EnterScene();
        if (slot.simple && (what & 1))
            slot.simple->SetMoveSpeed(value);
        if (slot.simple && (what & 16))
            slot.simple->Stop();
        if (slot.simple && (what & 32))
            slot.simple->LeaveScene();
        if (slot.simple && (what & 64))
            slot.simple->EnterScene();
        if (slot.dynamic && (what & 32))
            slot.dynamic->LeaveScene();
        if (slot.dynamic && (what & 64))
            slot.dynamic->EnterScene();
    }

    // Declared ahead of the map pointer and destroyed after the destructor's body has run, so the
    // registry outlives the map that was given its address.
    CMapModuleRegistry m_registry;
    NMap::CMap* m_map = nullptr;
    CCollideScene* m_scene = nullptr;
    std::vector<CColliderFuzzEntity> m_entities;
    std::vector<CPhysBody*> m_bodies;
    // Listeners hold pointers into this array and colliders are given pointers to the listeners,
    // so both are fixed arrays whose elements do not move.
    std::array<ColliderFuzzSlot, kColliderFuzzSlots> m_slots;
    std::array<CColliderFuzzListener, kColliderFuzzSlots> m_listeners;
    uint32_t m_frames = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // A static local is initialised once, so the assertion handler is installed at the first input
    // and stays for the whole process. The comma makes the expression yield true.
    static const bool s_setup = (ErrorSetAssertRecorder(ColliderFuzzAssert), true);
    (void)s_setup;
    CColliderFuzzReader in(data, size);
    // A new map and scene for each input, torn down on return, so that a result depends on the
    // input's own bytes and can be repeated.
    CColliderFuzzRun run;
    run.Run(in);
    return 0;
}
