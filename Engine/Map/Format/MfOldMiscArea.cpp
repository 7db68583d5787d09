// "area" versions 0 to 3, "cube" versions 0 to 2 and the navigation mesh
// chunks "nvms" and "nmex" (versions 0 to 2, one layout).

#include "Engine/Map/Format/MfOldMisc.h"

#include <cstring>

using namespace NPackFile;

namespace {

// The rows carry no offsets, so they must stand in the order of the PackMapAreaV0 members, and the
// terminator gives the byte size of one element. The size adds up as 8 for the token, 1 each for
// type and floor, and 68 for polygon and volume together, which makes 78. Polygon and volume use
// version 4's own definitions, so a change to those also changes how version 0 is described.
const PackTypeDef s_areaV0Def[] = {
    {PACK_TYPE_QWORD | PACK_HINT_TOKEN, "token", nullptr, 0},
    {PACK_TYPE_BYTE, "type", nullptr, 0},
    {PACK_TYPE_BYTE, "floor", nullptr, 0},
    {PACK_TYPE_STRUCT, "polygon", g_packMapAreaPolygonV4Def, 0},
    {PACK_TYPE_STRUCT, "volume", g_packMapAreaVolumeV4Def, 0},
    {PACK_TYPE_TERMINATOR, "PackMapAreaV0", nullptr, sizeof(PackMapAreaV0)},
};

// The flags version 4 gives the older areas: 0x40 to every one, 0x30 also
// to those without 0x2.
constexpr uint32_t MF_AREA_FLAGS_V4_EVERY = 0x40;
// This bit is tested in the old flags and is itself kept in the result.
constexpr uint32_t MF_AREA_FLAG_V3_MARK = 0x2;
constexpr uint32_t MF_AREA_FLAGS_V4_UNMARKED = 0x30;

}  // namespace

// The root is one array record of 8 bytes whatever its elements are, so the size of PackMapAreasV1
// serves here too. The two layouts differ in the element definition.
const PackTypeDef g_packMapAreasV0Def[] = {
    {PACK_TYPE_ARRAY, "areas", s_areaV0Def, 0},
    {PACK_TYPE_TERMINATOR, "PackMapAreasV0", nullptr, sizeof(PackMapAreasV1)},
};

const PackTypeDef g_packMapAreasV1Def[] = {
    {PACK_TYPE_ARRAY, "areas", g_packMapAreaV4Def, 0},
    {PACK_TYPE_TERMINATOR, "PackMapAreasV1", nullptr, sizeof(PackMapAreasV1)},
};

namespace {

// Version 1: the areas of version 0 are dropped.
void MfAreaToV1(void*, const void*, void* newData, CRecordHeap*) {
    // With the count at 0, the loop of MfAreaToV4 later finds nothing to do for a map that started
    // at version 0.
    static_cast<PackMapAreasV1*>(newData)->areas.Set(nullptr, 0);
}

void MfAreaToV4(void*, const void*, void* newData, CRecordHeap*) {
    // The step reads flags from the new record, so the areas must already have been carried over
    // into it when it runs. It changes flags and nothing else.
    auto* next = static_cast<PackMapAreasV4*>(newData);
    PackMapAreaV4* areas = next->areas.Data();
    for (uint32_t i = 0; i < next->areas.Count(); ++i) {
        // The added 0x40 does not overlap 0x2, so the test below still sees the bit as it was
        // stored. Old flags of 0 become 0x40 and then 0x70, while old flags of 0x2 become 0x42 and
        // skip the second addition.
        uint32_t flags = areas[i].flags | MF_AREA_FLAGS_V4_EVERY;
        if (!(flags & MF_AREA_FLAG_V3_MARK))
            flags |= MF_AREA_FLAGS_V4_UNMARKED;
        areas[i].flags = flags;
    }
}

}  // namespace

// The index of a row is its version, and the step in a row brings data up to that version from the
// one before. A null step means the content needs no fixing beyond the layout. Too many rows fail
// to compile, but too few leave zeroed rows at the end, so raising MAP_AREA_VERSION needs a new
// row here.
const PackFilterVersion g_mfAreaVersions[MF_AREA_VERSION_COUNT] = {
    {g_packMapAreasV0Def, nullptr, 0},  {g_packMapAreasV1Def, MfAreaToV1, 0},
    {g_packMapAreasV1Def, nullptr, 0},  {g_packMapAreasV1Def, nullptr, 0},
    {g_packMapAreasV4Def, MfAreaToV4, 0},
};

// --- Cube maps -------------------------------------------------------------------

namespace {

// The image field has a different name from the two fields of version 1, and no step copies it
// across.
const PackTypeDef s_cubeSampleV0Def[] = {
    {PACK_TYPE_FLOAT3, "position", nullptr, 0},
    {PACK_TYPE_DWORD, "flags", nullptr, 0},
    {PACK_TYPE_ARRAY, "dataPtr", PackDefByte, 0},
    {PACK_TYPE_TERMINATOR, "PackMapCubeMapSampleV0", nullptr, sizeof(PackMapCubeMapSampleV0)},
};

const PackTypeDef s_cubeSampleV1Def[] = {
    {PACK_TYPE_FLOAT3, "position", nullptr, 0},
    {PACK_TYPE_DWORD, "flags", nullptr, 0},
    {PACK_TYPE_ARRAY, "dayPtr", PackDefByte, 0},
    {PACK_TYPE_ARRAY, "nightPtr", PackDefByte, 0},
    {PACK_TYPE_TERMINATOR, "PackMapCubeMapSampleV1", nullptr, sizeof(PackMapCubeMapSampleV1)},
};

}  // namespace

// The array record takes 8 bytes for either sample type, so both roots share the size of
// PackMapCubeMapV3. That holds as long as version 3's root is also just these two arrays.
#define MF_CUBE_MAP_FIELDS(sampleDef)                                                      \
    {PACK_TYPE_ARRAY, "sampleArray", sampleDef, 0},                                        \
        {PACK_TYPE_ARRAY, "paramsArray", g_packMapCubeMapParamsV3Def, 0},                  \
        {PACK_TYPE_TERMINATOR, "PackMapCubeMap", nullptr, sizeof(PackMapCubeMapV3)}

const PackTypeDef g_packMapCubeMapV0Def[] = {MF_CUBE_MAP_FIELDS(s_cubeSampleV0Def)};
const PackTypeDef g_packMapCubeMapV1Def[] = {MF_CUBE_MAP_FIELDS(s_cubeSampleV1Def)};
#undef MF_CUBE_MAP_FIELDS

namespace {

// Version 1: the old single image is dropped; no sample has images.
void MfCubeToV1(void*, const void*, void* newData, CRecordHeap*) {
    // Position, flags and paramsArray are left as the new record already holds them. The sample
    // count stays too, so a map with 5 samples keeps 5, with both images empty.
    auto* next = static_cast<TPackMapCubeMap<PackMapCubeMapSampleV1>*>(newData);
    PackMapCubeMapSampleV1* samples = next->sampleArray.Data();
    for (uint32_t i = 0; i < next->sampleArray.Count(); ++i) {
        samples[i].dayPtr.Set(nullptr, 0);
        samples[i].nightPtr.Set(nullptr, 0);
    }
}

}  // namespace

// Version 2's step changes nothing and is left out.
const PackFilterVersion g_mfCubeVersions[MF_CUBE_VERSION_COUNT] = {
    {g_packMapCubeMapV0Def, nullptr, 0},
    {g_packMapCubeMapV1Def, MfCubeToV1, 0},
    {g_packMapCubeMapV1Def, nullptr, 0},
    {g_packMapCubeMapV3Def, nullptr, 0},
};

// --- Navigation meshes -----------------------------------------------------------

const PackTypeDef g_packMapNavMeshChunkDef[] = {
    {PACK_TYPE_FLOAT3, "boundsMin", nullptr, 0},
    {PACK_TYPE_FLOAT3, "boundsMax", nullptr, 0},
    {PACK_TYPE_ARRAY, "navMeshData", PackDefByte, 0},
    {PACK_TYPE_ARRAY, "coarseGraphData", PackDefByte, 0},
    {PACK_TYPE_ARRAY, "queryMediatorMoppData", PackDefByte, 0},
    {PACK_TYPE_TERMINATOR, "PackMapNavMeshChunk", nullptr, sizeof(PackMapNavMeshChunk)},
};

// The elements use the same definition as a standalone chunk record and as "nmex", so an edit to
// that definition reaches all three.
const PackTypeDef g_packMapNavMeshDef[] = {
    {PACK_TYPE_FLOAT3, "boundsMin", nullptr, 0},
    {PACK_TYPE_FLOAT3, "boundsMax", nullptr, 0},
    {PACK_TYPE_DWORD2, "chunkDims", nullptr, 0},
    {PACK_TYPE_ARRAY, "chunkArray", g_packMapNavMeshChunkDef, 0},
    {PACK_TYPE_TERMINATOR, "PackMapNavMesh", nullptr, sizeof(PackMapNavMesh)},
};

namespace {

// A chunk's search code of version 1: the four prefix bytes, then the old
// code (a new array of the heap); an empty code stays empty.
bool MfNavMeshPrefixMopp(CRecordHeap* heap, PackMapNavMeshChunk* chunk) {
    // Returning early keeps an empty code from turning into a 4-byte one that holds just the
    // prefix, and it takes nothing from the heap.
    const uint32_t count = chunk->queryMediatorMoppData.Count();
    if (!count)
        return true;
    auto* bytes = static_cast<uint8_t*>(heap->Alloc(count + sizeof(MF_NAV_MESH_MOPP_PREFIX)));
    // On failure the chunk still refers to its old code, because nothing has been changed yet.
    if (!bytes)
        return false;
    std::memcpy(bytes, MF_NAV_MESH_MOPP_PREFIX, sizeof(MF_NAV_MESH_MOPP_PREFIX));
    // The old code must be copied before Set replaces the reference to it. A code of 100 bytes
    // gives an array of 104, with the prefix in bytes 0 to 3 and the old bytes from 4 on.
    std::memcpy(bytes + sizeof(MF_NAV_MESH_MOPP_PREFIX), chunk->queryMediatorMoppData.Data(), count);
    chunk->queryMediatorMoppData.Set(bytes, count + sizeof(MF_NAV_MESH_MOPP_PREFIX));
    return true;
}

void MfNavMeshToV1(void*, const void*, void* newData, CRecordHeap* heap) {
    auto* next = static_cast<PackMapNavMesh*>(newData);
    for (uint32_t i = 0; i < next->chunkArray.Count(); ++i) {
        // The first failure ends the loop. Chunks before it already have their prefix and later
        // ones do not, so the record is half converted when it is refused.
        if (!MfNavMeshPrefixMopp(heap, &next->chunkArray.Data()[i]))
            return PackFilterRefuse("the record heap is full");
    }
}

void MfNavMeshChunkToV1(void*, const void*, void* newData, CRecordHeap* heap) {
    // Here the root record is itself the chunk, so there is no grid to walk.
    if (!MfNavMeshPrefixMopp(heap, static_cast<PackMapNavMeshChunk*>(newData)))
        PackFilterRefuse("the record heap is full");
}

const PackFilterVersion s_navMeshChunkVersions[MF_NAV_MESH_VERSION_COUNT] = {
    {g_packMapNavMeshChunkDef, nullptr, 0},
    {g_packMapNavMeshChunkDef, MfNavMeshChunkToV1, 0},
    {g_packMapNavMeshChunkDef, nullptr, 0},
};

}  // namespace

// The three versions share one layout, but version 0 still needs the step because the bytes of its
// search codes differ. Running the step on version 1 data would add the prefix a second time.
const PackFilterVersion g_mfNavMeshVersions[MF_NAV_MESH_VERSION_COUNT] = {
    {g_packMapNavMeshDef, nullptr, 0},
    {g_packMapNavMeshDef, MfNavMeshToV1, 0},
    {g_packMapNavMeshDef, nullptr, 0},
};

// No layout of "nmex" is known beyond a navigation mesh chunk's; its
// versions have no steps.
const PackFilterVersion g_mfNavMeshExternalVersions[MF_NAV_MESH_VERSION_COUNT] = {
    {g_packMapNavMeshChunkDef, nullptr, 0},
    {g_packMapNavMeshChunkDef, nullptr, 0},
    {g_packMapNavMeshChunkDef, nullptr, 0},
};

// This row has the same fourcc as the mesh on a grid, but its root is a single PackMapNavMeshChunk
// of 48 bytes instead of a PackMapNavMesh of 40. The two version lists are therefore not
// interchangeable.
const PackFilter g_mfNavMeshChunkFilter[1] = {
    {MF_NAV_MESH_FOURCC, MF_NAV_MESH_VERSION_COUNT, s_navMeshChunkVersions},
};
