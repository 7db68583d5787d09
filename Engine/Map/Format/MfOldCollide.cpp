/*
 * Describes the stored layouts of collision chunks before version 14 and converts their records
 * step by step. The field tables mirror the packed structs of the header, and the version table at
 * the end pairs each version number with its layout and, where data must be rebuilt, a step. A
 * step reads the previous layout, fills in the new record and puts new arrays in the record heap;
 * any failure refuses the conversion and leaves the step at once. Later steps build on earlier
 * ones: the surfaces set for version 12 are copied into the collisions of version 13.
 */
#include "Engine/Map/Format/MfOldCollide.h"

#include "Core/Platform/Common/Log.h"
#include "Engine/Map/Format/MfHeapCopy.h"

#include <vector>

using namespace NPackFile;

namespace {

const PackTypeDef s_collideMeshRefV12Def[] = {
    {PACK_TYPE_QWORD, "sequence", nullptr, 0},
    {PACK_TYPE_DWORD, "meshIndex", nullptr, 0},
    {PACK_TYPE_TERMINATOR, "PackMapCollideMeshRefV12", nullptr, sizeof(PackMapCollideMeshRefV12)},
};

const PackTypeDef s_collideGeometryV12Def[] = {
    {PACK_TYPE_BYTE, "quantizedExtents", nullptr, 0},
    {PACK_TYPE_ARRAY, "meshRefs", s_collideMeshRefV12Def, 0},
    {PACK_TYPE_TERMINATOR, "PackMapCollideGeometryV12", nullptr, sizeof(PackMapCollideGeometryV12)},
};

const PackTypeDef s_collideMoppCodeV7Def[] = {
    {PACK_TYPE_ARRAY, "cookedData", PackDefByte, 0},
    {PACK_TYPE_TERMINATOR, "PackMapCollideMoppCodeV7", nullptr, sizeof(PackMapCollideMoppCodeV7)},
};

const PackTypeDef s_collideMeshSizeV7Def[] = {
    {PACK_TYPE_FLOAT, "scale", nullptr, 0},
    {PACK_TYPE_DWORD, "moppCodeIndex", nullptr, 0},
    {PACK_TYPE_TERMINATOR, "PackMapCollideMeshSizeV7", nullptr, sizeof(PackMapCollideMeshSizeV7)},
};

// The leading fields of all three old mesh layouts. The last row has no trailing comma, so each
// use supplies its own.
#define MF_COLLIDE_MESH_CORE_FIELDS                                                       \
    {PACK_TYPE_ARRAY, "indices", PackDefWord, 0}, {PACK_TYPE_ARRAY, "vertices", PackDefFloat3, 0}

const PackTypeDef s_collideMeshV7Def[] = {
    MF_COLLIDE_MESH_CORE_FIELDS,
    {PACK_TYPE_ARRAY, "sizes", s_collideMeshSizeV7Def, 0},
    {PACK_TYPE_TERMINATOR, "PackMapCollideMeshV7", nullptr, sizeof(PackMapCollideMeshV7)},
};

const PackTypeDef s_collideMeshV8Def[] = {
    MF_COLLIDE_MESH_CORE_FIELDS,
    {PACK_TYPE_FLOAT, "moppCodeScale", nullptr, 0},
    {PACK_TYPE_ARRAY, "moppCodeData", PackDefByte, 0},
    {PACK_TYPE_TERMINATOR, "PackMapCollideMeshV8", nullptr, sizeof(PackMapCollideMeshV8)},
};

// The surfaces array sits between the vertices and the scale, so this layout parts from version
// 8's at byte 16 and a mesh grows from 28 to 36 bytes.
const PackTypeDef s_collideMeshV12Def[] = {
    MF_COLLIDE_MESH_CORE_FIELDS,
    {PACK_TYPE_ARRAY, "surfaces", PackDefWord, 0},
    {PACK_TYPE_FLOAT, "moppCodeScale", nullptr, 0},
    {PACK_TYPE_ARRAY, "moppCodeData", PackDefByte, 0},
    {PACK_TYPE_TERMINATOR, "PackMapCollideMeshV12", nullptr, sizeof(PackMapCollideMeshV12)},
};
#undef MF_COLLIDE_MESH_CORE_FIELDS

const PackTypeDef s_collideGeometryV13Def[] = {
    {PACK_TYPE_BYTE, "quantizedExtents", nullptr, 0},
    {PACK_TYPE_ARRAY, "animations", PackDefDword, 0},
    {PACK_TYPE_TERMINATOR, "PackMapCollideGeometryV13", nullptr, sizeof(PackMapCollideGeometryV13)},
};

}  // namespace

#define MF_COLLIDE_BOUNDS_FIELDS                                                          \
    {PACK_TYPE_FLOAT3, "boundsMin", nullptr, 0}, {PACK_TYPE_FLOAT3, "boundsMax", nullptr, 0}

// The fields after the meshes, versions 6 to 12.
#define MF_COLLIDE_MODEL_V12_FIELDS                                                       \
    {PACK_TYPE_ARRAY, "geometries", s_collideGeometryV12Def, 0},                          \
        {PACK_TYPE_ARRAY, "propModels", g_packMapCollidePropV14Def, 0},                   \
        {PACK_TYPE_ARRAY, "zoneModels", g_packMapCollideZoneV14Def, 0},                   \
        {PACK_TYPE_FLOAT3, "aiBoundaryMin", nullptr, 0},                                  \
        {PACK_TYPE_FLOAT3, "aiBoundaryMax", nullptr, 0},                                  \
        {PACK_TYPE_DWORD2, "aiChunkDims", nullptr, 0},                                    \
        {PACK_TYPE_ARRAY, "aiChunks", PackDefByte, 0}

// Bounds 24, two arrays 16 and the shared models part 64 make the 104 bytes of the struct. The
// macro's rows must follow PackMapCollideModelsV12 member by member, as three root tables depend
// on them.
const PackTypeDef g_packMapCollideV7Def[] = {
    MF_COLLIDE_BOUNDS_FIELDS,
    {PACK_TYPE_ARRAY, "moppCodes", s_collideMoppCodeV7Def, 0},
    {PACK_TYPE_ARRAY, "meshes", s_collideMeshV7Def, 0},
    MF_COLLIDE_MODEL_V12_FIELDS,
    {PACK_TYPE_TERMINATOR, "PackMapCollideV7", nullptr, sizeof(PackMapCollideV7)},
};

const PackTypeDef g_packMapCollideV8Def[] = {
    MF_COLLIDE_BOUNDS_FIELDS,
    {PACK_TYPE_ARRAY, "meshes", s_collideMeshV8Def, 0},
    MF_COLLIDE_MODEL_V12_FIELDS,
    {PACK_TYPE_TERMINATOR, "PackMapCollideV8", nullptr, sizeof(PackMapCollideV8)},
};

// The root has the same 96 bytes as version 8's; only the mesh elements behind the array differ,
// so the size alone does not tell the two apart.
const PackTypeDef g_packMapCollideV12Def[] = {
    MF_COLLIDE_BOUNDS_FIELDS,
    {PACK_TYPE_ARRAY, "meshes", s_collideMeshV12Def, 0},
    MF_COLLIDE_MODEL_V12_FIELDS,
    {PACK_TYPE_TERMINATOR, "PackMapCollideV12", nullptr, sizeof(PackMapCollideV12)},
};
#undef MF_COLLIDE_MODEL_V12_FIELDS

// The AI boundary and chunk fields of versions 6 to 12 have no row here. Bounds 24 and seven
// arrays of 8 make 80 bytes.
const PackTypeDef g_packMapCollideV13Def[] = {
    MF_COLLIDE_BOUNDS_FIELDS,
    {PACK_TYPE_ARRAY, "collisions", g_packMapCollideCollisionV14Def, 0},
    {PACK_TYPE_ARRAY, "blockers", g_packMapCollideBlockerV14Def, 0},
    {PACK_TYPE_ARRAY, "animations", g_packMapCollideAnimationV14Def, 0},
    {PACK_TYPE_ARRAY, "geometries", s_collideGeometryV13Def, 0},
    {PACK_TYPE_ARRAY, "obsModels", g_packMapCollideObstacleV14Def, 0},
    {PACK_TYPE_ARRAY, "propModels", g_packMapCollidePropV14Def, 0},
    {PACK_TYPE_ARRAY, "zoneModels", g_packMapCollideZoneV14Def, 0},
    {PACK_TYPE_TERMINATOR, "PackMapCollideV13", nullptr, sizeof(PackMapCollideV13)},
};
#undef MF_COLLIDE_BOUNDS_FIELDS


// A heap copy of one old search code.
struct MfCollideCode {
    const uint8_t* data = nullptr;
    uint32_t count = 0;
    // Kept apart from data because an empty code is copied as a null pointer with count 0, which
    // would otherwise look like one not yet handled.
    bool copied = false;
};

// Writes just the scale and code of each mesh and indexes the new meshes by the old count, so
// newData must arrive with that many meshes in place.
void MfCollideToV8(void*, const void* oldData, void* newData, CRecordHeap* heap) {
    const auto* old = static_cast<const PackMapCollideV7*>(oldData);
    auto* next = static_cast<PackMapCollideV8*>(newData);
    const uint32_t codeCount = old->moppCodes.Count();
    const PackMapCollideMoppCodeV7* codes = old->moppCodes.Data();
    const PackMapCollideMeshV7* oldMeshes = old->meshes.Data();
    PackMapCollideMeshV8* meshes = next->meshes.Data();
    // One copy of each code the meshes name, shared by all of them.
    std::vector<MfCollideCode> copies(codeCount);
    for (uint32_t i = 0; i < old->meshes.Count(); ++i) {
        if (!oldMeshes[i].sizes.Count())
            return PackFilterRefuse("collideOld->meshArray[i].meshSizeCount > 0");
        // Only the first size counts; further sizes of the mesh are dropped. The check above keeps
        // this from reading an empty array.
        const PackMapCollideMeshSizeV7& size = oldMeshes[i].sizes.Data()[0];
        if (size.moppCodeIndex >= codeCount)
            return PackFilterRefuse("collideOld->moppCodeCount > oldSize->moppCodeIndex");
        // For meshes naming codes 2, 0 and 2, the first two make copies and the third reuses the
        // first's. Codes that no mesh names are never copied.
        MfCollideCode& code = copies[size.moppCodeIndex];
        if (!code.copied) {
            // The mesh's own field receives the fresh copy, and its pointer and count are then
            // remembered for later meshes.
            if (!MfHeapCopyArray(heap, codes[size.moppCodeIndex].cookedData, &meshes[i].moppCodeData))
                return PackFilterRefuse("the record heap is full");
            code = {meshes[i].moppCodeData.Data(), meshes[i].moppCodeData.Count(), true};
        }
        // The scale belongs to the mesh's size, not to the code, so meshes that share a code can
        // still differ in scale.
        meshes[i].moppCodeScale = size.scale;
        meshes[i].moppCodeData.Set(code.data, code.count);
    }
}

void MfCollideToV12(void*, const void*, void* newData, CRecordHeap* heap) {
    auto* next = static_cast<PackMapCollideV12*>(newData);
    const uint32_t meshCount = next->meshes.Count();
    // Without meshes there is nothing to fill in, so neither heap space nor a log line is spent.
    if (!meshCount)
        return;
    // One element serves all meshes: each surfaces array has count 1 and points at this same
    // value, so changing it through one mesh would change it for all.
    auto* surface = MfHeapNew<uint16_t>(heap, 1);
    if (!surface)
        return PackFilterRefuse("the record heap is full");
    *surface = COLLIDE_DEFAULT_SURFACE;
    for (uint32_t i = 0; i < meshCount; ++i)
        next->meshes.Data()[i].surfaces.Set(surface, 1);
    LogMsg(LOG_SEVERITY_DEBUG,
           "Warning: Collide: %u collision meshes stored before version 12 have no surface; they take the "
           "map's default surface %u",
           meshCount, unsigned(COLLIDE_DEFAULT_SURFACE));
}

namespace {

// The collision of one old mesh, its arrays copied into the heap.
bool MfCollideCollisionFromMesh(CRecordHeap* heap, const PackMapCollideMeshV12& mesh,
                                PackMapCollideCollisionV14* collision) {
    // Stops at the first copy that fails, leaving the later arrays unset; the caller then refuses
    // the whole chunk. Empty arrays count as success.
    return MfHeapCopyArray(heap, mesh.indices, &collision->indices) &&
           MfHeapCopyArray(heap, mesh.vertices, &collision->vertices) &&
           MfHeapCopyArray(heap, mesh.surfaces, &collision->surfaces) &&
           MfHeapCopyArray(heap, mesh.moppCodeData, &collision->moppCodeData);
}

// The animation of one mesh reference: its sequence and its mesh index
// (all ones, none, is kept as it is, so that writing the chunk again keeps
// it).
bool MfCollideAnimationFromRef(CRecordHeap* heap, const PackMapCollideMeshRefV12& ref,
                               PackMapCollideAnimationV14* animation) {
    const uint64_t sequence = ref.sequence;
    // The low half goes first: 0x1122334455667788 becomes 0x55667788, 0x11223344.
    animation->sequence[0] = uint32_t(sequence);
    animation->sequence[1] = uint32_t(sequence >> 32);
    auto* index = static_cast<uint32_t*>(heap->Alloc(sizeof(uint32_t)));
    if (!index)
        return false;
    *index = ref.meshIndex;
    animation->collisionIndices.Set(index, 1);
    // Old references name meshes only, so a converted animation has no blockers.
    animation->blockerIndices.Set(nullptr, 0);
    return true;
}

}  // namespace

void MfCollideToV13(void*, const void* oldData, void* newData, CRecordHeap* heap) {
    const auto* old = static_cast<const PackMapCollideV12*>(oldData);
    auto* next = static_cast<PackMapCollideV13*>(newData);
    const uint32_t meshCount = old->meshes.Count();
    // Null when there are no meshes as well as when the heap is full. The test therefore sits
    // inside the loop, which does not run for a count of 0.
    auto* collisions = MfHeapNew<PackMapCollideCollisionV14>(heap, meshCount);
    for (uint32_t i = 0; i < meshCount; ++i) {
        if (!collisions || !MfCollideCollisionFromMesh(heap, old->meshes.Data()[i], &collisions[i]))
            return PackFilterRefuse("the record heap is full");
    }
    // Collisions keep the order of the meshes, so an old mesh index is valid unchanged as a
    // collision index.
    next->collisions.Set(collisions, meshCount);
    next->blockers.Set(nullptr, 0);

    const PackMapCollideGeometryV12* oldGeometries = old->models.geometries.Data();
    const uint32_t geometryCount = old->models.geometries.Count();
    // Summed in 64 bits so that many 32-bit counts cannot wrap. MfHeapNew returns null for a total
    // whose size exceeds 32 bits, so past the check below the 32-bit animCounter is wide enough.
    uint64_t animCount = 0;
    for (uint32_t g = 0; g < geometryCount; ++g)
        animCount += oldGeometries[g].meshRefs.Count();
    auto* animations = MfHeapNew<PackMapCollideAnimationV14>(heap, animCount);
    if (animCount && !animations)
        return PackFilterRefuse("the record heap is full");
    // Runs on across geometries, because their lists index one shared animation array. Geometries
    // with 2 and 3 references get the lists 0, 1 and 2, 3, 4. Equal references are not merged;
    // each gets its own animation.
    uint32_t animCounter = 0;
    for (uint32_t g = 0; g < geometryCount; ++g) {
        const uint32_t refCount = oldGeometries[g].meshRefs.Count();
        auto* numbers = MfHeapNew<uint32_t>(heap, refCount);
        if (refCount && !numbers)
            return PackFilterRefuse("the record heap is full");
        for (uint32_t r = 0; r < refCount; ++r, ++animCounter) {
            if (!MfCollideAnimationFromRef(heap, oldGeometries[g].meshRefs.Data()[r], &animations[animCounter]))
                return PackFilterRefuse("the record heap is full");
            numbers[r] = animCounter;
        }
        // A geometry without references gets an empty list: numbers is null and the count 0. The
        // new geometries must already be as many as the old ones.
        next->geometries.Data()[g].animations.Set(numbers, refCount);
    }
    // Here animCounter equals animCount, as both loops walk the same references.
    next->animations.Set(animations, animCounter);
}

// The row index is the version number, so rows must not be moved or left out. Rows 0 to 5 have no
// layout; 6 and 7 share one, as do 8 to 11. A step stands in the row of the version it produces: a
// version 7 chunk needs those of rows 8, 12 and 13, a version 9 chunk just the last two. Row 14
// has a new layout but no step.
const PackFilterVersion g_mfCollideVersions[MF_COLLIDE_VERSION_COUNT] = {
    {nullptr, nullptr, 0},
    {nullptr, nullptr, 0},
    {nullptr, nullptr, 0},
    {nullptr, nullptr, 0},
    {nullptr, nullptr, 0},
    {nullptr, nullptr, 0},
    {g_packMapCollideV7Def, nullptr, 0},
    {g_packMapCollideV7Def, nullptr, 0},
    {g_packMapCollideV8Def, MfCollideToV8, 0},
    {g_packMapCollideV8Def, nullptr, 0},
    {g_packMapCollideV8Def, nullptr, 0},
    {g_packMapCollideV8Def, nullptr, 0},
    {g_packMapCollideV12Def, MfCollideToV12, 0},
    {g_packMapCollideV13Def, MfCollideToV13, 0},
    {g_packMapCollideV14Def, nullptr, 0},
};
