/*
 * Turns descriptions of rivers into the packed records of the river chunk and hands them to the
 * pack file's writer. RiverWriteChunk takes records, texts and arrays from one local heap, giving
 * out broadphase ids and collecting the reaches' boxes on the way. The table size is known once
 * the rivers have been walked, so the broadphase is built and serialized after that. The root is
 * written last, while the heap its pointers lead into still exists.
 */
#include "Engine/Map/River/RiverWrite.h"

#include "Engine/Map/River/RiverFormat.h"
#include "Services/Broadphase/Broadphase.h"
#include "Services/Packfile/PackRecordHeap.h"

#include <algorithm>
#include <cstring>

namespace {

using NPackFile::CRecordHeap;

// One heap of 64 MiB serves a whole chunk: records, texts and the serialized broadphase all draw
// on it.
constexpr unsigned RIVER_WRITE_HEAP_BYTES = 64u << 20;

// Gives a zeroed array, or null when the heap has no room. A count of 0 still takes one element,
// so null means failure and not an empty list.
template <class T>
T* RiWriteNew(CRecordHeap* heap, size_t count) {
    void* memory = heap->Alloc(unsigned(std::max<size_t>(count, 1) * sizeof(T)));
    if (memory)
        std::memset(memory, 0, std::max<size_t>(count, 1) * sizeof(T));
    return static_cast<T*>(memory);
}

const char16_t* RiWriteText(CRecordHeap* heap, const std::u16string& text) {
    return heap->StrDup(text.c_str());
}

void RiWriteMaterial(const RiverWriteMaterial& desc, CRecordHeap* heap, PackMapRiverMaterialV4* record) {
    record->materialFile.Set(RiWriteText(heap, desc.materialFile));
    auto* files = RiWriteNew<NPackFile::TPackPtr<char16_t>>(heap, desc.textureFiles.size());
    for (size_t i = 0; i < desc.textureFiles.size(); ++i)
        files[i].Set(RiWriteText(heap, desc.textureFiles[i]));
    record->textureFiles.Set(files, uint32_t(desc.textureFiles.size()));
    auto* tokens = RiWriteNew<uint32_t>(heap, desc.constantTokens.size());
    std::copy(desc.constantTokens.begin(), desc.constantTokens.end(), tokens);
    record->constantTokens.Set(tokens, uint32_t(desc.constantTokens.size()));
    auto* values = RiWriteNew<float[4]>(heap, desc.constantValues.size());
    for (size_t i = 0; i < desc.constantValues.size(); ++i)
        std::memcpy(values[i], &desc.constantValues[i], sizeof(values[i]));
    record->constantValues.Set(values, uint32_t(desc.constantValues.size()));
    auto* maps = RiWriteNew<PackMapRiverTextureMapV4>(heap, desc.textureMaps.size());
    for (size_t i = 0; i < desc.textureMaps.size(); ++i) {
        const NRiver::RiTextureMap& map = desc.textureMaps[i];
        // Filled by position, so the order must follow the fields of PackMapRiverTextureMapV4; the
        // fifth is written as 0 whatever the description holds.
        maps[i] = {map.scale, map.speedX, map.speedY, map.tiling, 0, map.uvIndex};
    }
    record->textureMaps.Set(maps, uint32_t(desc.textureMaps.size()));
}

}  // namespace

// A reach's shape depends on its neighbours: the curve length of the reach before it (0 for the
// first) and the width of the one after it (its own for the last). With widths 100 and 200, reach
// 0 is given 200 as the next width and reach 1 its own 200. index must be below the number of
// reaches.
RiReachGeometry RiverWriteReachGeometry(const RiverWriteRiver& river, uint32_t index) {
    const RiverWriteReach& reach = river.reaches[index];
    const bool next = index + 1 < river.reaches.size();
    return RiReachGeometryCompute(RiReachShapeAt(river.points.data(), uint32_t(river.points.size()), index,
                                                 reach.width, reach.curveLength,
                                                 index ? river.reaches[index - 1].curveLength : 0.0f,
                                                 next ? river.reaches[index + 1].width : reach.width));
}

namespace {

// The box the reach's build will have, for the broadphase.
BroadphaseRect RiWriteReachRect(const RiverWriteRiver& river, uint32_t index) {
    // Queries are over x and y, so the box's z extent is dropped.
    const Aabb box = RiverWriteReachGeometry(river, index).box;
    return {box.min.x, box.min.y, box.max.x, box.max.y};
}

}  // namespace

bool RiverWriteChunk(IPackFile* file, const std::vector<RiverWriteRiver>& rivers, uint32_t nextBroadId) {
    CRecordHeap heap(RIVER_WRITE_HEAP_BYTES);
    auto* root = RiWriteNew<PackMapRiversV4>(&heap, 1);
    auto* riverRecords = RiWriteNew<PackMapRiverV4>(&heap, rivers.size());
    if (!root || !riverRecords)
        return false;
    struct RiWriteBox {
        uint32_t id;
        BroadphaseRect rect;
    };
    std::vector<RiWriteBox> boxes;
    // Broadphase ids start at 1: 0 ends a query's list.
    uint32_t nextId = 1;
    for (size_t r = 0; r < rivers.size(); ++r) {
        const RiverWriteRiver& river = rivers[r];
        PackMapRiverV4& record = riverRecords[r];
        record.guid = river.guid;
        record.name.Set(RiWriteText(&heap, river.name));
        record.xTiling = river.xTiling;
        auto* points = RiWriteNew<float[3]>(&heap, river.points.size());
        for (size_t i = 0; i < river.points.size(); ++i)
            std::memcpy(points[i], &river.points[i], sizeof(points[i]));
        record.points.Set(points, uint32_t(river.points.size()));
        const uint32_t reachCount = uint32_t(river.reaches.size());
        auto* reaches = RiWriteNew<PackMapRiverReachV4>(&heap, reachCount);
        for (uint32_t i = 0; i < reachCount; ++i) {
            const RiverWriteReach& reach = river.reaches[i];
            PackMapRiverReachV4& stored = reaches[i];
            stored.width = reach.width;
            stored.curveLength = reach.curveLength;
            stored.curvePercent = reach.curvePercent;
            stored.fvf = reach.fvf;
            stored.flags = reach.flags;
            // Only a reach without an id of its own advances the counter: reaches asking for next,
            // 7 and next get 1, 7 and 2.
            stored.broadId = reach.broadId == RIVER_WRITE_NEXT_ID ? nextId++ : reach.broadId;
            auto* materials = RiWriteNew<PackMapRiverMaterialV4>(&heap, reach.materials.size());
            for (size_t m = 0; m < reach.materials.size(); ++m)
                RiWriteMaterial(reach.materials[m], &heap, &materials[m]);
            stored.materials.Set(materials, uint32_t(reach.materials.size()));
            // The box needs points i and i + 1. A reach beyond the last pair is still stored, and
            // may use up an id, but gets no box.
            if (i + 1 < river.points.size())
                boxes.push_back({stored.broadId, RiWriteReachRect(river, i)});
        }
        record.reaches.Set(reaches, reachCount);
    }
    // Only ids inside the table go into the broadphase.
    const uint32_t tableSize = nextBroadId ? nextBroadId : nextId;
    IBroadphase* broadphase = BroadphaseCreateStatic();
    IBroadphaseBatch* batch = broadphase->CreateBatch();
    for (const RiWriteBox& box : boxes) {
        // With ids 1, 7 and 2 and a nextBroadId of 0 the table size is 3, so the box of id 7 is
        // left out while its reach keeps the id.
        if (box.id < tableSize && box.id < BROADPHASE_ID_LIMIT_16)
            batch->AddBox(box.id, box.rect);
    }
    // The commit comes before Save so that the saved bytes include the batch's boxes.
    batch->Commit();
    TFArray<uint8_t> blob;
    broadphase->Save(blob);
    broadphase->Destroy();
    auto* bytes = RiWriteNew<uint8_t>(&heap, blob.Count());
    if (!bytes)
        return false;
    std::memcpy(bytes, blob.Ptr(), blob.Count());
    root->nextBroadId = tableSize;
    root->rivers.Set(riverRecords, uint32_t(rivers.size()));
    root->broadPhase.broadphaseData.Set(bytes, blob.Count());
    return file->WriteChunk(MAP_RIVER_FOURCC, MAP_RIVER_VERSION, g_packMapRiversV4Def, root) != 0;
}
