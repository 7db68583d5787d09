// Arbitrary bytes as a collision file or a map file: the collision chunk's
// filter and layout check, the geometry set's load (unnamed and named),
// scene creation's boxes and import of its obstacles, props and zones, each
// imported geometry's shape at the record's scale as a fixed body of a kit
// world, a ray and a box query through that world, the geometry lookups,
// and the set's clearing.
#include "Engine/Map/Collide/CollideCreate.h"
#include "Engine/Map/Collide/CollideGeometry.h"
#include "Engine/Map/MapData.h"
#include "Kits/Physics/Physics.h"
#include "Services/Packfile/PackFile.h"

#include "Core/Platform/Common/Error.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

using namespace MapCollide;

namespace {

class CCollideFuzzSink final : public ICollideCreateSink {
public:
    explicit CCollideFuzzSink(CPhysWorld* world) : m_world(world) {}

    void OnTerrainTile(const Vec3&, const MapSampleRect&) override {}
    void OnObstacle(CGeometry* geometry, const PackMapCollideObstacleV14& record) override {
        Place(geometry, nullptr, 1.0f, record.position);
    }
    void OnProp(CGeometry* geometry, const PackMapCollidePropV14& record) override {
        Place(geometry, record.animSequence, record.scale, record.position);
    }
    void OnZone(CGeometry* geometry, const PackMapCollideZoneV14& record) override {
        const uint32_t zone[2] = {0xE502B9FA, 131};
        Place(geometry, zone, record.scale, record.position);
    }

    std::vector<CPhysBody*> bodies;

private:
    void Place(CGeometry* geometry, const uint32_t* token, float scale, const float* position) {
        const uint32_t fallback[2] = {0xDF07C8BA, 44};
        const uint32_t* pair = token ? token : fallback;
        CollideGetTriangleSurface(geometry, pair, 0, 1);
        CollideAnimationsDiffer(geometry, pair, fallback);
        CPhysShape* shape = CollideGetShape(geometry, pair, scale);
        if (!shape)
            return;
        PhysBodyInfo info;
        info.shape = shape;
        info.layer = COLLIDE_FUZZ_LAYER;
        info.position = {position[0] / 32.0f, position[1] / 32.0f, -position[2] / 32.0f};
        if (!std::isfinite(info.position.x) || !std::isfinite(info.position.y) || !std::isfinite(info.position.z))
            info.position = {0, 0, 0};
        CPhysBody* body = CPhysBody::Create(info);
        shape->Release();
        if (!body)
            return;
        m_world->AddBody(body);
        bodies.push_back(body);
    }

    static constexpr unsigned COLLIDE_FUZZ_LAYER = 11;
    CPhysWorld* m_world;
};

class CCollideFuzzRay final : public IPhysRayCollector {
public:
    void AddHit(const PhysRayHit& hit) override {
        if (hit.fraction < m_fraction)
            m_fraction = hit.fraction;
    }
    float GetEarlyOutFraction() const override { return m_fraction; }

private:
    float m_fraction = 1.0f;
};

class CCollideFuzzPairs final : public IPhysPairCollector {
public:
    void AddCollidable(CPhysCollidable*) override { ++count; }
    unsigned count = 0;
};

void CollideFuzzScene(const PackMapCollideV14* chunk, CGeometrySet* set) {
    const uint32_t first = set->LoadGeometryChunk(chunk, nullptr);
    const MathRect map = {-6144, -6144, 6144, 6144};
    const CollideSceneBoxes boxes = CollideSceneBoxesFor(map, {-1000, -1000, 1000, 1000}, chunk);
    CPhysWorld* world = CPhysWorld::Create(PhysWorldInfo{});
    CCollideFuzzSink sink(world);
    CollideSceneImport(chunk, *set, first, boxes.clipRect, &sink);
    CCollideFuzzRay ray;
    world->CastRay({{-50, 3, 20}, {50, -3, -20}, 0xFFFFFFFFu}, &ray);
    CCollideFuzzPairs pairs;
    world->QueryAabb({{-100, -100, -100}, {100, 100, 100}}, 0xFFFFFFFFu, &pairs);
    for (CPhysBody* body : sink.bodies) {
        world->RemoveBody(body);
        body->Release();
    }
    world->Release();
}

// An assertion is a finding: its text goes to the log of the run and the
// abort makes the fuzzer keep the input.
void CollideFuzzAssert(const char* expression, const char* file, unsigned line) {
    fprintf(stderr, "CollideGeometryFuzz: assertion \"%s\" failed at %s:%u\n", expression, file, line);
    abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    ErrorSetAssertRecorder(CollideFuzzAssert);
    PhysMemoryStart();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20) || !PackFileGetType(uint32_t(size), data))
        return 0;
    IPackFile* pack = PackFileCreateDefault(0, uint32_t(size), data);
    if (!pack)
        return 0;
    CollideApplyHavokFilter(pack);
    const auto* chunk = static_cast<const PackMapCollideV14*>(
        PackFileLockChunkChecked(pack, COLLIDE_FOURCC, COLLIDE_VERSION, g_packMapCollideV14Def));
    if (chunk) {
        CGeometrySet set;
        CollideFuzzScene(chunk, &set);
        set.LoadGeometryChunk(chunk, u"Fuzz");
        if (CGeometry* named = set.FindGeometry(u"fuzz"))
            CollideFindAnimation(named, 0, 0);
        set.ClearGeometry();
        pack->UnlockChunk(COLLIDE_FOURCC);
    }
    pack->Release();
    return 0;
}
