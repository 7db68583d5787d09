// The records of a file that failed to load: a 30-unit cube on a one-bone
// skeleton named "Load Failure", every record in one block so that each
// self-relative offset reaches its target.

#include "Core/Platform/Common/Mem.h"
#include "Engine/Model/ModelFileInt.h"
#include "Kits/Anim/Anim.h"

#include <cstring>

namespace NModel {

namespace {

enum : uint32_t {
    PLACEHOLDER_FVF = 0x101,  // position and one two-float texture coordinate
    // The faces share the eight corners, and the index count is 6 faces of 2 triangles with 3
    // indices each, 36 in all.
    PLACEHOLDER_VERTICES = 8,
    PLACEHOLDER_INDICES = 36,
};

constexpr float PLACEHOLDER_HALF_SIZE = 15.0f;

// Corners in the order (x, y, z) = (-,-,-), (+,-,-), (-,+,-), (+,+,-), then
// the same at +z; u = 1 where x = +15, v = 1 where z = +15.
constexpr uint16_t PLACEHOLDER_CUBE_INDICES[PLACEHOLDER_INDICES] = {
    0, 5, 4, 0, 1, 5, 1, 7, 5, 1, 3, 7, 3, 6, 7, 3, 2, 6,
    2, 4, 6, 2, 0, 4, 4, 7, 6, 4, 5, 7, 2, 1, 0, 2, 3, 1,
};

// The array includes the terminator, 13 bytes in all, so its sizeof both sizes modelName and
// copies a complete string.
constexpr char PLACEHOLDER_MODEL_NAME[] = "Load Failure";

#pragma pack(push, 1)
// The fill functions link these members to one another, so the block has to stay whole and in
// place while its records are in use.
struct PlaceholderBlock {
    ModelFileData data;
    ModelFileAnimation animation;
    ModelFileTool tool;
    ModelFileSkeleton skeleton;
    ModelSkeletonData skeletonData;
    ModelGrannyModel model;
    ModelGrannySkeleton kitSkeleton;
    ModelBoneData bone;
    ModelFileGeometry geometry;
    // The one-element pointer array that geometry.meshes refers to.
    NPackFile::TPackPtr<ModelMeshData> meshPointer;
    ModelMeshData mesh;
    ModelMeshGeometry meshGeometry;
    // Five floats a vertex, three of position and two of texture coordinate, must match
    // PLACEHOLDER_FVF.
    float vertices[PLACEHOLDER_VERTICES][5];
    uint16_t indices[PLACEHOLDER_INDICES];
    char modelName[sizeof(PLACEHOLDER_MODEL_NAME)];
    char emptyName[1];
};
#pragma pack(pop)

void FillCube(PlaceholderBlock* block) {
    for (uint32_t corner = 0; corner < PLACEHOLDER_VERTICES; ++corner) {
        float* vertex = block->vertices[corner];
        // The bits of the corner number choose the signs, bit 0 for x, bit 1 for y and bit 2 for
        // z. Corner 5 has bits 0 and 2 set, so it lies at (15, -15, 15) with u = 1 and v = 1.
        const bool plusX = corner & 1, plusY = corner & 2, plusZ = corner & 4;
        vertex[0] = plusX ? PLACEHOLDER_HALF_SIZE : -PLACEHOLDER_HALF_SIZE;
        vertex[1] = plusY ? PLACEHOLDER_HALF_SIZE : -PLACEHOLDER_HALF_SIZE;
        vertex[2] = plusZ ? PLACEHOLDER_HALF_SIZE : -PLACEHOLDER_HALF_SIZE;
        vertex[3] = plusX ? 1.0f : 0.0f;
        vertex[4] = plusZ ? 1.0f : 0.0f;
    }
    std::memcpy(block->indices, PLACEHOLDER_CUBE_INDICES, sizeof(block->indices));
    ModelMeshGeometry& geometry = block->meshGeometry;
    geometry.verts.vertexCount = PLACEHOLDER_VERTICES;
    geometry.verts.mesh.fvf = PLACEHOLDER_FVF;
    // Vertices are a byte array, so their count is the size in bytes, 8 * 5 * 4 = 160, while
    // indices are counted in elements.
    geometry.verts.mesh.vertices.Set(reinterpret_cast<const uint8_t*>(block->vertices), sizeof(block->vertices));
    geometry.indices.indices.Set(block->indices, PLACEHOLDER_INDICES);
    block->mesh.geometry.Set(&geometry);
    block->meshPointer.Set(&block->mesh);
    block->geometry.meshes.Set(&block->meshPointer, 1);
}

void FillSkeleton(PlaceholderBlock* block) {
    std::memcpy(block->modelName, PLACEHOLDER_MODEL_NAME, sizeof(block->modelName));
    ModelBoneData& bone = block->bone;
    bone.Name.Set(block->emptyName);
    // A parent of -1 marks the root bone.
    bone.ParentIndex = -1;
    Granny::MakeIdentity(&bone.LocalTransform);
    // Writing the diagonal is enough for an identity matrix, because the block was zeroed before.
    for (int i = 0; i < 4; ++i)
        bone.InverseWorld4x4[i][i] = 1.0f;
    ModelGrannySkeleton& kitSkeleton = block->kitSkeleton;
    kitSkeleton.Name.Set(block->emptyName);
    kitSkeleton.Bones.Set(&bone, 1);
    kitSkeleton.LODType = 1;
    ModelGrannyModel& model = block->model;
    model.Name.Set(block->modelName);
    model.Skeleton.Set(&kitSkeleton);
    Granny::MakeIdentity(&model.InitialPlacement);
    block->skeletonData.grannyModel.Set(&model);
    block->skeleton.skeletonData.Set(&block->skeletonData);
}

}  // namespace

bool ModelFileBuildPlaceholder(CTempHeap* heap, ModelFilePlaceholder* out) {
    // The block is allocated in one piece, so it must stay below the size of a heap block.
    static_assert(sizeof(PlaceholderBlock) < MODEL_FILE_HEAP_BLOCK_BYTES);
    auto* block = static_cast<PlaceholderBlock*>(heap->AllocAligned(sizeof(PlaceholderBlock), 16));
    if (!block)
        return false;
    // Zeroing has to come before the fills, which write just the fields that differ from zero. The
    // rest of the matrix, the unused records and the terminator in emptyName rely on it.
    MemZero(block, sizeof(*block));
    FillCube(block);
    FillSkeleton(block);
    // The caller gets pointers into the block, which last no longer than the heap's memory. On a
    // failed allocation out is left untouched.
    out->data = &block->data;
    out->animation = &block->animation;
    out->tool = &block->tool;
    out->skeleton = &block->skeleton;
    out->geometry = &block->geometry;
    return true;
}

}  // namespace NModel
