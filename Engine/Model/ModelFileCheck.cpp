// The load check of a model file's indices and codes. The pack layer has
// already checked that every record, array and string lies inside its chunk;
// this checks what the records say of each other, once, so that no reader
// has to: an index into a list that does not hold it, a code past its
// table. Repairs are made in the file's own copy of the image.

#include "Core/Basics/Str.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Gr/GrFvf.h"
#include "Engine/Model/ModelFileInt.h"
#include "Engine/ModelFileFormat/ModelFileCodes.h"
#include "Services/Packfile/PackWriter.h"

#include <algorithm>
#include <cstdarg>
#include <cstring>

namespace NModel {

namespace {

enum : uint32_t {
    // Material() accepts this value whatever the material count is, and also writes it in place of
    // an index it refuses.
    MODEL_NO_MATERIAL = 0xFFFFFFFF,
    // A vertex with GR_FVF_GROUP carries this many group indices, one byte for each.
    MODEL_GROUP_BYTES = 4,
    MODEL_FIRST_TEXCOORD = 0x100,  // the format's first set of float texture coordinates
};

// Fields and array elements may lie at any address.
template <class T>
T Load(const T* field) {
    // Reading through a misaligned T pointer is undefined in C++, while a byte copy into a local
    // works at any address.
    T value;
    std::memcpy(&value, field, sizeof(T));
    return value;
}

template <class T>
void Store(T* field, T value) {
    std::memcpy(field, &value, sizeof(T));
}

bool Aligned(const void* address, uintptr_t alignment) {
    // The alignment must be a power of two for the mask to work. With alignment 4, address 0x1006
    // leaves 2 and fails. Null passes, so an empty array counts as aligned.
    return !(reinterpret_cast<uintptr_t>(address) & (alignment - 1));
}

// Logs each repair of one file and counts them.
class CRecordCheck {
public:
    // The name is kept as a pointer, so its text must outlive the check.
    explicit CRecordCheck(const char16_t* name) : m_name(name) {}

    // ModelFileCheckRecords notes this count before a chunk and ChunkIntact compares it
    // afterwards, to tell whether the chunk was written to at all.
    uint32_t Repairs() const { return m_repairs; }

    // The chunk image that the records being checked must lie in; none (0
    // bytes) for records the program built. Repairs write into the image, so
    // where records overlap a repair can move what a later step reads:
    // every target is checked against the image when it is reached.
    void SetRange(const void* base, uint32_t bytes) {
        m_base = static_cast<const uint8_t*>(base);
        m_bytes = bytes;
    }
    bool Inside(const void* target, uint64_t bytes) const {
        if (!m_bytes)
            return true;
        const auto* address = static_cast<const uint8_t*>(target);
        // The offset is compared with the bytes that remain, so no sum can wrap. In an image of
        // 100 bytes, a target at offset 90 may take 10 bytes but not 11. The start is tested first
        // because an address below the base would give a huge unsigned offset.
        return address >= m_base && uint64_t(address - m_base) <= m_bytes &&
               bytes <= m_bytes - uint64_t(address - m_base);
    }
    // The record a pointer field names, or null (logged) when it is not
    // inside the image.
    template <class T>
    T* Target(const NPackFile::TPackPtr<T>& field) {
        T* target = field.Get();
        // A null field is an ordinary absent record and is returned without a report, so callers
        // need a single null test for both cases.
        if (!target || Inside(target, sizeof(T)))
            return target;
        Report("a %u-byte record outside its chunk is skipped", uint32_t(sizeof(T)));
        return nullptr;
    }

    // Whether index is below count; logs the item dropped otherwise.
    bool Index(const char* what, uint32_t index, uint32_t count) {
        if (index < count)
            return true;
        Report("%s index %u is not below %u; the item is skipped", what, index, count);
        return false;
    }
    // A code past its table becomes 0.
    template <class T>
    void Code(const char* what, T* code, uint32_t codeCount) {
        const T value = Load(code);
        // The count itself is already past the table: with 5 codes, 0 to 4 are kept and 5 becomes
        // 0.
        if (value < codeCount)
            return;
        Report("%s code %u is past its table of %u; 0 is used", what, uint32_t(value), codeCount);
        Store(code, T(0));
    }
    // A material index past the permutations' materials becomes "none".
    void Material(const char* what, uint32_t* materialIndex, uint32_t materialCount) {
        const uint32_t index = Load(materialIndex);
        // With a count of 0 no index passes, and "none" is the one value left.
        if (index == MODEL_NO_MATERIAL || index < materialCount)
            return;
        Report("%s material index %u is not below %u; no material is used", what, index,
               materialCount);
        Store(materialIndex, uint32_t(MODEL_NO_MATERIAL));
    }
    void Report(const char* format, ...) {
        // The repairs of this check are counted here and nowhere else. One that changed the image
        // without a report would make ChunkIntact skip its validation.
        ++m_repairs;
        char text[256];
        va_list args;
        va_start(args, format);
        StrPrintfV(text, sizeof(text), format, args);
        va_end(args);
        LogMsg(LOG_SEVERITY_ERROR, "Model '%S': %s", CModelFileDisplayName(m_name).Text(), text);
    }

private:
    const char16_t* m_name;
    uint32_t m_repairs = 0;
    const uint8_t* m_base = nullptr;
    uint32_t m_bytes = 0;
};

// The count of an array, 0 (and the array emptied) for a count without data
// or data outside the chunk.
template <class T>
uint32_t Held(CRecordCheck* check, NPackFile::TPackArray<T>* array) {
    // The header is tested before its count is read, since the record around it may have been
    // reached through a pointer that a repair moved.
    if (!check->Inside(array, sizeof(*array))) {
        check->Report("an array header outside its chunk is skipped");
        return 0;
    }
    const uint32_t count = array->Count();
    if (!count)
        return 0;
    // The size is multiplied in 64 bits. 0x40000001 elements of 4 bytes would wrap to 4 bytes in
    // 32 bits and seem to fit.
    if (!array->Data())
        check->Report("an array of %u elements without data is taken as empty", count);
    else if (!check->Inside(array->Data(), uint64_t(count) * sizeof(T)))
        check->Report("an array of %u elements outside its chunk is taken as empty", count);
    else
        return count;
    // Emptying the array itself matters as much as the returned 0: later readers go by the stored
    // count. A second call on it then returns 0 without another report.
    array->Set(nullptr, 0);
    return 0;
}

// Keeps the elements of the array that keep() accepts, in order.
template <class T, class F>
void KeepIf(CRecordCheck* check, NPackFile::TPackArray<T>* array, F keep) {
    T* data = array->Data();
    const uint32_t count = Held(check, array);
    uint32_t kept = 0;
    // The list is packed in place. Since kept is never above i, a store cannot overwrite an
    // element still to be read. With 3 emitters, the indices 0, 5, 2 become 0, 2 and the count
    // falls from 3 to 2.
    for (uint32_t i = 0; i < count; ++i) {
        const T element = Load(&data[i]);
        if (keep(element))
            Store(&data[kept++], element);
    }
    array->Set(data, kept);
}

// The same for an array of pointers, which are moved by their targets.
template <class T, class F>
void KeepPointersIf(CRecordCheck* check, NPackFile::TPackArray<NPackFile::TPackPtr<T>>* array, F keep) {
    NPackFile::TPackPtr<T>* data = array->Data();
    const uint32_t count = Held(check, array);
    uint32_t kept = 0;
    for (uint32_t i = 0; i < count; ++i) {
        // Target() gives null both for an empty pointer and for one outside the image, so keep()
        // is called with null and has to handle it.
        T* target = check->Target(data[i]);
        if (keep(target))
            data[kept++].Set(target);
    }
    array->Set(data, kept);
}

template <class T>
void KeepIndicesBelow(CRecordCheck* check, const char* what, NPackFile::TPackArray<T>* indices, uint32_t count) {
    // The order of the remaining indices is unchanged. A count of 0 empties the list, so a list
    // whose target array was emptied by Held() ends up empty too.
    KeepIf(check, indices, [&](T index) { return check->Index(what, uint32_t(index), count); });
}

// The fewest materials any permutation has: the most a material index may
// name. After CheckMaterials.
uint32_t MaterialLimit(CRecordCheck* check, ModelFileData* data) {
    const uint32_t permutationCount = data ? Held(check, &data->permutations) : 0;
    ModelPermutationData* permutations = permutationCount ? data->permutations.Data() : nullptr;
    // UINT32_MAX is just the start value for the minimum. Without permutations the limit must be
    // 0, or any material index would pass.
    uint32_t limit = permutationCount ? UINT32_MAX : 0;
    for (uint32_t i = 0; i < permutationCount; ++i)
        limit = std::min(limit, Held(check, &permutations[i].materials));
    return limit;
}

void CheckMaterials(CRecordCheck* check, ModelFileData* data) {
    const uint32_t permutationCount = Held(check, &data->permutations);
    ModelPermutationData* permutations = data->permutations.Data();
    for (uint32_t p = 0; p < permutationCount; ++p) {
        const uint32_t materialCount = Held(check, &permutations[p].materials);
        NPackFile::TPackPtr<ModelMaterialData>* materials = permutations[p].materials.Data();
        for (uint32_t m = 0; m < materialCount; ++m) {
            if (ModelMaterialData* material = check->Target(materials[m])) {
                check->Code("material sortOrder", &material->sortOrder, MODEL_MATERIAL_SORT_COUNT);
                // The returned count is not needed. The call is made for its effect, which empties
                // a texture array that does not lie in the image.
                Held(check, &material->textures);
            }
        }
    }
}

void CheckClouds(CRecordCheck* check, ModelFileData* data, uint32_t materials) {
    ModelCloudData* cloudData = check->Target(data->cloudData);
    if (!cloudData)
        return;
    // The emitters are counted before the clouds are walked, because the clouds' indices are
    // tested against that count.
    const uint32_t emitterCount = Held(check, &cloudData->emitters);
    ModelParticleEmitter* emitters = cloudData->emitters.Data();
    const uint32_t cloudCount = Held(check, &cloudData->clouds);
    ModelParticleCloud* clouds = cloudData->clouds.Data();
    for (uint32_t i = 0; i < cloudCount; ++i) {
        ModelParticleCloud& cloud = clouds[i];
        KeepIndicesBelow(check, "cloud emitter", &cloud.emitterIndices, emitterCount);
        // The obstacle count is read straight from the array. CheckEffects must have passed the
        // obstacles through Held() first.
        KeepIndicesBelow(check, "cloud obstacle", &cloud.obstacleIndices, data->obstacles.Count());
        check->Material("cloud", &cloud.materialIndex, materials);
    }
    for (uint32_t i = 0; i < emitterCount; ++i) {
        ModelParticleEmitter& emitter = emitters[i];
        check->Code("emitter spawnShape", &emitter.spawnShape, MODEL_FILE_SPAWN_SHAPE_COUNT);
        check->Code("emitter alignmentType", &emitter.alignmentType, MODEL_FILE_ALIGNMENT_TYPE_COUNT);
        // Both curves are optional. An absent one is null here and is skipped, as is one outside
        // the image.
        for (ModelParticleCurve* curve : {check->Target(emitter.opacityCurve), check->Target(emitter.scaleCurve)})
            if (curve)
                check->Code("emitter curveType", &curve->curveType, MODEL_FILE_CURVE_TYPE_COUNT);
    }
}

void CheckStreaks(CRecordCheck* check, ModelFileData* data, uint32_t materials) {
    ModelStreakData* streakData = check->Target(data->streakData);
    if (!streakData)
        return;
    const uint32_t anchorCount = Held(check, &streakData->anchors);
    const uint32_t streakCount = Held(check, &streakData->streaks);
    ModelStreak* streaks = streakData->streaks.Data();
    for (uint32_t i = 0; i < streakCount; ++i) {
        ModelStreak& streak = streaks[i];
        // Nothing in the anchors themselves is checked. They are passed through Held() above for
        // the count that limits these indices.
        KeepIndicesBelow(check, "streak anchor", &streak.anchorIndices, anchorCount);
        check->Material("streak", &streak.materialIndex, materials);
    }
}

void CheckLightning(CRecordCheck* check, ModelFileData* data, uint32_t materials) {
    ModelLightningData* lightning = check->Target(data->lightningData);
    if (!lightning)
        return;
    // The three counts are taken before any list is filtered: systems name bolts, bolts name
    // nodes, and nodes name other nodes.
    const uint32_t systemCount = Held(check, &lightning->systems);
    const uint32_t boltCount = Held(check, &lightning->bolts);
    const uint32_t nodeCount = Held(check, &lightning->nodes);
    ModelLightningSystem* systems = lightning->systems.Data();
    ModelLightningBolt* bolts = lightning->bolts.Data();
    ModelLightningNode* nodes = lightning->nodes.Data();
    for (uint32_t i = 0; i < systemCount; ++i) {
        ModelLightningSystem& system = systems[i];
        KeepIndicesBelow(check, "lightning bolt", &system.boltIndices, boltCount);
        check->Material("lightning system", &system.materialIndex, materials);
    }
    for (uint32_t i = 0; i < boltCount; ++i)
        KeepIndicesBelow(check, "lightning node", &bolts[i].nodeIndices, nodeCount);
    // Children are indices into the same node array, so they are held to the same count as the
    // bolts' lists.
    for (uint32_t i = 0; i < nodeCount; ++i)
        KeepIndicesBelow(check, "lightning child node", &nodes[i].childrenIndices, nodeCount);
}

// A cloth is built from the positions and first texture coordinates of
// whole vertices: one whose format lacks either, or whose vertex bytes are
// not a whole number of vertices, is refused (no vertices, no material, so
// that neither the cloth nor a mesh is made of it). A cloth without vertex
// bytes makes nothing whatever its format.
void CheckClothVertices(CRecordCheck* check, uint32_t index, ModelClothData* cloth) {
    const uint32_t bytes = Held(check, &cloth->mesh.vertices);
    if (!bytes)
        return;
    const uint32_t fvf = Load(&cloth->mesh.fvf);
    // The vertices are an array of bytes, so its count is a size, to be compared with the stride.
    const uint32_t stride = GrFvfVertexSize(fvf);
    // The format is tested before the remainder is taken, so the division is reached just for
    // formats that have a position and thus a stride above 0. With a stride of 24, 96 bytes are 4
    // vertices, while 100 bytes leave 4 over and the cloth is refused.
    if (!(fvf & GR_FVF_POSITION) || !(fvf & MODEL_FIRST_TEXCOORD))
        check->Report("cloth %u format 0x%X has no position or no first texture coordinates; the cloth is not used",
                      index, fvf);
    else if (bytes % stride)
        check->Report("cloth %u vertex bytes %u are not a whole number of %u-byte vertices; the cloth is not used",
                      index, bytes, stride);
    else
        return;
    // The index goes to "none" even if it was valid, as CheckEffects has already checked it by
    // this point.
    cloth->mesh.vertices.Set(nullptr, 0);
    Store(&cloth->materialIndex, uint32_t(MODEL_NO_MATERIAL));
}

void CheckEffects(CRecordCheck* check, ModelFileData* data, uint32_t materials) {
    // Obstacles come first because clouds and cloths are both checked against their count.
    const uint32_t obstacleCount = Held(check, &data->obstacles);
    ModelObstacleData* obstacles = data->obstacles.Data();
    for (uint32_t i = 0; i < obstacleCount; ++i)
        check->Code("obstacle type", &obstacles[i].type, MODEL_FILE_OBSTACLE_TYPE_COUNT);
    CheckClouds(check, data, materials);
    CheckStreaks(check, data, materials);
    const uint32_t clothCount = Held(check, &data->clothData);
    ModelClothData* cloths = data->clothData.Data();
    for (uint32_t i = 0; i < clothCount; ++i) {
        ModelClothData& cloth = cloths[i];
        // The count taken at the top is used here, so the obstacle array must not be shortened
        // between the two steps.
        KeepIndicesBelow(check, "cloth obstacle", &cloth.obstacleIndices, obstacleCount);
        check->Material("cloth", &cloth.materialIndex, materials);
        CheckClothVertices(check, i, &cloth);
    }
    CheckLightning(check, data, materials);
    const uint32_t softBodyCount = Held(check, &data->softBodyData);
    ModelSoftBodyData* softBodies = data->softBodyData.Data();
    for (uint32_t i = 0; i < softBodyCount; ++i)
        check->Material("soft body", &softBodies[i].materialIndex, materials);
}

// The arrays that the kit checks and the file read: blobs and their lists.
void CheckAnimationArrays(CRecordCheck* check, ModelFileAnimation* animation) {
    // The counts are dropped in this function except where a loop needs them. Held() empties a
    // blob that does not fit, and later readers then meet an empty one.
    Held(check, &animation->anim.animation);
    ModelFileAnimationBank* bank = check->Target(animation->bank);
    const uint32_t count = bank ? Held(check, &bank->animations) : 0;
    // The bank is optional. With no bank or no records, count is 0 and the pointer stays null
    // without being read.
    NPackFile::TPackPtr<ModelAnimationData>* records = count ? bank->animations.Data() : nullptr;
    for (uint32_t i = 0; i < count; ++i) {
        ModelAnimationData* record = check->Target(records[i]);
        if (!record)
            continue;
        Held(check, &record->data.animation);
        // The record's own blob and that of its animLod are checked apart, as a record may have
        // either.
        if (ModelAnimationLod* lod = check->Target(record->animLod))
            Held(check, &lod->data.animation);
    }
}

void CheckSkeletonArrays(CRecordCheck* check, ModelFileSkeleton* skeleton) {
    ModelSkeletonData* data = check->Target(skeleton->skeletonData);
    if (!data)
        return;
    Held(check, &data->mirrorSpec.mirrorSpec);
    // Two levels are checked: first the list of masks, then the bytes of each mask in it.
    const uint32_t count = Held(check, &data->trackMasks);
    ModelTrackMask* masks = data->trackMasks.Data();
    for (uint32_t i = 0; i < count; ++i)
        Held(check, &masks[i].data.trackMask);
}

void CheckToolArrays(CRecordCheck* check, ModelFileTool* tool) {
    const uint32_t count = Held(check, &tool->highLodAnimations);
    ModelToolAnimation* animations = tool->highLodAnimations.Data();
    // The kit blobs get no look inside here, just the test that their bytes lie in the chunk.
    for (uint32_t i = 0; i < count; ++i)
        Held(check, &animations[i].data.animation);
}

// Vertices the vertex bytes really hold.
void CheckVertexCount(CRecordCheck* check, ModelMeshVertexData* verts) {
    // The byte array must have gone through Held() before this, as its count is taken as it
    // stands. With a stride of 32, 256 bytes hold 8 vertices, so a declared 10 becomes 8. A
    // declared 6 stays 6, and a stride of 0 holds none.
    const uint32_t stride = GrFvfVertexSize(verts->mesh.fvf);
    const uint32_t held = stride ? verts->mesh.vertices.Count() / stride : 0;
    if (verts->vertexCount <= held)
        return;
    check->Report("%s %u vertices of %u bytes in %u bytes; %u are used", "mesh", verts->vertexCount, stride,
                  verts->mesh.vertices.Count(), held);
    verts->vertexCount = held;
}

// Drops the triangles of an index list that name a vertex past the count.
void CheckTriangles(CRecordCheck* check, ModelMeshIndexData* list, uint32_t vertexCount) {
    uint16_t* indices = list->indices.Data();
    const uint32_t count = Held(check, &list->indices);
    uint32_t kept = 0;
    // Whole triangles alone are visited: of 8 indices, 0 to 5 form two triangles and the last two
    // are left out of the new count.
    for (uint32_t i = 0; i + 3 <= count; i += 3) {
        uint16_t triangle[3];
        bool inside = true;
        for (uint32_t k = 0; k < 3; ++k) {
            triangle[k] = Load(&indices[i + k]);
            // Index() stands before && so that it runs for all three corners and reports each bad
            // one. With 100 vertices, the triangle 4, 100, 7 is dropped, as 100 is not below 100.
            inside = check->Index("mesh vertex", triangle[k], vertexCount) && inside;
        }
        // The three corners were copied before any store, and kept does not pass i, so the packing
        // in place loses nothing.
        for (uint32_t k = 0; inside && k < 3; ++k)
            Store(&indices[kept++], triangle[k]);
    }
    if (count % 3)
        check->Report("%s index count %u is not a whole number of triangles", "mesh", count);
    list->indices.Set(indices, kept);
}

// The group bytes of every vertex name one of the mesh's bone groups.
void CheckVertexGroups(CRecordCheck* check, ModelMeshGeometry* geometry) {
    const uint32_t fvf = geometry->verts.mesh.fvf;
    if (!(fvf & GR_FVF_GROUP)) {
        // Without group bytes every vertex is in the one group.
        const uint32_t count = geometry->transforms.Count();
        // The mesh's transforms are its bone groups. Extra ones could not be named by any vertex,
        // so the list is cut to the first. A count of 0 or 1 is left alone.
        if (count > 1) {
            check->Report("%s of %u bone groups without group bytes keeps the first", "mesh", count);
            geometry->transforms.Set(geometry->transforms.Data(), 1);
        }
        return;
    }
    const uint32_t stride = GrFvfVertexSize(fvf);
    const uint32_t offset = GrFvfGetFieldOffset(fvf, GR_FVF_GROUP);
    // A mesh without transforms still has group 0, so at least one group is allowed and zero bytes
    // pass.
    const uint32_t groups = std::max(geometry->transforms.Count(), 1u);
    const uint32_t bytes = Held(check, &geometry->verts.mesh.vertices);
    uint8_t* vertices = geometry->verts.mesh.vertices.Data();
    const uint32_t declared = geometry->verts.vertexCount;  // a copy: std::min takes references
    // The limit is worked out again from the bytes, because the triangle repairs made since
    // CheckVertexCount may have changed an overlapping record. The loop below writes, so it must
    // stay inside the array.
    const uint32_t vertexCount = std::min(declared, stride ? bytes / stride : 0);
    for (uint32_t v = 0; v < vertexCount; ++v) {
        // The product is taken in size_t so that a large mesh does not wrap in 32 bits. With a
        // stride of 36 and an offset of 16, the group bytes of vertex 2 start at byte 88.
        uint8_t* group = vertices + size_t(v) * stride + offset;
        for (uint32_t k = 0; k < MODEL_GROUP_BYTES; ++k)
            if (!check->Index("vertex bone group", group[k], groups))
                group[k] = 0;
    }
}

void CheckMesh(CRecordCheck* check, ModelMeshData* mesh, uint32_t materials) {
    check->Material("mesh", &mesh->materialIndex, materials);
    ModelMeshGeometry* geometry = check->Target(mesh->geometry);
    if (!geometry)
        return;
    // Both arrays are tested here because CheckVertexCount and CheckVertexGroups read their counts
    // directly.
    Held(check, &geometry->verts.mesh.vertices);
    Held(check, &geometry->transforms);
    CheckVertexCount(check, &geometry->verts);
    // This is the count after its repair. The triangles, the further index lists and the morph
    // vertices are all held to this one value.
    const uint32_t vertexCount = geometry->verts.vertexCount;
    CheckTriangles(check, &geometry->indices, vertexCount);
    const uint32_t lodCount = Held(check, &geometry->lods);
    ModelMeshIndexData* lods = geometry->lods.Data();
    // The lods have index lists of their own but share the mesh's vertices, hence the same limit.
    for (uint32_t i = 0; i < lodCount; ++i)
        CheckTriangles(check, &lods[i], vertexCount);
    CheckVertexGroups(check, geometry);
    const uint32_t targetCount = Held(check, &mesh->morphTargets);
    ModelMeshMorphTarget* targets = mesh->morphTargets.Data();
    for (uint32_t i = 0; i < targetCount; ++i) {
        ModelMeshMorphTarget& target = targets[i];
        for (NPackFile::TPackArray<ModelMeshMorphVert>* list : {&target.positions, &target.normals})
            KeepIf(check, list, [&](const ModelMeshMorphVert& vert) {
                // Both lists of a target are filtered on their own, so positions and normals may
                // end with different counts.
                return check->Index("morph vertex", vert.index, vertexCount);
            });
    }
}

// The arrays the renderer reads in place hold their elements at aligned
// addresses.
bool MeshArraysAligned(CRecordCheck* check, ModelMeshGeometry* geometry) {
    bool aligned = Aligned(geometry->verts.mesh.vertices.Data(), alignof(float)) &&
                   Aligned(geometry->indices.indices.Data(), alignof(uint16_t)) &&
                   Aligned(geometry->transforms.Data(), alignof(uint32_t));
    // The lods are looked at just when the main arrays passed, as one misaligned array is enough
    // to drop the mesh.
    const uint32_t lodCount = aligned ? Held(check, &geometry->lods) : 0;
    const ModelMeshIndexData* lods = geometry->lods.Data();
    for (uint32_t i = 0; aligned && i < lodCount; ++i)
        aligned = Aligned(lods[i].indices.Data(), alignof(uint16_t));
    return aligned;
}

void CheckGeometry(CRecordCheck* check, ModelFileGeometry* geometry, uint32_t materials) {
    // Meshes are dropped in a first pass, before any is repaired. Misaligned arrays cannot be
    // mended in place, since their bytes would have to move.
    KeepPointersIf(check, &geometry->meshes, [&](ModelMeshData* mesh) {
        ModelMeshGeometry* meshGeometry = mesh ? check->Target(mesh->geometry) : nullptr;
        if (!meshGeometry) {
            check->Report("%s without geometry is skipped", "mesh");
            return false;
        }
        if (!MeshArraysAligned(check, meshGeometry)) {
            check->Report("%s with arrays at unaligned addresses is skipped", "mesh");
            return false;
        }
        return true;
    });
    // The list was rewritten above, so its count is taken anew. The targets are tested again in
    // the loop, because repairs to one mesh may have written over the pointer to the next.
    const uint32_t meshCount = Held(check, &geometry->meshes);
    NPackFile::TPackPtr<ModelMeshData>* meshes = geometry->meshes.Data();
    for (uint32_t i = 0; i < meshCount; ++i)
        if (ModelMeshData* mesh = check->Target(meshes[i]))
            CheckMesh(check, mesh, materials);
}

// Repairs write into the image; where records overlap they may have moved
// what another record names. The chunk must still hold all its records.
bool ChunkIntact(CRecordCheck* check, uint32_t fourcc, const void* root, uint32_t bytes,
                 uint32_t repairsBefore) {
    // Without an image there is nothing to validate, and without repairs the chunk is still as the
    // pack layer checked it. The costly validation is thus kept for chunks that were changed.
    if (!bytes || check->Repairs() == repairsBefore)
        return true;
    const ModelFileChunkInfo* chunk = ModelFileFindChunk(fourcc);
    // A chunk code without an entry in the format's table has no root type to validate against and
    // counts as intact.
    if (!chunk || NPackFile::PackValidateImage(chunk->rootType, root, bytes))
        return true;
    check->Report("the repaired chunk no longer holds its records");
    return false;
}

}  // namespace

// The chunks are checked in turn, the data chunk first because it yields the material limit for
// the geometry. Once a chunk is no longer intact, the ones after it are not checked, so a caller
// must look at intact and not just at the number of reports returned.
uint32_t ModelFileCheckRecords(const char16_t* name, const ModelFileChunkRoots& chunks, bool* intact) {
    CRecordCheck check(name);
    bool whole = true;
    // Without a data chunk the limit stays 0, so any mesh material index in the geometry becomes
    // "none".
    uint32_t materials = 0;
    if (chunks.data) {
        check.SetRange(chunks.data, chunks.dataSize);
        const uint32_t before = check.Repairs();
        // CheckMaterials has to come before MaterialLimit, which has to come before the effects
        // that use the limit.
        CheckMaterials(&check, chunks.data);
        materials = MaterialLimit(&check, chunks.data);
        CheckEffects(&check, chunks.data, materials);
        whole = ChunkIntact(&check, MODEL_FILE_CHUNK_MODL, chunks.data, chunks.dataSize, before);
    }
    if (chunks.geometry && whole) {
        // The range must be moved to each chunk before its records are touched, or all of them
        // would seem to lie outside.
        check.SetRange(chunks.geometry, chunks.geometrySize);
        const uint32_t before = check.Repairs();
        CheckGeometry(&check, chunks.geometry, materials);
        whole = ChunkIntact(&check, MODEL_FILE_CHUNK_GEOM, chunks.geometry, chunks.geometrySize, before);
    }
    if (chunks.animation && whole) {
        check.SetRange(chunks.animation, chunks.animationSize);
        const uint32_t before = check.Repairs();
        CheckAnimationArrays(&check, chunks.animation);
        whole = ChunkIntact(&check, MODEL_FILE_CHUNK_ANIM, chunks.animation, chunks.animationSize, before);
    }
    if (chunks.skeleton && whole) {
        check.SetRange(chunks.skeleton, chunks.skeletonSize);
        const uint32_t before = check.Repairs();
        CheckSkeletonArrays(&check, chunks.skeleton);
        whole = ChunkIntact(&check, MODEL_FILE_CHUNK_SKEL, chunks.skeleton, chunks.skeletonSize, before);
    }
    if (chunks.tool && whole) {
        check.SetRange(chunks.tool, chunks.toolSize);
        const uint32_t before = check.Repairs();
        CheckToolArrays(&check, chunks.tool);
        whole = ChunkIntact(&check, MODEL_FILE_CHUNK_TOOL, chunks.tool, chunks.toolSize, before);
    }
    // The out parameter is optional. The returned count also includes the report that a chunk is
    // no longer intact.
    if (intact)
        *intact = whole;
    return check.Repairs();
}

// The bone count is passed in by the caller, so this check stands apart from
// ModelFileCheckRecords. It has its own repair count and validates the geometry chunk again after
// its own writes.
uint32_t ModelFileCheckMeshBones(const char16_t* name, ModelFileGeometry* geometry, uint32_t bytes,
                                 uint32_t boneCount, bool* intact) {
    CRecordCheck check(name);
    check.SetRange(geometry, bytes);
    const uint32_t meshCount = Held(&check, &geometry->meshes);
    NPackFile::TPackPtr<ModelMeshData>* meshes = geometry->meshes.Data();
    for (uint32_t i = 0; i < meshCount; ++i) {
        ModelMeshData* mesh = check.Target(meshes[i]);
        ModelMeshGeometry* meshGeometry = mesh ? check.Target(mesh->geometry) : nullptr;
        // Target() has already reported a pointer that leads outside the image. A null one is
        // passed over without a report.
        if (!meshGeometry)
            continue;
        const uint32_t boneBindings = Held(&check, &meshGeometry->transforms);
        uint32_t* bones = meshGeometry->transforms.Data();
        // Bone 0 is accepted even when boneCount is 0, as it is also the replacement value. With
        // 40 bones, 39 stays and 40 becomes 0. Bindings are replaced and not removed, because the
        // vertices' group bytes name them by position.
        for (uint32_t b = 0; b < boneBindings; ++b)
            if (const uint32_t bone = Load(&bones[b]); bone && !check.Index("mesh bone", bone, boneCount))
                Store(&bones[b], 0u);
    }
    // The check object is new, so its count began at 0 and any report made above leads to a
    // validation.
    const bool whole = ChunkIntact(&check, MODEL_FILE_CHUNK_GEOM, geometry, bytes, 0);
    if (intact)
        *intact = whole;
    return check.Repairs();
}

}  // namespace NModel
