/*
 * Turns plain descriptions of collision data into pack records and writes them as chunks. Records
 * are built in a CRecordHeap: each block of records is reserved first, its fields are then filled
 * where they lie, and the parent's array field is pointed at the block. CollideBuildChunk does
 * this for a whole collision chunk in a heap its caller owns, while CollideWriteChunk and
 * CollideWriteManifest use a local heap. The finished root goes to WriteChunk with its type table
 * while that heap is still alive.
 */
#include "Engine/Map/Collide/CollideWrite.h"

#include "Services/Packfile/PackRecordHeap.h"

#include <cstring>

namespace {

// A copy of a vector's elements in the heap (null for none).
template <class T>
T* CollideWriteDup(NPackFile::CRecordHeap* heap, const std::vector<T>& values) {
    // An empty vector takes no heap room, and its field is then set to null with count 0.
    if (values.empty())
        return nullptr;
    return static_cast<T*>(heap->Dup(values.data(), unsigned(values.size() * sizeof(T))));
}

template <class T>
void CollideWriteArray(NPackFile::CRecordHeap* heap, NPackFile::TPackArray<T>* field, const std::vector<T>& values) {
    field->Set(CollideWriteDup(heap, values), uint32_t(values.size()));
}

// One contiguous block for all records of an array. It is reserved at its final place before any
// field is set, since the pointers inside the records are relative to where they lie.
template <class T>
T* CollideWriteRecords(NPackFile::CRecordHeap* heap, size_t count) {
    return count ? static_cast<T*>(heap->Alloc(unsigned(count * sizeof(T)))) : nullptr;
}

void CollideWriteMeshes(NPackFile::CRecordHeap* heap, PackMapCollideV14* root, const CollideChunkDesc& desc) {
    auto* meshes = CollideWriteRecords<PackMapCollideCollisionV14>(heap, desc.meshes.size());
    // Built once for the loop; each mesh that uses it still gets its own copy in the heap.
    const std::vector<uint8_t> emptyMopp = CollideEmptyMoppData();
    for (size_t i = 0; i < desc.meshes.size(); ++i) {
        const CollideMeshDesc& mesh = desc.meshes[i];
        // Whatever the lines below do not set is stored as zero.
        std::memset(&meshes[i], 0, sizeof(meshes[i]));
        CollideWriteArray(heap, &meshes[i].indices, mesh.indices);
        CollideWriteArray(heap, &meshes[i].vertices, mesh.vertices);
        CollideWriteArray(heap, &meshes[i].surfaces, mesh.surfaces);
        CollideWriteArray(heap, &meshes[i].moppCodeData, mesh.moppCodeData.empty() ? emptyMopp : mesh.moppCodeData);
    }
    root->collisions.Set(meshes, uint32_t(desc.meshes.size()));
    auto* blockers = CollideWriteRecords<PackMapCollideBlockerV14>(heap, desc.blockers.size());
    for (size_t i = 0; i < desc.blockers.size(); ++i)
        CollideWriteArray(heap, &blockers[i].vertices, desc.blockers[i]);
    root->blockers.Set(blockers, uint32_t(desc.blockers.size()));
}

void CollideWriteGeometries(NPackFile::CRecordHeap* heap, PackMapCollideV14* root, const CollideChunkDesc& desc) {
    auto* animations = CollideWriteRecords<PackMapCollideAnimationV14>(heap, desc.animations.size());
    for (size_t i = 0; i < desc.animations.size(); ++i) {
        std::memcpy(animations[i].sequence, desc.animations[i].sequence, sizeof(animations[i].sequence));
        CollideWriteArray(heap, &animations[i].collisionIndices, desc.animations[i].collisions);
        CollideWriteArray(heap, &animations[i].blockerIndices, desc.animations[i].blockers);
    }
    root->animations.Set(animations, uint32_t(desc.animations.size()));
    auto* geometries = CollideWriteRecords<PackMapCollideGeometryV14>(heap, desc.geometries.size());
    for (size_t i = 0; i < desc.geometries.size(); ++i) {
        geometries[i].quantizedExtents = desc.geometries[i].quantizedExtents;
        CollideWriteArray(heap, &geometries[i].animations, desc.geometries[i].animations);
        // CollideBuildChunk leaves the navMeshes array empty, so there is no entry a geometry
        // could refer to; all get this same index.
        geometries[i].navMeshIndex = 0xFFFF;
    }
    root->geometries.Set(geometries, uint32_t(desc.geometries.size()));
}

// Pointer fields are relative to their own place: set where they lie.
void CollideWriteText(NPackFile::CRecordHeap* heap, NPackFile::TPackPtr<char16_t>* field, const std::u16string& text) {
    // Empty text is stored as a null pointer, not as a pointer to an empty string.
    field->Set(text.empty() ? nullptr : heap->StrDup(text.c_str()));
}

}  // namespace

std::vector<uint8_t> CollideEmptyMoppData() {
    // Everything is zero except bytes 12 to 15, which take the float 1.0. It goes in by memcpy
    // because a byte buffer promises no alignment for a float.
    std::vector<uint8_t> data(COLLIDE_MOPP_HEADER_BYTES + 1, 0);
    const float scale = 1.0f;
    std::memcpy(data.data() + 12, &scale, sizeof(scale));
    return data;
}

void CollideMeshAddBox(CollideMeshDesc* mesh, const float minimum[3], const float maximum[3]) {
    // New indices start after the vertices already present, so boxes can be appended one after
    // another. Indices have 16 bits, so base + 7 must not exceed 65535. The mesh's surfaces are
    // left as they are.
    const uint16_t base = uint16_t(mesh->vertices.size());
    // Bit 0 of the corner number selects x, bit 1 y and bit 2 z: corner 5 (binary 101) is maximum
    // x, minimum y, maximum z.
    for (unsigned corner = 0; corner < 8; ++corner) {
        mesh->vertices.push_back({{corner & 1 ? maximum[0] : minimum[0], corner & 2 ? maximum[1] : minimum[1],
                                   corner & 4 ? maximum[2] : minimum[2]}});
    }
    // Each face as two triangles over its corners, wound outwards.
    static const uint16_t s_faces[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4},
                                           {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
    for (const auto& face : s_faces) {
        // A face a, b, c, d becomes the triangles a b c and a c d. With base 8 the first face, the
        // one at minimum z, gives 8 10 11 and 8 11 9.
        for (uint16_t k : {face[0], face[1], face[2], face[0], face[2], face[3]})
            mesh->indices.push_back(uint16_t(base + k));
    }
}

// The root and all its arrays lie in the caller's heap, so the result is usable only as long as
// that heap exists.
PackMapCollideV14* CollideBuildChunk(const CollideChunkDesc& desc, NPackFile::CRecordHeap* heap) {
    auto* root = static_cast<PackMapCollideV14*>(heap->Alloc(sizeof(PackMapCollideV14)));
    if (!root)
        return nullptr;
    std::memset(root, 0, sizeof(*root));
    std::memcpy(root->boundsMin, desc.boundsMin, sizeof(root->boundsMin));
    std::memcpy(root->boundsMax, desc.boundsMax, sizeof(root->boundsMax));
    CollideWriteMeshes(heap, root, desc);
    root->navMeshes.Set(nullptr, 0);
    CollideWriteGeometries(heap, root, desc);
    CollideWriteArray(heap, &root->obsModels, desc.obstacles);
    CollideWriteArray(heap, &root->propModels, desc.props);
    CollideWriteArray(heap, &root->zoneModels, desc.zones);
    return root;
}

bool CollideWriteChunk(IPackFile* file, const CollideChunkDesc& desc) {
    NPackFile::CRecordHeap heap(64u << 20);
    PackMapCollideV14* root = CollideBuildChunk(desc, &heap);
    // Without a root nothing is written and the answer is false.
    return root && file->WriteChunk(COLLIDE_FOURCC, COLLIDE_VERSION, g_packMapCollideV14Def, root);
}

bool CollideWriteManifest(IPackFile* file, const std::vector<CollideManifestEntryDesc>& entries) {
    NPackFile::CRecordHeap heap(16u << 20);
    auto* root = static_cast<CollideModelManifest*>(heap.Alloc(sizeof(CollideModelManifest)));
    auto* files = CollideWriteRecords<CollideModelManifestFile>(&heap, entries.size());
    for (size_t i = 0; i < entries.size(); ++i) {
        CollideWriteText(&heap, &files[i].modelFileStr, entries[i].modelFileStr);
        CollideWriteText(&heap, &files[i].modelFile, entries[i].modelFile);
        CollideWriteText(&heap, &files[i].collisionFile, entries[i].collisionFile);
        CollideWriteArray(&heap, &files[i].scales, entries[i].scales);
    }
    root->files.Set(files, uint32_t(entries.size()));
    return file->WriteChunk(COLLIDE_MANIFEST_FOURCC, COLLIDE_MANIFEST_VERSION, g_collideModelManifestV1Def, root);
}
