// The "oldmisc" statement and its samples (MapPackOldMisc.h). Each sample
// holds the cases its chunk's steps turn on: two collision meshes sharing a
// search code and geometries of two and three mesh references, areas with
// and without flag 0x2, decals turned and not, cube samples with images and
// navigation mesh chunks with and without a search code.

#include "Apps/MapPack/MapPackOldMisc.h"

#include "Apps/MapPack/MapPackInt.h"
#include "Apps/MapPack/MapPackWords.h"
#include "Engine/Map/Format/MfOldCollide.h"
#include "Engine/Map/Format/MfOldMisc.h"
#include "Engine/Map/MapData.h"
#include "Engine/Map/MapModule.h"

#include <cstring>

using namespace NPackFile;

namespace {

// A heap array of the values.
template <class T>
void MpkOldArray(CRecordHeap* heap, std::initializer_list<T> values, TPackArray<T>* field) {
    // The values are copied into the heap because the initializer list's own storage ends with the
    // call, while the field is read later, when the chunk is converted or written.
    T* stored = MpkNew<T>(heap, values.size());
    std::copy(values.begin(), values.end(), stored);
    field->Set(stored, uint32_t(values.size()));
}

// Makes a heap array of count records, points the field at it and returns it for filling. The
// callers write the records after the field is set, so this relies on Set keeping the address and
// not copying the records. A count of 0 states an empty array.
template <class T>
T* MpkOldRecords(CRecordHeap* heap, uint32_t count, TPackArray<T>* field) {
    T* records = MpkNew<T>(heap, count);
    field->Set(records, count);
    return records;
}

// The text is widened into the heap, so it lives as long as the rest of the sample.
void MpkOldText(CRecordHeap* heap, const char* text, TPackPtr<char16_t>* field) {
    field->Set(MapPackWideDup(heap, text));
}

// --- havk ----------------------------------------------------------------------

// A search code as the collision scene reads it: the header (offset x, y,
// z and scale), a code of one byte and the build type.
void MpkOldMoppCode(CRecordHeap* heap, float offset, TPackArray<uint8_t>* field) {
    // The two bytes past the header are the one byte of code and the build type. Neither is
    // assigned, so both keep what MpkNew puts there.
    uint8_t* bytes = MpkOldRecords(heap, COLLIDE_MOPP_HEADER_BYTES + 2, field);
    // The fourth offset value is the scale, 1. The 1 after the inner braces is the code size and
    // has to agree with the single code byte in the array length above.
    const CollideMoppHeader header = {{offset, offset, offset, 1.0f}, 1};
    // The members are copied one by one, the size directly behind the offset, so any padding or
    // further member of the struct stays out of the stored bytes.
    std::memcpy(bytes, header.offset, sizeof(header.offset));
    std::memcpy(bytes + sizeof(header.offset), &header.byteCodeSize, sizeof(header.byteCodeSize));
}

// One triangle of each mesh, the mesh's number apart.
template <class TMesh>
void MpkOldTriangle(CRecordHeap* heap, uint32_t mesh, TMesh* record) {
    // Mesh 0 has its corners at x 0, 4 and 0, mesh 1 at 10, 14 and 10. The triangles don't touch,
    // and vertices assigned to the wrong mesh show up.
    const float x = float(mesh) * 10.0f;
    MpkOldArray<uint16_t>(heap, {0, 1, 2}, &record->indices);
    MpkOldArray<PackCollideVec3>(heap, {{{x, 0, 0}}, {{x + 4, 0, 0}}, {{x, 4, 0}}}, &record->vertices);
}

// Fills the part that the samples of versions 7, 8 and 12 have in common. The bounds are arrays
// inside the caller's root and are written in place. The mesh references count on the caller
// having made two meshes.
void MpkOldCollideModels(CRecordHeap* heap, float boundsMin[3], float boundsMax[3], PackMapCollideModelsV12* models) {
    for (unsigned i = 0; i < 3; ++i) {
        boundsMin[i] = -100.0f;
        boundsMax[i] = 100.0f;
    }
    PackMapCollideGeometryV12* geometries = MpkOldRecords(heap, 2, &models->geometries);
    geometries[0].quantizedExtents = 4;
    // The first value here is 2^32 + 1, so a step that kept only 32 bits of it would turn it into
    // 1. The second values, 0 and 1, stay within the two meshes of the callers.
    MpkOldArray<PackMapCollideMeshRefV12>(heap, {{0x100000001ull, 0}, {2, 1}}, &geometries[0].meshRefs);
    geometries[1].quantizedExtents = 5;
    // The last reference holds UINT32_MAX, which is the index of neither mesh, so a step that uses
    // the second value as an index has to test it first.
    MpkOldArray<PackMapCollideMeshRefV12>(heap, {{3, 0}, {4, 1}, {5, UINT32_MAX}}, &geometries[1].meshRefs);
    PackMapCollidePropV14* prop = MpkOldRecords(heap, 1, &models->propModels);
    prop->propId = 7;
    prop->scale = 1.0f;
    // The prop uses the second geometry, the one with three references. The index has to stay
    // below the geometry count of 2.
    prop->geometryIndex = 1;
    MpkOldRecords(heap, 0, &models->zoneModels);
    models->aiChunkDims[0] = models->aiChunkDims[1] = 1;
    MpkOldArray<uint8_t>(heap, {1, 2, 3}, &models->aiChunks);
}

// Two meshes whose first sizes both name code 0; mesh 1 has a second size
// naming code 1.
void* MpkOldCollideV7(CRecordHeap* heap) {
    auto* root = MpkNew<PackMapCollideV7>(heap, 1);
    PackMapCollideMoppCodeV7* codes = MpkOldRecords(heap, 2, &root->moppCodes);
    // The codes differ only in their offset, 1 for code 0 and 2 for code 1, which is how a
    // converted mesh shows which of the two it received.
    MpkOldMoppCode(heap, 1.0f, &codes[0].cookedData);
    MpkOldMoppCode(heap, 2.0f, &codes[1].cookedData);
    PackMapCollideMeshV7* meshes = MpkOldRecords(heap, 2, &root->meshes);
    for (uint32_t i = 0; i < 2; ++i)
        MpkOldTriangle(heap, i, &meshes[i]);
    // Each entry pairs a size with an index into the root's moppCodes, so the second number has to
    // stay below 2.
    MpkOldArray<PackMapCollideMeshSizeV7>(heap, {{2.0f, 0}}, &meshes[0].sizes);
    MpkOldArray<PackMapCollideMeshSizeV7>(heap, {{3.0f, 0}, {4.0f, 1}}, &meshes[1].sizes);
    MpkOldCollideModels(heap, root->boundsMin, root->boundsMax, &root->models);
    return root;
}

// Meshes with codes of their own, with surfaces from version 12.
template <class TRoot>
void* MpkOldCollideMeshes(CRecordHeap* heap) {
    // One body serves the layouts that keep the search code inside the mesh. The differences
    // between them are settled at compile time from the fields the mesh type has.
    auto* root = MpkNew<TRoot>(heap, 1);
    auto* meshes = MpkOldRecords(heap, 2, &root->meshes);
    for (uint32_t i = 0; i < 2; ++i) {
        MpkOldTriangle(heap, i, &meshes[i]);
        // Scale and code offset differ for each mesh: mesh 0 has scale 2 and offset 1, mesh 1 has
        // scale 3 and offset 2. Swapped meshes, or a scale taken for an offset, are then visible.
        meshes[i].moppCodeScale = float(i + 2);
        MpkOldMoppCode(heap, float(i + 1), &meshes[i].moppCodeData);
        // A mesh type without surfaces drops the branch at compile time, so the assignment needn't
        // compile for it. Otherwise the one triangle gets one surface, 9 for mesh 0 and 10 for
        // mesh 1.
        if constexpr (requires { meshes[i].surfaces; })
            MpkOldArray<uint16_t>(heap, {uint16_t(9 + i)}, &meshes[i].surfaces);
    }
    MpkOldCollideModels(heap, root->boundsMin, root->boundsMax, &root->models);
    return root;
}

// Two collisions, each the one animation of its geometry.
void* MpkOldCollideV13(CRecordHeap* heap) {
    // The records are linked by index: geometry i lists animation i, which lists collision i. The
    // three arrays therefore have to keep the same length. Unlike the other collision samples,
    // this one assigns no bounds.
    auto* root = MpkNew<PackMapCollideV13>(heap, 1);
    PackMapCollideCollisionV14* collisions = MpkOldRecords(heap, 2, &root->collisions);
    PackMapCollideAnimationV14* animations = MpkOldRecords(heap, 2, &root->animations);
    PackMapCollideGeometryV13* geometries = MpkOldRecords(heap, 2, &root->geometries);
    for (uint32_t i = 0; i < 2; ++i) {
        MpkOldTriangle(heap, i, &collisions[i]);
        MpkOldArray<uint16_t>(heap, {uint16_t(9 + i)}, &collisions[i].surfaces);
        MpkOldMoppCode(heap, float(i + 1), &collisions[i].moppCodeData);
        // The sequence values are 1 and 2, one above the record's index, so a sequence can't be
        // mistaken for an index in a converted result.
        animations[i].sequence[0] = i + 1;
        MpkOldArray<uint32_t>(heap, {i}, &animations[i].collisionIndices);
        MpkOldRecords(heap, 0, &animations[i].blockerIndices);
        geometries[i].quantizedExtents = uint8_t(4 + i);
        MpkOldArray<uint32_t>(heap, {i}, &geometries[i].animations);
    }
    // These arrays are stated as empty, so the sample has no obstacle, prop or zone models and no
    // blockers for a step to carry over.
    MpkOldRecords(heap, 0, &root->blockers);
    MpkOldRecords(heap, 0, &root->obsModels);
    MpkOldRecords(heap, 0, &root->propModels);
    MpkOldRecords(heap, 0, &root->zoneModels);
    return root;
}

// --- audi ----------------------------------------------------------------------

template <class TRegion>
void MpkOldAudioShape(CRecordHeap* heap, uint32_t index, TRegion* region) {
    // Index 1 is the polygon and index 0 the sphere.
    region->regionType = index ? 1 : 5;  // a polygon source, a sphere source
    region->overrideMode = index;
    // The sphere gets an empty point array, so the returned pointer may only be written through
    // for index 1. The 3 here and the number of corners below have to change together, since the
    // copy takes its size from corners.
    float(*points)[3] = MpkOldRecords(heap, index ? 3 : 0, &region->points);
    if (index) {
        const float corners[3][3] = {{0, 0, 0}, {50, 0, 0}, {0, 50, 0}};
        std::memcpy(points, corners, sizeof(corners));
    }
    // Position, fade, height and radius are filled for both region types, so a step can read them
    // without a look at the type.
    const float position[3] = {1, 2, 3};
    std::memcpy(region->position, position, sizeof(position));
    region->fadeBand = 5.0f;
    region->height = 10.0f;
    region->radius = 50.0f;
}

// Region 0 names a source, an ambient and a music script, region 1 only a source. The two names
// left out stay as MpkNew made them, which gives the steps a region with names missing.
void* MpkOldAudioV2(CRecordHeap* heap) {
    auto* root = MpkNew<PackMapAudioV2>(heap, 1);
    MpkOldText(heap, "ambient.cue", &root->globalAmbientScriptFilename);
    MpkOldText(heap, "music.cue", &root->globalMusicScriptFilename);
    MpkOldText(heap, "ambientUnderwater.cue", &root->globalAmbientUnderwaterScriptFilename);
    MpkOldText(heap, "musicUnderwater.cue", &root->globalMusicUnderwaterScriptFilename);
    PackMapAudioRegionV2* regions = MpkOldRecords(heap, 2, &root->audioRegions);
    for (uint32_t i = 0; i < 2; ++i)
        MpkOldAudioShape(heap, i, &regions[i]);
    MpkOldText(heap, "source0.cue", &regions[0].filenameSource);
    MpkOldText(heap, "ambient0.cue", &regions[0].filenameAmbient);
    MpkOldText(heap, "music0.cue", &regions[0].filenameMusic);
    MpkOldText(heap, "source1.cue", &regions[1].filenameSource);
    return root;
}

// This overload pair lets MpkOldAudioV3 fill both region types with the same code: a version 3
// region is returned as it is.
PackMapAudioRegionV3* MpkOldAudioRegionV3(PackMapAudioRegionV3* region) {
    return region;
}
// A version 4 region holds a version 3 region as a member, and that inner record is the one to
// fill.
PackMapAudioRegionV3* MpkOldAudioRegionV3(PackMapAudioRegionV4* region) {
    return &region->region;
}

// Builds the sample for versions 3 and 4, which share the root template and differ in the region
// type. Of the root's script names, only day and night ambient and night music are assigned here.
template <class TRegion>
void* MpkOldAudioV3(CRecordHeap* heap) {
    auto* root = MpkNew<TPackMapAudioV3<TRegion>>(heap, 1);
    MpkOldText(heap, "ambientDay.cue", &root->filenameAmbientDaySurface);
    MpkOldText(heap, "ambientNight.cue", &root->filenameAmbientNightSurface);
    MpkOldText(heap, "musicNight.cue", &root->filenameMusicNightSurface);
    TRegion* regions = MpkOldRecords(heap, 2, &root->audioRegions);
    for (uint32_t i = 0; i < 2; ++i) {
        PackMapAudioRegionV3* region = MpkOldAudioRegionV3(&regions[i]);
        MpkOldAudioShape(heap, i, region);
        MpkOldText(heap, "sourceDay.cue", &region->filenameSourceDay);
        MpkOldText(heap, "sourceNight.cue", &region->filenameSourceNight);
        // The test looks at the outer record, since the guid lies beside the inner region and not
        // in it. The regions get 100 and 101.
        if constexpr (requires { regions[i].guid; })
            regions[i].guid = 100 + i;
    }
    return root;
}

// --- area ----------------------------------------------------------------------

template <class TArea>
void MpkOldAreaSquare(CRecordHeap* heap, uint64_t token, float x, TArea* area) {
    area->token = token;
    area->type = 0;
    // The four points are the corners of a square with sides of 10, starting at x. With x at 0 and
    // 100, the two areas of version 1 lie well apart. The array length has to match corners, whose
    // full size is copied.
    float(*points)[3] = MpkOldRecords(heap, 4, &area->polygon.points);
    const float corners[4][3] = {{x, 0, 0}, {x + 10, 0, 0}, {x + 10, 10, 0}, {x, 10, 0}};
    std::memcpy(points, corners, sizeof(corners));
    area->polygon.height = 20.0f;
    MpkOldRecords(heap, 0, &area->volume.portals);
}

// The root of this version is the array itself, with no struct around it, so the heap record is a
// single TPackArray and its address is what the layout describes.
void* MpkOldAreasV0(CRecordHeap* heap) {
    auto* areas = MpkNew<TPackArray<PackMapAreaV0>>(heap, 1);
    MpkOldAreaSquare(heap, 9, 0.0f, MpkOldRecords(heap, 1, areas));
    return areas;
}

// Area 1 with flags 0x2, area 2 with none.
void* MpkOldAreasV1(CRecordHeap* heap) {
    auto* root = MpkNew<PackMapAreasV1>(heap, 1);
    PackMapAreaV4* areas = MpkOldRecords(heap, 2, &root->areas);
    MpkOldAreaSquare(heap, 1, 0.0f, &areas[0]);
    // Only this area's flags are assigned. Area 2 having none rests on MpkNew handing out cleared
    // records.
    areas[0].flags = 0x2;
    MpkOldAreaSquare(heap, 2, 100.0f, &areas[1]);
    return root;
}

// --- dcal ----------------------------------------------------------------------

void MpkOldDecalCommon(CRecordHeap* heap, uint32_t index, PackMapDecalPlaceV1* place, PackMapDecalLookV1* look,
                       PackMapDecalDataV1* data) {
    // Decal 0 lies at the origin without rotation. Decal 1 lies at x 20 and is turned about three
    // axes by different amounts, one of them negative, so mixed-up axes or signs change the
    // result.
    const float position[3] = {float(index) * 20.0f, 0, 0};
    const float extents[3] = {2, 2, 2};
    const float rotation[3] = {index ? 0.3f : 0.0f, index ? -0.2f : 0.0f, index ? 1.1f : 0.0f};
    std::memcpy(place->position, position, sizeof(position));
    std::memcpy(place->extents, extents, sizeof(extents));
    std::memcpy(place->rotation, rotation, sizeof(rotation));
    MpkOldText(heap, "decal.mat", &look->materialFilename);
    MpkOldRecords(heap, 0, &look->textureFilenames);
    MpkOldRecords(heap, 0, &data->constantTokens);
    MpkOldRecords(heap, 0, &data->constantValues);
    // The decal's geometry is one triangle. The indices below refer to these three vertices and
    // have to stay under 3.
    MpkOldArray<PackMapDecalVertexV1>(heap, {{{0, 0, 0}}, {{1, 0, 0}}, {{0, 1, 0}}}, &data->vertices);
    MpkOldArray<uint16_t>(heap, {0, 1, 2}, &data->indices);
    MpkOldRecords(heap, 0, &data->propIds);
}

// Place, look and data are the parts shared with later versions. The texture scale and offset are
// this layout's own: scale 2 by 3 for decal 0 and 3 by 3 for decal 1, both with offset 0.5 and
// 0.25. The unequal pairs tell u from v.
void* MpkOldDecalsV1(CRecordHeap* heap) {
    auto* root = MpkNew<TPackMapDecals<PackMapDecalV1>>(heap, 1);
    PackMapDecalV1* decals = MpkOldRecords(heap, 2, &root->decals);
    for (uint32_t i = 0; i < 2; ++i) {
        MpkOldDecalCommon(heap, i, &decals[i].place, &decals[i].look, &decals[i].data);
        const float scale[2] = {2.0f + float(i), 3.0f}, offset[2] = {0.5f, 0.25f};
        std::memcpy(decals[i].textureScale, scale, sizeof(scale));
        std::memcpy(decals[i].textureOffset, offset, sizeof(offset));
    }
    return root;
}

// As with the audio regions, the overloads give MpkOldDecalsV3 the version 3 record to fill, here
// the decal itself.
PackMapDecalV3* MpkOldDecalV3(PackMapDecalV3* decal) {
    return decal;
}
// The version 7 decal wraps a version 3 decal, so the shared fields are reached through its
// member.
PackMapDecalV3* MpkOldDecalV3(PackMapDecalV7* decal) {
    return &decal->decal;
}

// Builds the sample for versions 3 and 7. The scales of both texture coordinate sets are 1 and the
// surface bias is 1.5.
template <class TDecal>
void* MpkOldDecalsV3(CRecordHeap* heap) {
    auto* root = MpkNew<TPackMapDecals<TDecal>>(heap, 1);
    TDecal* decals = MpkOldRecords(heap, 2, &root->decals);
    for (uint32_t i = 0; i < 2; ++i) {
        PackMapDecalV3* decal = MpkOldDecalV3(&decals[i]);
        MpkOldDecalCommon(heap, i, &decal->place, &decal->look, &decal->data);
        const float one[2] = {1, 1};
        std::memcpy(decal->textureScaleUV0, one, sizeof(one));
        std::memcpy(decal->textureScaleUV1, one, sizeof(one));
        decal->surfaceBias = 1.5f;
        // The id lies in the outer record, so the test is made on that and not on the inner decal.
        // The ids are 0x50 and 0x51, which differ from the array indices.
        if constexpr (requires { decals[i].id; })
            decals[i].id = 0x50 + i;
    }
    return root;
}

// --- cube, nvms, nmex ----------------------------------------------------------

template <class TSample>
void* MpkOldCubes(CRecordHeap* heap) {
    auto* root = MpkNew<TPackMapCubeMap<TSample>>(heap, 1);
    TSample* samples = MpkOldRecords(heap, 2, &root->sampleArray);
    for (uint32_t i = 0; i < 2; ++i) {
        const float position[3] = {float(i) * 100.0f, 0, 0};
        std::memcpy(samples[i].position, position, sizeof(position));
        samples[i].flags = i;
        // A sample type has either one image or a day and a night image. The three byte arrays
        // have lengths 4, 2 and 1, so an image that lands in the wrong field is recognised by its
        // size. A type with neither set of fields fails to compile.
        if constexpr (requires { samples[i].dataPtr; }) {
            MpkOldArray<uint8_t>(heap, {1, 2, 3, 4}, &samples[i].dataPtr);
        } else {
            MpkOldArray<uint8_t>(heap, {5, 6}, &samples[i].dayPtr);
            MpkOldArray<uint8_t>(heap, {7}, &samples[i].nightPtr);
        }
    }
    MpkOldRecords(heap, 0, &root->paramsArray);
    return root;
}

// Chunk 0 with a search code of three bytes, chunk 1 without.
void MpkOldNavChunk(CRecordHeap* heap, uint32_t index, PackMapNavMeshChunk* chunk) {
    chunk->boundsMax[0] = chunk->boundsMax[1] = chunk->boundsMax[2] = 10.0f;
    // The first byte is the chunk's index, {0, 8} or {1, 8}, which tells the chunks apart after a
    // conversion.
    MpkOldArray<uint8_t>(heap, {uint8_t(index), 8}, &chunk->navMeshData);
    MpkOldArray<uint8_t>(heap, {9}, &chunk->coarseGraphData);
    if (index)
        MpkOldRecords(heap, 0, &chunk->queryMediatorMoppData);
    else
        MpkOldArray<uint8_t>(heap, {1, 2, 3}, &chunk->queryMediatorMoppData);
}

// The dimensions, 2 by 1, multiply to the number of chunks, 2, and have to be changed together
// with it.
void* MpkOldNavMesh(CRecordHeap* heap) {
    auto* root = MpkNew<PackMapNavMesh>(heap, 1);
    root->chunkDims[0] = 2;
    root->chunkDims[1] = 1;
    PackMapNavMeshChunk* chunks = MpkOldRecords(heap, 2, &root->chunkArray);
    for (uint32_t i = 0; i < 2; ++i)
        MpkOldNavChunk(heap, i, &chunks[i]);
    return root;
}

// The root is a single chunk record. Index 0 is used, so the sample has the search code of three
// bytes.
void* MpkOldNavMeshChunk(CRecordHeap* heap) {
    auto* chunk = MpkNew<PackMapNavMeshChunk>(heap, 1);
    MpkOldNavChunk(heap, 0, chunk);
    return chunk;
}

// The result is false in each case, so a caller can set the reason and leave with one return
// statement.
bool MpkOldFail(std::string* reason, const std::string& text) {
    *reason = text;
    return false;
}

// Pairs a layout with the function that makes its root. As build returns an untyped pointer, the
// compiler can't check the pair: def has to describe exactly the record that build allocates.
struct MpkOldSample {
    const PackTypeDef* def;
    void* (*build)(CRecordHeap* heap);
};

// Every older layout of these chunks with its sample.
const MpkOldSample kMpkOldSamples[] = {
    {g_packMapCollideV7Def, MpkOldCollideV7},
    {g_packMapCollideV8Def, MpkOldCollideMeshes<PackMapCollideV8>},
    {g_packMapCollideV12Def, MpkOldCollideMeshes<PackMapCollideV12>},
    {g_packMapCollideV13Def, MpkOldCollideV13},
    {g_packMapAudioV2Def, MpkOldAudioV2},
    {g_packMapAudioV3Def, MpkOldAudioV3<PackMapAudioRegionV3>},
    {g_packMapAudioV4Def, MpkOldAudioV3<PackMapAudioRegionV4>},
    {g_packMapAreasV0Def, MpkOldAreasV0},
    {g_packMapAreasV1Def, MpkOldAreasV1},
    {g_packMapDecalsV1Def, MpkOldDecalsV1},
    {g_packMapDecalsV3Def, MpkOldDecalsV3<PackMapDecalV3>},
    {g_packMapDecalsV7Def, MpkOldDecalsV3<PackMapDecalV7>},
    {g_packMapCubeMapV0Def, MpkOldCubes<PackMapCubeMapSampleV0>},
    {g_packMapCubeMapV1Def, MpkOldCubes<PackMapCubeMapSampleV1>},
    {g_packMapNavMeshDef, MpkOldNavMesh},
    {g_packMapNavMeshChunkDef, MpkOldNavMeshChunk},
};

// The list is tested before the chunk table, so a code outside it gets no sample. A chunk added to
// kMpkOldSamples also needs its code here.
constexpr uint32_t kMpkOldChunks[] = {
    COLLIDE_FOURCC, MAP_AUDIO_FOURCC, MAP_AREA_FOURCC, MAP_DECAL_FOURCC, CUBE_MAP_FOURCC,
    MF_NAV_MESH_FOURCC, MF_NAV_MESH_EXTERNAL_FOURCC,
};

}  // namespace

void* MapPackOldMiscBuild(uint32_t fourcc, uint32_t version, CRecordHeap* heap, const PackTypeDef** def) {
    if (std::find(std::begin(kMpkOldChunks), std::end(kMpkOldChunks), fourcc) == std::end(kMpkOldChunks))
        return nullptr;
    const PackFilter* row = MapDataFindChunk(MAP_TYPE_FULL, fourcc);
    if (!row || version + 1 >= row->versionCount)
        return nullptr;
    for (const MpkOldSample& sample : kMpkOldSamples) {
        // Layouts are compared by address, not by content. Versions that share a root type
        // therefore share a sample, and a version whose layout isn't in the table falls through to
        // null with *def unchanged.
        if (sample.def == row->versions[version].rootType) {
            *def = sample.def;
            return sample.build(heap);
        }
    }
    return nullptr;
}

bool MapPackOldMiscKnows(const std::string& keyword) {
    return keyword == "oldmisc";
}

bool MapPackOldMiscParse(CMpkWords& words, SMapPackDesc* desc, std::string* reason) {
    std::string code;
    SMapPackOldChunk chunk;
    // The length is tested before the four characters are read below, and the order of the tests
    // is the order of the words in the statement.
    if (!words.Word(&code) || code.size() != 4 || !words.Number(UINT32_MAX, &chunk.version) || !words.AtEnd())
        return MpkOldFail(reason, "oldmisc is a chunk code of four characters and a version");
    chunk.fourcc = PackFourcc(code[0], code[1], code[2], code[3]);
    // The sample is built here just to learn whether there is one, in a heap that ends with this
    // function. A statement without a sample then fails during parsing, with a reason, and not
    // when the pack is written.
    CRecordHeap heap(1u << 16);
    const PackTypeDef* def = nullptr;
    if (!MapPackOldMiscBuild(chunk.fourcc, chunk.version, &heap, &def))
        return MpkOldFail(reason, "oldmisc has no sample of chunk '" + code + "' at version " +
                                   std::to_string(chunk.version));
    // The chunk is added only after the trial build succeeded, and just its code and version are
    // kept. A repeated statement is added again.
    desc->oldMiscChunks.push_back(chunk);
    return true;
}

bool MapPackOldMiscWrite(const SMapPackDesc& desc, IPackFile* file, CRecordHeap* heap) {
    for (const SMapPackOldChunk& chunk : desc.oldMiscChunks) {
        const PackTypeDef* def = nullptr;
        // The sample is built anew, as the one made during parsing is gone. The root is tested
        // before def is used, because def is still null when no sample was found. The first
        // failure ends the loop, after earlier chunks have already been passed to the file.
        void* root = MapPackOldMiscBuild(chunk.fourcc, chunk.version, heap, &def);
        if (!root || !file->WriteChunk(chunk.fourcc, chunk.version, def, root))
            return false;
    }
    return true;
}
