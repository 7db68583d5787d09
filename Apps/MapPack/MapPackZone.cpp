// Chunk "zon2" of a map description's ground cover: the definitions with
// their layers, models and page tables, the zones with their codes (raw, or
// run-length coded by the zone module's own coder) and, when asked, the
// ground data of their placed codes,
// and the static broadphase of the zones' world rectangles under
// identifiers 1, 2, ... in zone order.
//
// Ground data: one entry a non-zero code, chunk by chunk of the zone's
// chunk rectangle (rows of chunks, then the vertex rows and columns inside
// each), as placement walks them: the generated terrain's height at the
// vertex (bilinear between its 96-unit vertices; 0 without a terrain) and
// the horizontal part of the unit normal of that bilinear surface (z down,
// so a slope rising toward +x has a negative x part).

#include "Apps/MapPack/MapPackInt.h"

#include "Core/Platform/Common/Mem.h"
#include "Engine/Map/Zones/ZnApi.h"
#include "Engine/Map/Zones/ZnCode.h"

#include <algorithm>
#include <cmath>

using NPackFile::CRecordHeap;

namespace {

// Half the terrain's spacing, so every second zone vertex along an axis can meet a terrain vertex.
constexpr float kMpkZoneVertex = 48.0f;  // a terrain vertex of the zones
// At 48 units a vertex, a chunk's side is 1536 units.
constexpr int32_t kMpkZoneChunkVertices = 32;  // a zone chunk's side
// The generated terrain's vertex spacing (MapPackTerrain.cpp).
constexpr float kMpkZoneTerrainTile = 96.0f;
// A count, not the highest index: 65536 entries still fit, as the last of them has index 65535.
constexpr size_t kMpkZoneIndexLimit = 0x10000;  // 16-bit indices

// An empty text becomes a null field instead of a stored empty string.
char16_t* MpkZoneText(CRecordHeap* heap, const std::string& text) {
    return text.empty() ? nullptr : MapPackWideDup(heap, text);
}

void MpkZoneModelRecord(const SMapPackZoneModel& model, CRecordHeap* heap, PackMapZoneModel* record) {
    record->filename.Set(MpkZoneText(heap, model.file));
    record->probability = model.probability;
    record->flags = model.flags;
    MemCopy(record->hslOffset, model.hslOffset, sizeof(record->hslOffset));
    MemCopy(record->zOffsets, model.zOffsets, sizeof(record->zOffsets));
}

void MpkZoneLayerRecord(const SMapPackZoneLayer& layer, CRecordHeap* heap, PackMapZoneLayerDef* record) {
    record->type = layer.type;
    record->height = layer.height;
    record->width = layer.width;
    record->radiusGround = layer.radiusGround;
    record->sortGroup = layer.sortGroup;
    record->tiling = layer.tiling;
    MemCopy(record->scaleRange, layer.scaleRange, sizeof(record->scaleRange));
    record->probability = layer.probability;
    MemCopy(record->fadeRange, layer.fadeRange, sizeof(record->fadeRange));
    MemCopy(record->rotRange, layer.rotRange, sizeof(record->rotRange));
    MemCopy(record->hslRanges, layer.hslRanges, sizeof(record->hslRanges));
    record->instanceScaleJitter = layer.instanceScaleJitter;
    record->noise = layer.noise;
    record->layerFlags = layer.layerFlags;
    record->materialname.Set(MpkZoneText(heap, layer.material));
    auto* models = MpkNew<PackMapZoneModel>(heap, layer.models.size());
    for (size_t i = 0; i < layer.models.size(); ++i)
        MpkZoneModelRecord(layer.models[i], heap, &models[i]);
    record->modelArray.Set(models, uint32_t(layer.models.size()));
    // The flag tells a layer without a sub-model from one whose sub-model has default values.
    if (layer.hasSubModel) {
        auto* sub = MpkNew<PackMapZoneModel>(heap, 1);
        MpkZoneModelRecord(layer.subModel, heap, sub);
        record->subModel.Set(sub);
    }
}

// Makes a table even when the definition has no pages: the caller goes by the pageTable flag, so
// an empty table and no table are different results. Each page has its own array of codes in the
// heap.
PackMapZonePageTable* MpkZonePageTable(const SMapPackZoneDef& def, CRecordHeap* heap) {
    auto* table = MpkNew<PackMapZonePageTable>(heap, 1);
    auto* pages = MpkNew<PackMapZonePage>(heap, def.pages.size());
    for (size_t i = 0; i < def.pages.size(); ++i) {
        const SMapPackZonePage& page = def.pages[i];
        auto* codes = MpkNew<uint8_t>(heap, page.codes.size());
        MemCopy(codes, page.codes.data(), page.codes.size());
        pages[i].flags.Set(codes, uint32_t(page.codes.size()));
        MemCopy(pages[i].chunkCoord, page.chunk, sizeof(pages[i].chunkCoord));
        pages[i].seed = page.seed;
    }
    table->pageArray.Set(pages, uint32_t(def.pages.size()));
    return table;
}

void MpkZoneDefRecord(const SMapPackZoneDef& def, CRecordHeap* heap, PackMapZoneDef* record) {
    record->defFilename.Set(MpkZoneText(heap, def.sourceFile));
    record->token = def.token;
    auto* layers = MpkNew<PackMapZoneLayerDef>(heap, def.layers.size());
    for (size_t i = 0; i < def.layers.size(); ++i)
        MpkZoneLayerRecord(def.layers[i], heap, &layers[i]);
    record->layerDefArray.Set(layers, uint32_t(def.layers.size()));
    if (def.pageTable)
        record->pageTable.Set(MpkZonePageTable(def, heap));
}

// The generated terrain's height (z down) at a world point, bilinear
// between its vertices, with its slope along x and y.
struct SMpkZoneGround {
    // The defaults describe level ground at height 0, which is what a map without a terrain gets.
    float z = 0.0f;
    // Change of z for one unit of world x and y. As z points down, ground that climbs has a
    // negative slope.
    float slope[2] = {};
};

// Columns count from rect[0] and rows from rect[3] downward. With rect[0] = 0 and rect[3] = 960,
// the point (144, 816) gives tx = 1.5 and ty = 1.5, so vertices 1 and 2 of both axes are blended
// half and half.
SMpkZoneGround MpkZoneGroundAt(const SMapPackDesc& desc, float x, float y) {
    SMpkZoneGround ground;
    if (!desc.terrain.present)
        return ground;
    const float tx = (x - desc.rect[0]) / kMpkZoneTerrainTile;
    const float ty = (desc.rect[3] - y) / kMpkZoneTerrainTile;
    // Floor keeps the fraction within 0 to 1 for points before the first vertex too: -0.5 gives
    // vertex -1 and fraction 0.5, where truncation would give vertex 0 and fraction -0.5.
    const int32_t vx = int32_t(std::floor(tx));
    const int32_t vy = int32_t(std::floor(ty));
    const float fx = tx - float(vx);
    const float fy = ty - float(vy);
    const float h00 = MapPackTerrainHeight(desc, vx, vy);
    const float h10 = MapPackTerrainHeight(desc, vx + 1, vy);
    const float h01 = MapPackTerrainHeight(desc, vx, vy + 1);
    const float h11 = MapPackTerrainHeight(desc, vx + 1, vy + 1);
    const float top = h00 + (h10 - h00) * fx;
    const float bottom = h01 + (h11 - h01) * fx;
    ground.z = top + (bottom - top) * fy;
    // The derivative of the bilinear patch: the height differences of its two opposite edges,
    // blended by the position between them, over the spacing. If both edges differ by 96, the
    // slope is 1.
    ground.slope[0] = ((h10 - h00) * (1.0f - fy) + (h11 - h01) * fy) / kMpkZoneTerrainTile;
    // Terrain rows run from the north: a row further on is further south.
    ground.slope[1] = -((h01 - h00) * (1.0f - fx) + (h11 - h10) * fx) / kMpkZoneTerrainTile;
    return ground;
}

// The normal of the surface is (slope x, slope y, -1) over its length, and only its first two
// parts are stored. A slope of 0.75 along x alone has length 1.25 and gives 0.6 and 0.
PackMapZoneCollideData MpkZoneGroundEntry(const SMapPackDesc& desc, float x, float y) {
    const SMpkZoneGround ground = MpkZoneGroundAt(desc, x, y);
    const float length =
        std::sqrt(ground.slope[0] * ground.slope[0] + ground.slope[1] * ground.slope[1] + 1.0f);
    return {ground.slope[0] / length, ground.slope[1] / length, ground.z};
}

// Rounds toward minus infinity, unlike plain division, so vertices left of or below zero land in
// the right chunk: 31 gives 0, -1 gives -1, -32 gives -1 and -33 gives -2.
int32_t MpkZoneFloorDiv(int32_t value) {
    return value >= 0 ? value / kMpkZoneChunkVertices : -((-value + kMpkZoneChunkVertices - 1) / kMpkZoneChunkVertices);
}

// The ground entries of the zone's placed codes and each chunk's first
// entry; false when they pass 16-bit indices.
bool MpkZoneGroundData(const SMapPackDesc& desc, const SMapPackZone& zone,
                       std::vector<PackMapZoneCollideData>* entries, std::vector<uint16_t>* starts) {
    const int32_t* r = zone.vertRect;
    const int32_t width = r[2] - r[0];
    const int32_t cx0 = MpkZoneFloorDiv(r[0]), cy0 = MpkZoneFloorDiv(r[1]);
    // The far edge is exclusive and rounded up: an edge at 32 ends after chunk 0, one at 33 brings
    // in chunk 1 as well.
    const int32_t cx1 = MpkZoneFloorDiv(r[2] + kMpkZoneChunkVertices - 1);
    const int32_t cy1 = MpkZoneFloorDiv(r[3] + kMpkZoneChunkVertices - 1);
    for (int32_t cy = cy0; cy < cy1; ++cy) {
        for (int32_t cx = cx0; cx < cx1; ++cx) {
            // Tested before the cast below, since a start of 65536 would wrap to 0. It looks only
            // at where a chunk begins; MpkZoneRecord tests the total, which the last chunk can
            // still push past the limit.
            if (entries->size() >= kMpkZoneIndexLimit)
                return false;
            // A chunk with no placed codes gets a start as well, equal to the next one's, so that
            // starts can be indexed by a chunk's place in the rectangle.
            starts->push_back(uint16_t(entries->size()));
            // Chunks on the border are clipped to the zone, because the codes cover only its own
            // rectangle.
            const int32_t x0 = std::max(r[0], cx * kMpkZoneChunkVertices);
            const int32_t x1 = std::min(r[2], (cx + 1) * kMpkZoneChunkVertices);
            const int32_t y0 = std::max(r[1], cy * kMpkZoneChunkVertices);
            const int32_t y1 = std::min(r[3], (cy + 1) * kMpkZoneChunkVertices);
            for (int32_t y = y0; y < y1; ++y) {
                for (int32_t x = x0; x < x1; ++x) {
                    // Codes lie row by row from the zone's corner, not the map's: with a corner at
                    // (10, 20) and width 8, vertex (12, 21) is code 1 * 8 + 2 = 10.
                    if (zone.codes[size_t(y - r[1]) * size_t(width) + size_t(x - r[0])])
                        entries->push_back(MpkZoneGroundEntry(desc, desc.rect[0] + kMpkZoneVertex * float(x),
                                                              desc.rect[1] + kMpkZoneVertex * float(y)));
                }
            }
        }
    }
    return true;
}

// Copies the elements as raw bytes, so T must be a plain record in its stored layout. An empty
// vector gives an array with a count of zero.
template <class T>
void MpkZoneArray(const std::vector<T>& values, CRecordHeap* heap, NPackFile::TPackArray<T>* array) {
    auto* stored = MpkNew<T>(heap, values.size());
    MemCopy(stored, values.data(), values.size() * sizeof(T));
    array->Set(stored, uint32_t(values.size()));
}

// Raw codes go in as they are, without encoding rows. Run-length codes need both arrays, the pairs
// and one entry for each row the coder returns; if the coder refuses them, the zone fails.
bool MpkZoneCodes(const SMapPackZone& zone, CRecordHeap* heap, PackMapZone* record) {
    if (!zone.runLength) {
        MpkZoneArray(zone.codes, heap, &record->flags);
        return true;
    }
    TFArray<uint8_t> pairs;
    TFArray<MapZone::ZnCodeRow> rows;
    const uint32_t width = uint32_t(zone.vertRect[2] - zone.vertRect[0]);
    // The division is exact and never by zero, because MpkZoneRecord has already checked that the
    // width is positive and the codes number width times height.
    if (!MapZone::ZnCodeEncode(zone.codes.data(), width, uint32_t(zone.codes.size() / width), &pairs, &rows))
        return false;
    MpkZoneArray(std::vector<uint8_t>(pairs.begin(), pairs.end()), heap, &record->flags);
    std::vector<PackMapZoneEncodingData> encoding;
    for (const MapZone::ZnCodeRow& row : rows)
        encoding.push_back({row.index, row.offset});
    MpkZoneArray(encoding, heap, &record->encodeData);
    return true;
}

// Checks the rectangle before anything is stored, because the code that follows indexes the codes
// by it. A false result makes MapPackBuildZones give up the whole chunk.
bool MpkZoneRecord(const SMapPackDesc& desc, const SMapPackZone& zone, uint16_t broadId, CRecordHeap* heap,
                   PackMapZone* record) {
    // Widened first, since the difference of two 32-bit corners can exceed 32 bits.
    const int64_t width = int64_t(zone.vertRect[2]) - zone.vertRect[0];
    const int64_t height = int64_t(zone.vertRect[3]) - zone.vertRect[1];
    if (width <= 0 || height <= 0 || zone.codes.size() != size_t(width * height))
        return false;
    MemCopy(record->vertRect, zone.vertRect, sizeof(record->vertRect));
    record->waterHeight = zone.waterHeight;
    record->seed = zone.seed;
    record->defToken = zone.defToken;
    record->broadId = broadId;
    if (!MpkZoneCodes(zone, heap, record))
        return false;
    if (!zone.collide)
        return true;
    std::vector<PackMapZoneCollideData> entries;
    std::vector<uint16_t> starts;
    if (!MpkZoneGroundData(desc, zone, &entries, &starts) || entries.size() > kMpkZoneIndexLimit)
        return false;
    // Set only together with the two arrays below; a zone that asks for no ground data has
    // returned by now.
    record->zoneFlags = 0x2;
    MpkZoneArray(entries, heap, &record->collideData);
    MpkZoneArray(starts, heap, &record->offsetData);
    return true;
}

// Turns the vertex rectangle into world units from the map's lower corner. With that corner at (0,
// 0), the rectangle {2, 0, 34, 32} becomes {96, 0, 1632, 1536}.
BroadphaseRect MpkZoneWorldRect(const SMapPackDesc& desc, const SMapPackZone& zone) {
    const int32_t* r = zone.vertRect;
    return {desc.rect[0] + kMpkZoneVertex * float(r[0]), desc.rect[1] + kMpkZoneVertex * float(r[1]),
            desc.rect[0] + kMpkZoneVertex * float(r[2]), desc.rect[1] + kMpkZoneVertex * float(r[3])};
}

}  // namespace

void* MapPackBuildZones(const SMapPackDesc& desc, CRecordHeap* heap) {
    // Allows at most 65534 zones, so that the last identifier is 65534 and maxBroadId, one higher,
    // still fits in 16 bits.
    if (desc.zones.zones.size() >= kMpkZoneIndexLimit - 1)
        return nullptr;
    auto* root = MpkNew<PackMapZones>(heap, 1);
    auto* defs = MpkNew<PackMapZoneDef>(heap, desc.zones.defs.size());
    for (size_t i = 0; i < desc.zones.defs.size(); ++i)
        MpkZoneDefRecord(desc.zones.defs[i], heap, &defs[i]);
    root->zoneDefArray.Set(defs, uint32_t(desc.zones.defs.size()));
    auto* zones = MpkNew<PackMapZone>(heap, desc.zones.zones.size());
    std::vector<BroadphaseRect> boxes;
    for (size_t i = 0; i < desc.zones.zones.size(); ++i) {
        // Boxes and records are filled in the same pass, which keeps box i and identifier i + 1 on
        // the same zone. Skipping a zone in only one of them would shift the identifiers.
        boxes.push_back(MpkZoneWorldRect(desc, desc.zones.zones[i]));
        if (!MpkZoneRecord(desc, desc.zones.zones[i], uint16_t(i + 1), heap, &zones[i]))
            return nullptr;
    }
    root->zoneArray.Set(zones, uint32_t(desc.zones.zones.size()));
    // Built after the loop because it needs the box of every zone.
    MapPackBroadphaseBlob(boxes, heap, &root->broadPhase.broadphaseData);
    // One past the last identifier: three zones use 1 to 3 and store 4.
    root->maxBroadId = uint16_t(boxes.size() + 1);
    return root;
}
