// The chunks a description writes only when it has their records: collision
// shapes and meshes ("COLL", and the same shapes as the map-format chunk the
// collision scene reads, ModelPackMapCollide.cpp), root motions ("ROOT"),
// the tool chunk's names and blit textures ("TOOL") and game data ("GAME").

#include "Apps/ModelPack/ModelPackRecords.h"

#include "Engine/ModelFileFormat/ModelFileWrite.h"

#include <cstring>

namespace {

// Makes one record for each shape and has fill copy the shape at an index into the record at that
// index, so the records keep the order of shapes. With no shapes the loop does not run and the
// pointer from ModelFileNewArray is not touched.
template <class T, class TSource>
void ModelPackFillShapes(NPackFile::CRecordHeap* heap, NPackFile::TPackArray<T>* list,
                         const std::vector<const SModelPackCollisionShape*>& shapes, TSource fill) {
    // The count goes into the list here, so fill has only the record's own fields to set.
    T* records = ModelFileNewArray(heap, list, uint32_t(shapes.size()));
    for (size_t i = 0; i < shapes.size(); ++i)
        fill(*shapes[i], &records[i]);
}

// Positions, the triangle list and one surface byte a triangle.
void ModelPackCollMeshes(NPackFile::CRecordHeap* heap, ModelFileCollisionV10* root,
                         const std::vector<SModelPackCollisionMesh>& meshes) {
    ModelCollisionMeshV10* records = ModelFileNewArray(heap, &root->meshes, uint32_t(meshes.size()));
    for (size_t i = 0; i < meshes.size(); ++i) {
        const SModelPackCollisionMesh& mesh = meshes[i];
        // The copy runs only when there is an array to copy into. A vertex is three floats, 12
        // bytes, so 3 vertices copy 36 bytes.
        if (void* vertices = ModelFileNewArray(heap, &records[i].vertices, uint32_t(mesh.vertices.size())))
            std::memcpy(vertices, mesh.vertices.data(), 12 * mesh.vertices.size());
        ModelFileCopyArray(heap, &records[i].indices, mesh.indices.data(), uint32_t(mesh.indices.size()));
        // The mesh has one surface value but the record wants one a triangle, so the value is
        // repeated: 36 indices give 12 bytes. The division needs whole triangles, which
        // ModelPackCheckCollisionMesh holds the description to.
        const std::vector<uint8_t> surfaces(mesh.indices.size() / 3, mesh.surface);
        ModelFileCopyArray(heap, &records[i].surfaces, surfaces.data(), uint32_t(surfaces.size()));
    }
}

// Sorts the shapes by kind first, since the record keeps boxes, spheres and capsules in lists of
// their own. Within a kind the description's order stays.
ModelFileCollisionV10* ModelPackCollRecords(NPackFile::CRecordHeap* heap, const SModelPackDesc& desc) {
    auto* root = ModelFileNew<ModelFileCollisionV10>(heap);
    // Indexed by kind, so the capsule's value must stay the highest of the three. The entries
    // point into desc.collisionShapes, which must not change while they are in use.
    std::vector<const SModelPackCollisionShape*> kinds[MODEL_PACK_COLLISION_CAPSULE + 1];
    for (const SModelPackCollisionShape& shape : desc.collisionShapes) {
        // A higher kind would index past the array, so such a shape is dropped without an error.
        if (shape.kind <= MODEL_PACK_COLLISION_CAPSULE)
            kinds[shape.kind].push_back(&shape);
    }
    ModelPackFillShapes(heap, &root->boxes, kinds[MODEL_PACK_COLLISION_BOX],
                        [](const SModelPackCollisionShape& shape, ModelCollisionBoxV10* box) {
                            // What a and b hold depends on the kind: for a box, a is the
                            // dimensions and b the position. The shape gives no rotation here, so
                            // the record gets the identity quaternion, with w last.
                            const float identity[4] = {0, 0, 0, 1};
                            std::memcpy(box->dimensions, shape.a, sizeof(shape.a));
                            std::memcpy(box->position, shape.b, sizeof(shape.b));
                            std::memcpy(box->rotation, identity, sizeof(identity));
                        });
    ModelPackFillShapes(heap, &root->spheres, kinds[MODEL_PACK_COLLISION_SPHERE],
                        [](const SModelPackCollisionShape& shape, ModelCollisionSphereV10* sphere) {
                            // For a sphere, a is the position, and b is not read.
                            std::memcpy(&sphere->radius, &shape.radius, 4);
                            std::memcpy(sphere->position, shape.a, sizeof(shape.a));
                        });
    ModelPackFillShapes(heap, &root->capsules, kinds[MODEL_PACK_COLLISION_CAPSULE],
                        [](const SModelPackCollisionShape& shape, ModelCollisionCapsuleV10* capsule) {
                            // For a capsule, a and b are the two end points.
                            std::memcpy(capsule->p0, shape.a, sizeof(shape.a));
                            std::memcpy(capsule->p1, shape.b, sizeof(shape.b));
                            std::memcpy(&capsule->radius, &shape.radius, 4);
                        });
    ModelPackCollMeshes(heap, root, desc.collisionMeshes);
    return root;
}

// Makes one record a motion, with times, positions and orientations as parallel arrays.
// Orientations are optional for the motion as a whole.
ModelFileRootMotion* ModelPackRootRecords(NPackFile::CRecordHeap* heap, const SModelPackDesc& desc) {
    auto* root = ModelFileNew<ModelFileRootMotion>(heap);
    ModelRootMotion* motions = ModelFileNewArray(heap, &root->rootMotions, uint32_t(desc.rootMotions.size()));
    for (size_t i = 0; i < desc.rootMotions.size(); ++i) {
        const SModelPackRootMotion& motion = desc.rootMotions[i];
        const Token64 sequence = ModelPackToken(motion.sequence);
        std::memcpy(&motions[i].sequence, &sequence, sizeof(sequence));
        // The number of times sizes the positions as well, so motion.positions must hold as many
        // entries as motion.times.
        const auto count = uint32_t(motion.times.size());
        ModelFileCopyArray(heap, &motions[i].keys, motion.times.data(), count);
        if (void* positions = ModelFileNewArray(heap, &motions[i].posValues, count))
            std::memcpy(positions, motion.positions.data(), 12 * size_t(count));
        // Orientations go by their own count: a motion without them gets an empty array rather
        // than one identity a key. Each is four floats, 16 bytes.
        if (void* orientations = ModelFileNewArray(heap, &motions[i].quatValues, uint32_t(motion.orientations.size())))
            std::memcpy(orientations, motion.orientations.data(), 16 * motion.orientations.size());
    }
    return root;
}

void ModelPackNames(NPackFile::CRecordHeap* heap, NPackFile::TPackArray<NPackFile::TPackPtr<const char>>* list,
                    const std::vector<std::string>& names) {
    // The list holds pointers, and each text is set into the heap through its own slot.
    NPackFile::TPackPtr<const char>* texts = ModelFileNewArray(heap, list, uint32_t(names.size()));
    for (size_t i = 0; i < names.size(); ++i)
        ModelFileSetString(heap, &texts[i], names[i].c_str());
}

ModelFileTool* ModelPackToolRecords(NPackFile::CRecordHeap* heap, const SModelPackDesc& desc) {
    auto* root = ModelFileNew<ModelFileTool>(heap);
    ModelPackNames(heap, &root->materialNames, desc.toolMaterials);
    ModelPackNames(heap, &root->obstacleNames, desc.toolObstacles);
    ModelToolBlitTexture* blits = ModelFileNewArray(heap, &root->blitTextures, uint32_t(desc.toolBlits.size()));
    for (size_t i = 0; i < desc.toolBlits.size(); ++i) {
        const Token64 blitId = ModelPackBlitId(desc.toolBlits[i].blit);
        std::memcpy(&blits[i].blitId, &blitId, sizeof(blitId));
        // The file name is stored as 16-bit text. Each char becomes one unit with no decoding,
        // which fits ASCII paths.
        const std::u16string file(desc.toolBlits[i].file.begin(), desc.toolBlits[i].file.end());
        ModelFileSetString(heap, &blits[i].filename, file.c_str());
    }
    return root;
}

ModelFileGame* ModelPackGameRecords(NPackFile::CRecordHeap* heap, const SModelPackDesc& desc) {
    auto* root = ModelFileNew<ModelFileGame>(heap);
    ModelFileCopyArray(heap, &root->gameData, desc.gameData.data(), uint32_t(desc.gameData.size()));
    return root;
}

}  // namespace

// The chain runs in the order COLL with its map-format twin, TOOL, ROOT, GAME, and stops at the
// first write that fails. A kind of data that is absent counts as success. Records are built as an
// argument of the write, so nothing goes into the heap for a skipped chunk.
bool ModelPackWriteSideChunks(IPackFile* file, NPackFile::CRecordHeap* heap, const SModelPackDesc& desc) {
    // One of the three lists is enough for the chunk; the others are then written empty.
    const bool hasTool = !desc.toolMaterials.empty() || !desc.toolObstacles.empty() || !desc.toolBlits.empty();
    auto write = [&](uint32_t fourcc, const void* root) { return ModelPackWriteChunk(file, heap, desc, fourcc, root); };
    // Counts shapes of every kind, so a description whose only shapes have an unknown kind still
    // gets a COLL chunk, with empty lists.
    const bool hasCollision = !desc.collisionShapes.empty() || !desc.collisionMeshes.empty();
    return (!hasCollision ||
            (write(MODEL_FILE_CHUNK_COLL, ModelPackCollRecords(heap, desc)) && ModelPackWriteMapCollide(file, desc))) &&
           (!hasTool || write(MODEL_FILE_CHUNK_TOOL, ModelPackToolRecords(heap, desc))) &&
           (desc.rootMotions.empty() || write(MODEL_FILE_CHUNK_ROOT, ModelPackRootRecords(heap, desc))) &&
           (desc.gameData.empty() || write(MODEL_FILE_CHUNK_GAME, ModelPackGameRecords(heap, desc)));
}
