// The chunk records of a description, built in one record heap: effects
// and materials ("MODL"), meshes ("GEOM"), the skeleton ("SKEL"), the
// animation bank ("ANIM") and the properties ("PRPS").

#include "Apps/ModelPack/ModelPackRecords.h"
#include "Apps/ToolFiles.h"

#include "Engine/Gr/GrFvf.h"
#include "Engine/ModelFileFormat/ModelFileWrite.h"
#include "Services/File3/File.h"
#include "Services/Token/Token.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>

namespace {

using NPackFile::CRecordHeap;
using NPackFile::TPackArray;
using NPackFile::TPackPtr;

// Gives the record field its own run of the vector's values. Callers pass local vectors that die
// on return, so nothing may keep pointing at the source. Use it for flat element types: a record
// that holds pointer fields counts their offsets from its own place in the heap, so it has to be
// built there with ModelFileNewArray instead.
template <class T>
void ModelPackSetArray(CRecordHeap* heap, const std::vector<T>& values, TPackArray<T>* field) {
    ModelFileCopyArray(heap, field, values.data(), uint32_t(values.size()));
}

// Null for an empty name.
void ModelPackSetWide(CRecordHeap* heap, const std::string& text, TPackPtr<const char16_t>* field) {
    // Widens byte by byte, one char16_t for each char, with no UTF-8 decoding, so the text is
    // expected to be plain ASCII. The wide string is a local, good only until this function
    // returns.
    const std::u16string wide(text.begin(), text.end());
    ModelFileSetString(heap, field, text.empty() ? nullptr : wide.c_str());
}

// The narrow twin of ModelPackSetWide: an empty string is written as a null pointer, so a reader
// can tell "no name" by the pointer alone.
void ModelPackSetNarrow(CRecordHeap* heap, const std::string& text, TPackPtr<const char>* field) {
    ModelFileSetString(heap, field, text.empty() ? nullptr : text.c_str());
}

// Indices 0 .. count - 1 in ascending order of key(i). Records with pointer
// fields are built in place in the heap (their offsets count from where they
// lie), so lists are sorted before they are built.
template <class FKey>
std::vector<size_t> ModelPackOrder(size_t count, FKey key) {
    // Sorts indices rather than the records themselves. For keys 30, 10, 20 the result is 1, 2, 0:
    // the caller fills output slot 0 from source 1, slot 1 from source 2 and slot 2 from source 0.
    std::vector<size_t> order(count);
    for (size_t i = 0; i < count; ++i)
        order[i] = i;
    // The stable sort keeps entries with equal keys in description order, so the same description
    // gives the same output order. The key function runs again for each comparison and must return
    // the same value each time.
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return key(a) < key(b); });
    return order;
}

// --- SKEL -------------------------------------------------------------------

// Constraint records in place (their links are self-relative).
void ModelPackConstraints(CRecordHeap* heap, const std::vector<SModelPackConstraint>& source,
                          TPackArray<ModelBoneConstraint>* field) {
    // The whole array is taken from the heap first, and the link arrays follow it while the loop
    // is still filling later records. The code therefore depends on the heap leaving earlier
    // blocks where they are when it grows.
    ModelBoneConstraint* records = ModelFileNewArray(heap, field, uint32_t(source.size()));
    for (size_t i = 0; i < source.size(); ++i) {
        const SModelPackConstraint& from = source[i];
        ModelBoneConstraint& record = records[i];
        // Bones are matched by token without any namespace prefix, here and for the links below,
        // so "rig:Hand" and "Hand" name the same bone.
        record.token = ModelPackBoneToken(from.bone);
        record.flags = from.flags;
        record.twistOffset = from.twistOffset;
        record.animBlend = from.animBlend;
        record.drag = from.drag;
        record.ellipseRatio = from.ellipseRatio;
        record.gravity = from.gravity;
        record.collisionRadius = from.collisionRadius;
        record.wind = from.wind;
        // Field by field: the record is byte-packed (no member pointers).
        record.angle[0] = from.angle.min;
        record.angle[1] = from.angle.max;
        record.angleStrength = from.angle.strength;
        record.angleType = from.angle.falloff;
        record.distanceInner[0] = from.distanceInner.min;
        record.distanceInner[1] = from.distanceInner.max;
        record.distanceInnerStrength = from.distanceInner.strength;
        record.distanceInnerType = from.distanceInner.falloff;
        record.distanceOuter[0] = from.distanceOuter.min;
        record.distanceOuter[1] = from.distanceOuter.max;
        record.distanceOuterStrength = from.distanceOuter.strength;
        record.distanceOuterType = from.distanceOuter.falloff;
        record.twist[0] = from.twist.min;
        record.twist[1] = from.twist.max;
        record.twistStrength = from.twist.strength;
        record.twistType = from.twist.falloff;
        // The links hold plain values and a token, no pointer fields, so they can be gathered in a
        // local vector and then copied behind the record in one go.
        std::vector<ModelBoneConstraintLink> links(from.links.size());
        for (size_t k = 0; k < links.size(); ++k) {
            const SModelPackConstraintLink& link = from.links[k];
            links[k] = {link.angle, link.azimuth, {link.distance[0], link.distance[1]}, ModelPackBoneToken(link.bone)};
        }
        ModelPackSetArray(heap, links, &record.links);
    }
}

// --- MODL -------------------------------------------------------------------

// The material's shader constants and texture transforms.
void ModelPackMaterialAnimation(CRecordHeap* heap, const SModelPackMaterial& source, ModelMaterialData* material) {
    // Both arrays are sized from the description and keep its order. A material without constants
    // or transforms asks for arrays of length zero.
    auto* constants = ModelFileNewArray(heap, &material->constants, uint32_t(source.constants.size()));
    for (size_t i = 0; i < source.constants.size(); ++i) {
        constants[i].name = source.constants[i].id;
        std::memcpy(constants[i].value, source.constants[i].value, sizeof constants[i].value);
    }
    auto* transforms = ModelFileNewArray(heap, &material->texTransforms, uint32_t(source.texTransforms.size()));
    for (size_t i = 0; i < source.texTransforms.size(); ++i) {
        const SModelPackTexTransform& from = source.texTransforms[i];
        // The transform is put together in a zeroed local, so fields not assigned below are zero,
        // and then replaces the heap record as a whole. A byte copy like this works for plain
        // values; a self-relative pointer would be wrong after the move.
        ModelMaterialTexTransform to{};
        to.flags = from.flags;
        to.uvIndex = from.uvIndex;
        to.columns = from.columns;
        to.rows = from.rows;
        to.count = from.count;
        to.fps = from.fps;
        for (int k = 0; k < 2; ++k) {
            to.scroll[k] = from.scroll[k];
            to.scrollFreq[k] = from.scrollFreq[k];
            to.scale[k] = from.scale[k];
            to.scaleFreq[k] = from.scaleFreq[k];
        }
        to.rotate = from.rotate[0];
        to.rotate2 = from.rotate[1];
        std::memcpy(&transforms[i], &to, sizeof to);
    }
}

// A file name field: the archive file's file-id path for a non-zero id,
// else the name (null when empty).
void ModelPackSetFile(CRecordHeap* heap, const std::string& file, uint32_t fileId, TPackPtr<const char16_t>* field) {
    // The id takes precedence: when it is non-zero, the file name in the description is not
    // written at all.
    if (!fileId) {
        ModelPackSetWide(heap, file, field);
        return;
    }
    // The path lives in a stack buffer, so the field has to receive the characters themselves
    // before this function returns.
    char16_t path[ARCHIVE_FILE_ID_PATH_CHARS];
    MakeArchiveFileIdPath(fileId, path);
    ModelFileSetString(heap, field, path);
}

// Builds one material with its textures, constants and transforms, and returns it unlinked;
// ModelPackPermutations stores the pointer in its list. Material and texture names become tokens,
// with TOKEN64_INVALID for an empty name, while an empty blit name becomes 0 through
// ModelPackBlitId.
ModelMaterialData* ModelPackMaterial(CRecordHeap* heap, const SModelPackMaterial& source) {
    auto* material = ModelFileNew<ModelMaterialData>(heap);
    material->token = ModelPackToken(source.name);
    material->materialId = source.materialId;
    ModelPackSetFile(heap, source.file, source.fileId, &material->filename);
    material->materialFlags = source.flags;
    material->sortOrder = source.sortOrder;
    material->texCoordCount = source.texCoordCount;
    auto* textures = ModelFileNewArray(heap, &material->textures, uint32_t(source.textures.size()));
    for (size_t i = 0; i < source.textures.size(); ++i) {
        ModelPackSetFile(heap, source.textures[i].file, source.textures[i].fileId, &textures[i].filename);
        textures[i].textureFlags = source.textures[i].flags;
        textures[i].token = ModelPackToken(source.textures[i].name);
        textures[i].blitId = ModelPackBlitId(source.textures[i].blit);
        textures[i].uvAnimId = source.textures[i].uvAnimId;
        textures[i].uvPSInputIndex = source.textures[i].uvInputIndex;
    }
    ModelPackMaterialAnimation(heap, source, material);
    return material;
}

// Permutations are written in ascending token order, but the materials inside one keep their
// description order, since their place in the list is what an index refers to.
void ModelPackPermutations(CRecordHeap* heap, const SModelPackDesc& desc, ModelFileData* root) {
    const auto& source = desc.permutations;
    auto* permutations = ModelFileNewArray(heap, &root->permutations, uint32_t(source.size()));
    // The output slot, counted apart from p, which is the index in the description. If the sorted
    // order is 2, 0, 1, slot 0 takes source 2 and slot 1 takes source 0.
    size_t at = 0;
    for (size_t p : ModelPackOrder(source.size(), [&](size_t i) { return ModelPackToken(source[i].name); })) {
        const auto& materials = source[p].materials;
        permutations[at].token = ModelPackToken(source[p].name);
        // The slot advances inside this call, so the token has to be written before it; any
        // further field of the same permutation must also be set above this line.
        auto* pointers = ModelFileNewArray(heap, &permutations[at++].materials, uint32_t(materials.size()));
        for (size_t m = 0; m < materials.size(); ++m)
            pointers[m].Set(ModelPackMaterial(heap, materials[m]));
    }
}

// Writes the clouds and the emitters they refer to by index. Either list alone is enough to create
// the block, and both keep description order so that emitterIndices and obstacleIndices still
// point at the right entries. With neither, root->cloudData is left unset.
void ModelPackClouds(CRecordHeap* heap, const SModelPackDesc& desc, ModelFileData* root) {
    if (desc.clouds.empty() && desc.emitters.empty())
        return;
    auto* data = ModelFileNew<ModelCloudData>(heap);
    auto* clouds = ModelFileNewArray(heap, &data->clouds, uint32_t(desc.clouds.size()));
    for (size_t i = 0; i < desc.clouds.size(); ++i) {
        clouds[i].bone = ModelPackBoneToken(desc.clouds[i].bone);
        clouds[i].materialIndex = desc.clouds[i].materialIndex;
        ModelPackSetArray(heap, desc.clouds[i].emitterIndices, &clouds[i].emitterIndices);
        ModelPackSetArray(heap, desc.clouds[i].obstacleIndices, &clouds[i].obstacleIndices);
    }
    // Emitters are flat, so they are filled in a value-initialised vector and copied. Fields not
    // named in the loop keep their initial values.
    std::vector<ModelParticleEmitter> emitters(desc.emitters.size());
    for (size_t i = 0; i < emitters.size(); ++i) {
        const SModelPackEmitter& source = desc.emitters[i];
        emitters[i].bone = ModelPackBoneToken(source.bone);
        std::copy(source.lifetime, source.lifetime + 2, emitters[i].lifetime);
        std::copy(source.colorBegin, source.colorBegin + 4, emitters[i].colorBegin);
        // The end colour is given the begin colour as well, so the record itself describes no
        // change of colour over a particle's life.
        std::copy(source.colorBegin, source.colorBegin + 4, emitters[i].colorEnd);
        emitters[i].spawnPeriod = source.spawnPeriod;
        emitters[i].spawnProbability = 1;
    }
    ModelPackSetArray(heap, emitters, &data->emitters);
    root->cloudData.Set(data);
}

// The effect winds on their bones.
void ModelPackWinds(CRecordHeap* heap, const SModelPackDesc& desc, ModelFileData* root) {
    // Without winds no wind block is made and root->windData stays as the new root had it.
    if (desc.winds.empty())
        return;
    std::vector<ModelEffectWind> winds(desc.winds.size());
    for (size_t i = 0; i < winds.size(); ++i) {
        const SModelPackWind& source = desc.winds[i];
        winds[i].bone = ModelPackBoneToken(source.bone);
        winds[i].nearDistance = source.nearDistance;
        winds[i].farDistance = source.farDistance;
        winds[i].intensity = source.intensity;
    }
    auto* data = ModelFileNew<ModelWindData>(heap);
    ModelPackSetArray(heap, winds, &data->effectWind);
    root->windData.Set(data);
}

// Clouds, winds and obstacles are written before the test for lights, because that test returns
// from the function. An effect kind added below it would be skipped for each model that has no
// lights.
void ModelPackEffects(CRecordHeap* heap, const SModelPackDesc& desc, ModelFileData* root) {
    ModelPackClouds(heap, desc, root);
    ModelPackWinds(heap, desc, root);
    std::vector<ModelObstacleData> obstacles(desc.obstacles.size());
    for (size_t i = 0; i < obstacles.size(); ++i) {
        obstacles[i].bone = ModelPackBoneToken(desc.obstacles[i].bone);
        obstacles[i].type = desc.obstacles[i].type;
        obstacles[i].radius = desc.obstacles[i].radius;
        obstacles[i].flags = desc.obstacles[i].flags;
    }
    // Obstacles sit directly in the root as an array, without a block of their own, so an empty
    // list is simply written with length zero.
    ModelPackSetArray(heap, obstacles, &root->obstacles);
    if (desc.lights.empty())
        return;
    std::vector<ModelEffectLight> lights(desc.lights.size());
    for (size_t i = 0; i < lights.size(); ++i) {
        const SModelPackLight& source = desc.lights[i];
        lights[i].bone = ModelPackBoneToken(source.bone);
        std::copy(source.color, source.color + 3, lights[i].color);
        lights[i].nearDistance = source.nearDistance;
        lights[i].farDistance = source.farDistance;
        lights[i].intensity = source.intensity;
    }
    auto* data = ModelFileNew<ModelLightData>(heap);
    ModelPackSetArray(heap, lights, &data->effectLights);
    root->lightData.Set(data);
}

// --- GEOM -------------------------------------------------------------------

void ModelPackPutFloats(const float* values, int count, uint8_t** at) {
    // Copies the floats as bytes and moves the caller's write position past them. The target is a
    // byte array, so memcpy avoids relying on float alignment. The position is not checked here:
    // the caller must have reserved the room.
    std::memcpy(*at, values, size_t(count) * 4);
    *at += count * 4;
}

// The vertex fields this writer can fill. ModelPackVertices refuses a format with any bit outside
// this mask, so a field added to ModelPackPutVertex has to be added here and to
// ModelPackPutVertexSize too.
constexpr uint32_t MODEL_PACK_FVF_FIELDS =
    GR_FVF_POSITION | GR_FVF_WEIGHTS | GR_FVF_GROUP | GR_FVF_NORMAL | GR_FVF_DIFFUSE | GR_FVF_TEXCOORD_BITS;

// One vertex in the fields of the format (of MODEL_PACK_FVF_FIELDS).
void ModelPackPutVertex(uint32_t fvf, const SModelPackVertex& vertex, uint8_t** at) {
    // Fields are packed without gaps in a fixed order: position, weights, bone indices, normal,
    // diffuse, then texture coordinates. Changing the order of these tests would shift the bytes
    // of the later fields while the total size, and so the size check, stayed the same.
    if (fvf & GR_FVF_POSITION)
        ModelPackPutFloats(vertex.position, 3, at);
    if (fvf & GR_FVF_WEIGHTS)
        for (int i = 0; i < 4; ++i)
            *(*at)++ = ModelPackWeightByte(vertex.weights[i]);
    if (fvf & GR_FVF_GROUP)
        for (int i = 0; i < 4; ++i)
            *(*at)++ = vertex.bones[i];
    if (fvf & GR_FVF_NORMAL)
        ModelPackPutFloats(vertex.normal, 3, at);
    if (fvf & GR_FVF_DIFFUSE) {
        std::memcpy(*at, &vertex.diffuse, 4);
        *at += 4;
    }
    // Bits 0x100 to 0x8000 stand for coordinate sets 0 to 7. The description has one uv pair a
    // vertex, so each requested set receives the same pair: with 0x300 set, uv is written twice,
    // 16 bytes.
    for (uint32_t set = 0; set < 8; ++set)
        if (fvf & (0x100u << set))
            ModelPackPutFloats(vertex.uv, 2, at);
}

// The bytes ModelPackPutVertex writes, which must be the format's size.
uint32_t ModelPackPutVertexSize(uint32_t fvf) {
    // Must mirror ModelPackPutVertex field for field. Position, normal and one coordinate set, for
    // example, give 12 + 12 + 8 = 32 bytes; weights and bone indices add 4 each.
    uint32_t bytes = (fvf & GR_FVF_POSITION ? 12 : 0) + (fvf & GR_FVF_WEIGHTS ? 4 : 0) +
                     (fvf & GR_FVF_GROUP ? 4 : 0) + (fvf & GR_FVF_NORMAL ? 12 : 0) + (fvf & GR_FVF_DIFFUSE ? 4 : 0);
    for (uint32_t set = 0; set < 8; ++set)
        bytes += fvf & (0x100u << set) ? 8 : 0;
    return bytes;
}

// False for a format with fields the description has no values for (or
// gaps that its size counts).
bool ModelPackVertices(CRecordHeap* heap, const SModelPackMesh& mesh, ModelMeshVertexData* verts) {
    // The array is sized by the format's own stride but filled by ModelPackPutVertex. If the two
    // sizes differed, each vertex would start at the wrong offset and the writer could run past
    // the array or leave part of it unfilled, so a mismatch is refused before anything is
    // allocated.
    const uint32_t stride = GrFvfVertexSize(mesh.fvf);
    if ((mesh.fvf & ~MODEL_PACK_FVF_FIELDS) || stride != ModelPackPutVertexSize(mesh.fvf))
        return false;
    // The array is counted in bytes, not vertices: 100 vertices of 32 bytes ask for 3200. The
    // write position then runs through it from vertex to vertex.
    uint8_t* at = ModelFileNewArray(heap, &verts->mesh.vertices, uint32_t(stride * mesh.vertices.size()));
    for (const SModelPackVertex& vertex : mesh.vertices)
        ModelPackPutVertex(mesh.fvf, vertex, &at);
    verts->vertexCount = uint32_t(mesh.vertices.size());
    verts->mesh.fvf = mesh.fvf;
    return true;
}

// A box and sphere around the points (all zero for none).
GrBoundData ModelPackBound(const std::vector<const float*>& points) {
    // For the points (0, 0, 0) and (2, 4, 4) the centre is (1, 2, 2), the half extent (1, 2, 2)
    // and the radius sqrt(1 + 4 + 4) = 3.
    GrBoundData bound = {};
    // An empty list has to leave here: the start values below would otherwise be subtracted from
    // each other and overflow to an infinite extent.
    if (points.empty())
        return bound;
    // The box starts inside out, so the first point replaces both ends on each axis. The high end
    // needs -FLT_MAX; FLT_MIN is a tiny positive number and would be wrong for points below zero.
    float low[3] = {FLT_MAX, FLT_MAX, FLT_MAX}, high[3] = {-FLT_MAX, -FLT_MAX, -FLT_MAX};
    for (const float* p : points)
        for (int k = 0; k < 3; ++k) {
            low[k] = std::min(low[k], p[k]);
            high[k] = std::max(high[k], p[k]);
        }
    for (int k = 0; k < 3; ++k) {
        bound.center[k] = (low[k] + high[k]) / 2;
        bound.boxExtent[k] = (high[k] - low[k]) / 2;
    }
    // The half diagonal of the box. The sphere reaches the box's corners, so it encloses all the
    // points, though a smaller sphere might do the same.
    bound.sphereRadius = std::sqrt(bound.boxExtent[0] * bound.boxExtent[0] + bound.boxExtent[1] * bound.boxExtent[1] +
                                   bound.boxExtent[2] * bound.boxExtent[2]);
    return bound;
}

// The mesh's box, and one bound a binding over the vertices weighted to it.
void ModelPackBounds(CRecordHeap* heap, const SModelPackMesh& mesh, ModelMeshData* record) {
    std::vector<const float*> all;
    // Holds pointers to the mesh's own positions, one list for each bone binding. They stay valid
    // because the mesh is not changed here.
    std::vector<std::vector<const float*>> byBinding(mesh.boneBindings.size());
    for (const SModelPackVertex& vertex : mesh.vertices) {
        all.push_back(vertex.position);
        // A vertex counts towards each binding that moves it, so it can be in up to four lists.
        // vertex.bones holds indices into mesh.boneBindings, not skeleton bones; influences
        // without weight or with an index past the bindings are passed over.
        for (int i = 0; i < 4; ++i)
            if (vertex.weights[i] > 0 && vertex.bones[i] < byBinding.size())
                byBinding[vertex.bones[i]].push_back(vertex.position);
    }
    const GrBoundData whole = ModelPackBound(all);
    for (int k = 0; k < 3; ++k) {
        // Turns centre and half extent back into corners: centre 1 and extent 1 give 0 and 2. A
        // mesh without vertices gets a box of zero size at the origin.
        record->minBound[k] = whole.center[k] - whole.boxExtent[k];
        record->maxBound[k] = whole.center[k] + whole.boxExtent[k];
    }
    std::vector<GrBoundData> bounds;
    // One bound is pushed for each binding, even when no vertex is weighted to it and the bound is
    // all zero, so that bounds[i] keeps belonging to boneBindings[i].
    for (const auto& points : byBinding)
        bounds.push_back(ModelPackBound(points));
    ModelPackSetArray(heap, bounds, &record->bounds);
}

void ModelPackIndexList(CRecordHeap* heap, const std::vector<uint16_t>& indices, ModelMeshIndexData* list) {
    ModelPackSetArray(heap, indices, &list->indices);
}

// The position or the normal deltas of one morph target.
void ModelPackMorphMoves(CRecordHeap* heap, const SModelPackMesh& mesh, uint32_t target, bool normal,
                         NPackFile::TPackArray<ModelMeshMorphVert>* field) {
    std::vector<ModelMeshMorphVert> verts;
    for (const SModelPackMorphMove& move : mesh.morphMoves) {
        // The description holds all moves of the mesh in one list. This keeps those of one target
        // and one kind, in their order; target is the index in mesh.morphTargets, not a token.
        if (move.target != target || move.normal != normal)
            continue;
        ModelMeshMorphVert vert;
        vert.index = move.index;
        std::memcpy(vert.vector, move.vector, sizeof(vert.vector));
        verts.push_back(vert);
    }
    ModelPackSetArray(heap, verts, field);
}

// The mesh's morph targets with their vertex deltas.
void ModelPackMorphTargets(CRecordHeap* heap, const SModelPackMesh& mesh, ModelMeshData* record) {
    // Each target scans the move list twice, once for positions and once for normals. A target
    // with no moves of a kind gets an empty list for it.
    auto* targets = ModelFileNewArray(heap, &record->morphTargets, uint32_t(mesh.morphTargets.size()));
    for (uint32_t i = 0; i < mesh.morphTargets.size(); ++i) {
        targets[i].mesh = ModelPackToken(mesh.morphTargets[i]);
        ModelPackMorphMoves(heap, mesh, i, false, &targets[i].positions);
        ModelPackMorphMoves(heap, mesh, i, true, &targets[i].normals);
    }
}

// The mesh's seam vertices.
void ModelPackSeamVertices(CRecordHeap* heap, const SModelPackMesh& mesh, ModelMeshData* record) {
    ModelPackSetArray(heap, mesh.seamVertices, &record->seamVertIndices);
}

// --- Cloths -----------------------------------------------------------------

bool ModelPackIsCloth(const SModelPackDesc& desc, const SModelPackMesh& mesh) {
    // Decides which chunk a mesh goes to: ModelPackCloths writes a named one into "MODL", and
    // ModelPackGeomRecords leaves the same one out of "GEOM". Both compare the exact mesh name, so
    // the two tests have to stay alike.
    return std::any_of(desc.cloths.begin(), desc.cloths.end(),
                       [&](const SModelPackCloth& cloth) { return cloth.mesh == mesh.name; });
}

// The mesh as a cloth: positions and first coordinates, a group a vertex
// (its weighted influences), a binding a bone binding with the box of the
// vertices weighted to it; the first coarser list as the second level.
void ModelPackClothRecord(CRecordHeap* heap, const SModelPackMesh& mesh, uint8_t flags, ModelClothData* cloth) {
    cloth->materialIndex = uint32_t(mesh.materialIndex);
    cloth->flags = flags;
    // A cloth's format is fixed here, whatever mesh.fvf says. The loop below writes three position
    // floats and two uv floats, so the stride must come to 12 + 8 = 20 bytes; adding a field means
    // changing both places.
    cloth->mesh.fvf = GR_FVF_POSITION | 0x100;
    const uint32_t stride = GrFvfVertexSize(cloth->mesh.fvf);
    uint8_t* at = ModelFileNewArray(heap, &cloth->mesh.vertices, uint32_t(mesh.vertices.size()) * stride);
    auto* groups = ModelFileNewArray(heap, &cloth->groups, uint32_t(mesh.vertices.size()));
    std::vector<std::vector<const float*>> byBinding(mesh.boneBindings.size());
    for (size_t i = 0; i < mesh.vertices.size(); ++i) {
        const SModelPackVertex& vertex = mesh.vertices[i];
        ModelPackPutFloats(vertex.position, 3, &at);
        ModelPackPutFloats(vertex.uv, 2, &at);
        // Holds just the influences that count, so a vertex has between zero and four entries. The
        // test for weight and index range also protects the two lookups in mesh.boneBindings and
        // byBinding that follow.
        std::vector<ModelClothBoneWeight> weights;
        for (int k = 0; k < 4; ++k) {
            if (vertex.weights[k] <= 0 || vertex.bones[k] >= mesh.boneBindings.size())
                continue;
            weights.push_back({ModelPackBoneToken(mesh.boneBindings[vertex.bones[k]]),
                               ModelPackWeightByte(vertex.weights[k])});
            byBinding[vertex.bones[k]].push_back(vertex.position);
        }
        ModelPackSetArray(heap, weights, &groups[i].weights);
    }
    // Bindings are written in the order of mesh.boneBindings. Each carries the token without
    // namespace and also the bone's full name as text, so the prefix is not lost.
    auto* bindings = ModelFileNewArray(heap, &cloth->groupBindings, uint32_t(mesh.boneBindings.size()));
    for (size_t j = 0; j < mesh.boneBindings.size(); ++j) {
        bindings[j].strippedToken = ModelPackBoneToken(mesh.boneBindings[j]);
        ModelPackSetNarrow(heap, mesh.boneBindings[j], &bindings[j].boneName);
        // A binding that no vertex is weighted to gets the zero bound, and so a box whose two
        // corners are both the origin.
        const GrBoundData bound = ModelPackBound(byBinding[j]);
        for (int k = 0; k < 3; ++k) {
            bindings[j].OBBMin[k] = bound.center[k] - bound.boxExtent[k];
            bindings[j].OBBMax[k] = bound.center[k] + bound.boxExtent[k];
        }
    }
    ModelPackSetArray(heap, mesh.indices, &cloth->indices);
    // A cloth record takes one coarser index list, so lods[1] and beyond are not written for a
    // cloth, unlike for a mesh in "GEOM".
    if (!mesh.lods.empty())
        ModelPackSetArray(heap, mesh.lods[0], &cloth->lod1Indices);
}

// Cloth records follow the order of desc.cloths, not of the meshes, and each is filled from the
// mesh of that name. A cloth whose name matches no mesh leaves its record as it was allocated.
void ModelPackCloths(CRecordHeap* heap, const SModelPackDesc& desc, ModelFileData* root) {
    auto* cloths = ModelFileNewArray(heap, &root->clothData, uint32_t(desc.cloths.size()));
    for (size_t i = 0; i < desc.cloths.size(); ++i) {
        for (const SModelPackMesh& mesh : desc.meshes)
            if (mesh.name == desc.cloths[i].mesh)
                ModelPackClothRecord(heap, mesh, desc.cloths[i].flags, &cloths[i]);
    }
}

// Builds one mesh and its geometry and returns it for the caller to link. Null means the vertex
// format was refused, which is tested first; the two records already taken from the heap then
// simply stay there unlinked.
ModelMeshData* ModelPackMeshRecord(CRecordHeap* heap, const SModelPackDesc& desc, const SModelPackMesh& mesh) {
    auto* record = ModelFileNew<ModelMeshData>(heap);
    auto* geometry = ModelFileNew<ModelMeshGeometry>(heap);
    if (!ModelPackVertices(heap, mesh, &geometry->verts))
        return nullptr;
    record->visBone = ModelPackBoneToken(mesh.visBone);
    record->flags = mesh.flags;
    record->meshName = ModelPackToken(mesh.name);
    record->materialIndex = uint32_t(mesh.materialIndex);
    ModelPackSetNarrow(heap, mesh.materialName, &record->materialName);
    ModelPackBounds(heap, mesh, record);
    // Two parallel lists, one entry a binding: the bone's token, and its index in the skeleton.
    // ModelPackBounds writes its bounds in the same order, and the bone indices in the vertices
    // count into all three.
    std::vector<Token64> bindings;
    std::vector<uint32_t> transforms;
    for (const std::string& bone : mesh.boneBindings) {
        bindings.push_back(ModelPackBoneToken(bone));
        // A negative lookup result becomes 0, so a bone that has no index in the skeleton is
        // written as the first one instead of wrapping to a huge unsigned number.
        transforms.push_back(uint32_t(std::max(0, ModelPackFindBone(desc.skeleton, bone))));
    }
    ModelPackSetArray(heap, bindings, &record->boneBindings);
    ModelPackSetArray(heap, transforms, &geometry->transforms);
    ModelPackIndexList(heap, mesh.indices, &geometry->indices);
    auto* lods = ModelFileNewArray(heap, &geometry->lods, uint32_t(mesh.lods.size()));
    for (size_t i = 0; i < mesh.lods.size(); ++i)
        ModelPackIndexList(heap, mesh.lods[i], &lods[i]);
    ModelPackMorphTargets(heap, mesh, record);
    ModelPackSeamVertices(heap, mesh, record);
    // The link is self-relative, so record and geometry must both already lie at their final place
    // in the heap, as they do here.
    record->geometry.Set(geometry);
    return record;
}

// --- ANIM and PRPS ----------------------------------------------------------

// Properties of either kind, sorted by id.
template <class TRecord>
void ModelPackProperties(CRecordHeap* heap, const std::vector<SModelPackProperty>& source,
                         TPackArray<TRecord>* field) {
    // Records contain a string pointer and so cannot be sorted after they are built. The loop
    // visits the source in token order and moves this pointer on one record at a time.
    TRecord* record = ModelFileNewArray(heap, field, uint32_t(source.size()));
    for (size_t i : ModelPackOrder(source.size(), [&](size_t k) { return ModelPackToken(source[k].name); })) {
        record->id = ModelPackToken(source[i].name);
        record->type = source[i].type;
        record->time = source[i].time;
        // A type that is neither number nor token is stored as 0 or 1: a value of 3 gives 1. A
        // number keeps its four raw bytes instead, without conversion to an integer, and a token
        // is taken from its own source field.
        uint32_t bits = source[i].value != 0;
        if (source[i].type == MODEL_PACK_PROPERTY_NUMBER)
            std::memcpy(&bits, &source[i].value, 4);
        record->val = source[i].type == MODEL_PACK_PROPERTY_TOKEN ? source[i].token : bits;
        ModelPackSetWide(heap, source[i].file, &record->strVal);
        ++record;
    }
}

// One record per key (bone, or UV animation id) in first-seen order, each
// with the channels of its tracks; setKey gives a record its key.
template <class E, class S>
void ModelPackKeyedTracks(CRecordHeap* heap, const std::vector<SModelPackEffectTrack>& tracks, TPackArray<E>* field,
                          TPackArray<ModelTrackTypeData> E::*channels, S setKey) {
    // Each key is the first track seen with its bone and uvAnimId, kept as a pointer into tracks.
    // Tracks for bones A, B, A give two records: A with the first and third channel, B with the
    // second.
    std::vector<const SModelPackEffectTrack*> keys;
    const auto sameKey = [](const SModelPackEffectTrack& a, const SModelPackEffectTrack& b) {
        return a.bone == b.bone && a.uvAnimId == b.uvAnimId;
    };
    for (const SModelPackEffectTrack& track : tracks)
        if (std::none_of(keys.begin(), keys.end(), [&](const SModelPackEffectTrack* k) { return sameKey(*k, track); }))
            keys.push_back(&track);
    // The number of records must be known before the array is made, which is why the keys are
    // collected in a pass of their own.
    E* records = ModelFileNewArray(heap, field, uint32_t(keys.size()));
    for (size_t k = 0; k < keys.size(); ++k) {
        setKey(&records[k], *keys[k]);
        std::vector<ModelTrackTypeData> types;
        for (const SModelPackEffectTrack& track : tracks)
            if (sameKey(track, *keys[k]))
                types.push_back(ModelTrackTypeData{uint8_t(track.channel), 0, track.vectorTrack, {}});
        // The member pointer picks the channel list of the record type, so one function serves
        // clouds, lights, winds and UV animations. The channels stay in description order.
        ModelPackSetArray(heap, types, &(records[k].*channels));
    }
}

// The clip's visibility, emitter, light, wind, UV and shader-constant
// tracks; the tracks of one bone (or UV animation) share a record. Tracks
// read the clip's one track group.
void ModelPackEffectTracks(CRecordHeap* heap, const SModelPackAnimation& source, ModelAnimationData* record) {
    auto* vis = ModelFileNewArray(heap, &record->visTrackData, uint32_t(source.visTracks.size()));
    for (size_t i = 0; i < source.visTracks.size(); ++i) {
        vis[i].boneToken = ModelPackToken(source.visTracks[i].bone);
        ModelPackSetArray(heap, source.visTracks[i].keys, &vis[i].keys);
    }
    // The generic parameter lets the same setter fill cloud, light and wind records, which all
    // have a field called bone. UV animations are keyed by id and need the separate setter below.
    const auto byBone = [](auto* entry, const SModelPackEffectTrack& track) { entry->bone = ModelPackToken(track.bone); };
    ModelPackKeyedTracks(heap, source.cloudTracks, &record->cloudAnim, &ModelCloudAnim::cloudTrackData, byBone);
    ModelPackKeyedTracks(heap, source.lightTracks, &record->lightAnimData, &ModelLightAnimation::lightTrackData,
                         byBone);
    ModelPackKeyedTracks(heap, source.windTracks, &record->windAnimData, &ModelWindAnimation::windTrackData, byBone);
    ModelPackKeyedTracks(heap, source.uvTracks, &record->uvAnimData, &ModelUVAnimation::uvTransformData,
                         [](ModelUVAnimation* entry, const SModelPackEffectTrack& track) {
                             entry->uvAnimId = track.uvAnimId;
                         });
    // Constant tracks are not grouped: each one becomes its own record, even when several belong
    // to the same material.
    auto* constants = ModelFileNewArray(heap, &record->matConstAnim, uint32_t(source.constantTracks.size()));
    for (size_t i = 0; i < source.constantTracks.size(); ++i) {
        constants[i].materialId = source.constantTracks[i].materialId;
        constants[i].constToken = source.constantTracks[i].constant;
        constants[i].trackGroupIndex = 0;
        constants[i].vectorTrackIndex = source.constantTracks[i].vectorTrack;
    }
}

// The blob is the clip's animation data, made beforehand and matched to the clip by
// ModelPackAnimRecords. The rest of the record comes from the description.
ModelAnimationData* ModelPackAnimationRecord(CRecordHeap* heap, const SModelPackAnimation& source,
                                             const std::vector<uint8_t>& blob) {
    auto* record = ModelFileNew<ModelAnimationData>(heap);
    record->token = ModelPackToken(source.name);
    // The blob is written to one of two places. With a lodFile it goes into a separate animLod
    // record, next to the name of that file, and the record's own animation data stays unset.
    if (source.lodFile.empty()) {
        ModelPackSetArray(heap, blob, &record->data.animation);
    } else {
        auto* lod = ModelFileNew<ModelAnimationLod>(heap);
        ModelPackSetArray(heap, blob, &lod->data.animation);
        ModelPackSetWide(heap, source.lodFile, &lod->fileFull);
        record->animLod.Set(lod);
    }
    record->moveSpeed = source.moveSpeed;
    record->isAdditive = source.additive;
    // Times and tokens are written as two separate arrays paired by index, so both must get one
    // entry for each event. The events keep their description order; they are not sorted by time.
    std::vector<float> times;
    std::vector<Token64> tokens;
    for (const SModelPackEvent& event : source.events) {
        times.push_back(event.time);
        tokens.push_back(ModelPackToken(event.name));
    }
    ModelPackSetArray(heap, times, &record->triggerTimes);
    ModelPackSetArray(heap, tokens, &record->triggerTokens);
    ModelPackProperties(heap, source.properties, &record->properties);
    ModelPackEffectTracks(heap, source, record);
    // Morph weights are read from track group 0, the clip's single group, so the list is either
    // that one index or left unset.
    if (source.morphWeights)
        ModelPackSetArray(heap, std::vector<uint16_t>{0}, &record->morphTrackGroups);
    return record;
}

void ModelPackImports(CRecordHeap* heap, const SModelPackDesc& desc, ModelFileAnimationBank* bank) {
    auto* imports = ModelFileNewArray(heap, &bank->imports, uint32_t(desc.imports.size()));
    // Imports stay in description order, while the sequences within each are sorted by token.
    // Sequences are flat values, so they can be sorted after they are built, which records with
    // pointer fields cannot.
    for (size_t i = 0; i < desc.imports.size(); ++i) {
        ModelPackSetWide(heap, desc.imports[i].file, &imports[i].filename);
        std::vector<ModelAnimationImportSequence> sequences;
        for (const SModelPackImportSequence& sequence : desc.imports[i].sequences)
            sequences.push_back({ModelPackToken(sequence.name), sequence.duration});
        std::stable_sort(sequences.begin(), sequences.end(),
                         [](const ModelAnimationImportSequence& a, const ModelAnimationImportSequence& b) {
                             return a.name < b.name;
                         });
        ModelPackSetArray(heap, sequences, &imports[i].sequences);
    }
}

void ModelPackCompounds(CRecordHeap* heap, const SModelPackDesc& desc, ModelFileAnimationBank* bank) {
    // A compound names its start, loop and end clips by token. A part with an empty name gets
    // TOKEN64_INVALID, which marks it as absent.
    std::vector<ModelCompoundAnimationData> compounds;
    for (const SModelPackCompound& compound : desc.compounds)
        compounds.push_back({ModelPackToken(compound.name), ModelPackToken(compound.start),
                             ModelPackToken(compound.loop), ModelPackToken(compound.end)});
    // Sorted by the compound's own token, as permutations, track masks and properties are, with
    // equal tokens left in description order.
    std::stable_sort(compounds.begin(), compounds.end(),
                     [](const ModelCompoundAnimationData& a, const ModelCompoundAnimationData& b) {
                         return a.token < b.token;
                     });
    ModelPackSetArray(heap, compounds, &bank->compoundAnimations);
}

void ModelPackSoundScript(CRecordHeap* heap, const SModelPackDesc& desc, ModelFileData* root) {
    // The string that ToolFileName returns lives until the end of this statement, so the pointer
    // taken from it is good just for this call. An empty script is written as null.
    ModelFileSetString(heap, &root->soundScript,
                       desc.soundScript.empty() ? nullptr : ToolFileName(desc.soundScript).c_str());
}

}  // namespace

// The empty name is mapped explicitly, so "no name" is never the hash of an empty string.
Token64 ModelPackToken(const std::string& name) {
    return name.empty() ? TOKEN64_INVALID : Token64FromStr(name.c_str());
}

// Hashes like ModelPackToken, but an absent blit is written as a plain 0, so the two functions
// should not be swapped.
Token64 ModelPackBlitId(const std::string& name) {
    return name.empty() ? 0 : Token64FromStr(name.c_str());
}

// Keeps what follows the last colon: "rig:arm:Hand" gives the token of "Hand", and a name without
// a colon is hashed whole. A name that ends in a colon leaves nothing and gives TOKEN64_INVALID.
Token64 ModelPackBoneToken(const std::string& name) {
    const size_t colon = name.rfind(':');
    return ModelPackToken(colon == std::string::npos ? name : name.substr(colon + 1));
}

// The action offsets: bone tokens and offsets, in description order.
void ModelPackActionOffsets(CRecordHeap* heap, const SModelPackDesc& desc, ModelFileData* root) {
    // The names and offsets are two arrays of the same length, paired by index, so neither may be
    // sorted or filtered without the other.
    const uint32_t count = uint32_t(desc.actionOffsets.size());
    auto* names = ModelFileNewArray(heap, &root->actionOffsetNames, count);
    auto* offsets = ModelFileNewArray(heap, &root->actionOffsets, count);
    for (uint32_t i = 0; i < count; ++i) {
        const Token64 name = ModelPackBoneToken(desc.actionOffsets[i].bone);
        std::memcpy(&names[i], &name, sizeof name);
        std::memcpy(&offsets[i], desc.actionOffsets[i].offset, sizeof offsets[i]);
    }
}

// The root is allocated first and the helpers then hang their blocks on it. Each fills different
// fields of the root, so their order decides where blocks lie in the heap, not what they mean.
ModelFileData* ModelPackModlRecords(CRecordHeap* heap, const SModelPackDesc& desc) {
    auto* root = ModelFileNew<ModelFileData>(heap);
    ModelPackPermutations(heap, desc, root);
    ModelPackEffects(heap, desc, root);
    ModelPackActionOffsets(heap, desc, root);
    ModelPackSoundScript(heap, desc, root);
    ModelPackCloths(heap, desc, root);
    // The size comes from the description's array, so the two lodOverride arrays have to keep the
    // same size.
    std::memcpy(root->lodOverride, desc.lodOverride, sizeof(desc.lodOverride));
    return root;
}

ModelFileGeometry* ModelPackGeomRecords(CRecordHeap* heap, const SModelPackDesc& desc, std::string* error) {
    auto* root = ModelFileNew<ModelFileGeometry>(heap);
    // Cloth meshes are left out first, so that the pointer array can be made at its exact length.
    // Positions shift as a result: of meshes A, B and C with B a cloth, C is written at index 1,
    // not 2.
    std::vector<const SModelPackMesh*> written;
    for (const SModelPackMesh& mesh : desc.meshes)
        if (!ModelPackIsCloth(desc, mesh))
            written.push_back(&mesh);
    auto* meshes = ModelFileNewArray(heap, &root->meshes, uint32_t(written.size()));
    for (size_t i = 0; i < written.size(); ++i) {
        ModelMeshData* mesh = ModelPackMeshRecord(heap, desc, *written[i]);
        // One mesh that cannot be written fails the whole chunk, with its name in the error. The
        // error text is not touched on success, so callers go by the null return.
        if (!mesh) {
            *error = "mesh " + written[i]->name + ": a vertex format the description cannot fill";
            return nullptr;
        }
        meshes[i].Set(mesh);
    }
    return root;
}

// Constraint overrides are written in every case, before the early returns. After that a
// referenced skeleton file wins over bones in the description: the root then carries the reference
// and no skeleton data. With neither file nor bones the root has no skeleton data either.
ModelFileSkeleton* ModelPackSkelRecords(CRecordHeap* heap, const SModelPackDesc& desc, const SModelPackBlobs& blobs) {
    auto* root = ModelFileNew<ModelFileSkeleton>(heap);
    if (!desc.constraintOverrides.empty()) {
        auto* overrides = ModelFileNew<ModelSkeletonOverrides>(heap);
        ModelPackConstraints(heap, desc.constraintOverrides, &overrides->boneConstraints);
        root->overrides.Set(overrides);
    }
    if (!desc.skeletonFile.empty()) {
        ModelPackSetWide(heap, desc.skeletonFile, &root->fileReference);
        return root;
    }
    if (desc.skeleton.bones.empty())
        return root;
    auto* data = ModelFileNew<ModelSkeletonData>(heap);
    // Stays null when there is no model blob; otherwise the blob's bytes are copied into the heap
    // as they are and treated as the model record.
    ModelGrannyModel* model = nullptr;
    if (!blobs.model.empty())
        model = static_cast<ModelGrannyModel*>(heap->Dup(blobs.model.data(), unsigned(blobs.model.size())));
    data->grannyModel.Set(model);
    ModelPackSetArray(heap, blobs.mirrorSpec, &data->mirrorSpec.mirrorSpec);
    ModelPackConstraints(heap, desc.constraints, &data->boneConstraints);
    const auto& source = desc.trackMasks;
    ModelTrackMask* mask = ModelFileNewArray(heap, &data->trackMasks, uint32_t(source.size()));
    // blobs.trackMasks runs parallel to desc.trackMasks, so it is read with the source index i,
    // while mask walks the output in token order. Using the output position for both would attach
    // the data to the wrong names.
    for (size_t i : ModelPackOrder(source.size(), [&](size_t k) { return ModelPackToken(source[k].name); })) {
        mask->token = ModelPackToken(source[i].name);
        // The pointer moves on within this call, after the token of the same mask has been set.
        ModelPackSetArray(heap, blobs.trackMasks[i], &(mask++)->data.trackMask);
    }
    root->skeletonData.Set(data);
    return root;
}

ModelFileAnimation* ModelPackAnimRecords(CRecordHeap* heap, const SModelPackDesc& desc, const SModelPackBlobs& blobs) {
    auto* bank = ModelFileNew<ModelFileAnimationBank>(heap);
    auto* animations = ModelFileNewArray(heap, &bank->animations, uint32_t(desc.animations.size()));
    // blobs.animations must hold one entry for each clip, in description order. Clips are not
    // sorted here, unlike the compounds.
    for (size_t i = 0; i < desc.animations.size(); ++i)
        animations[i].Set(ModelPackAnimationRecord(heap, desc.animations[i], blobs.animations[i]));
    ModelPackCompounds(heap, desc, bank);
    ModelPackImports(heap, desc, bank);
    // The root can be made after the bank it points to, because the link is set once both are in
    // the heap.
    auto* root = ModelFileNew<ModelFileAnimation>(heap);
    root->bank.Set(bank);
    return root;
}

ModelFileProperties* ModelPackPrpsRecords(CRecordHeap* heap, const SModelPackDesc& desc) {
    auto* root = ModelFileNew<ModelFileProperties>(heap);
    // The model's own properties take the same path as a clip's, and so are sorted by id and
    // encoded in the same way.
    ModelPackProperties(heap, desc.properties, &root->properties);
    return root;
}
