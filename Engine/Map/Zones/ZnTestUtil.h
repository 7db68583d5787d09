/*
 * Turns plain test values into the stored zone and definition records that the loaders read. A
 * test fills the structs, hands them to a writer, and gets back records whose pointers lead to
 * further records in the same heap. The two free functions build the codes of a zone, raw first
 * and then run-length coded from the raw ones. The writer has to outlive the use of its records,
 * because they lie in its heap. A test that loads names without an interning object also needs the
 * file table guard alive first.
 */
#pragma once
// Tests of ground cover: definitions, zones and pages described as plain
// values and written as the stored records of chunk "zon2" into one record
// heap (every pointer field reaches every record).

#include "Engine/Map/MapObject.h"
#include "Engine/Map/Zones/ZnCode.h"
#include "Engine/Map/Zones/ZnZone.h"
#include "Engine/Map/Zones/ZnZoneFormat.h"
#include "Services/Packfile/PackRecordHeap.h"

#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

// The arrays must be at least as large as their stored fields, since the writer copies by the size
// of the stored field. An empty file name writes no string, which makes the loader skip the whole
// layer.
struct ZnTestModel {
    std::u16string file = u"Plants/Grass.cvmdl2";
    // One model at 1.0 uses up a layer's whole share. Two default models would add up to 2.0, so a
    // layer with several needs smaller values.
    float probability = 1.0f;
    uint32_t flags = 0;  // file flags
    float hslOffset[3] = {};
    uint8_t zOffsets[2] = {128, 128};
};

// The defaults describe a layer the loader accepts: type 1 maps to ZONE_LAYER_KIND_0, and tiling 1
// is within the limit of 4.
struct ZnTestLayer {
    uint8_t type = 1;
    uint8_t tiling = 1;
    float scaleRange[2] = {1.0f, 1.0f};
    float fadeRange[2] = {3000.0f, 7500.0f};
    float rotRange[3][2] = {{0.0f, 90.0f}, {0.0f, 90.0f}, {0.0f, 360.0f}};
    float hslRanges[4][2] = {{0.0f, 0.0f}, {0.0f, 0.0f}, {0.5f, 0.5f}, {0.5f, 0.5f}};
    // 0x8F lies within bits 0 to 9, the range ZnLayerFlagsValid allows; setting 0x400 would get
    // the layer skipped.
    uint32_t layerFlags = 0x8F;
    std::u16string material;  // empty: none
    std::vector<ZnTestModel> models = {ZnTestModel{}};
    // Written through its own pointer, apart from the models, so it takes no part in their
    // probability sum.
    std::optional<ZnTestModel> subModel;
};

struct ZnTestPage {
    int32_t chunkX = 0;
    int32_t chunkY = 0;
    uint8_t seed = 0;
    // One code per vertex of a chunk, 32 x 32 = 1024. The written count follows the vector, so a
    // test can store a page of another length.
    std::vector<uint8_t> codes = std::vector<uint8_t>(32 * 32, 0);
};

// Token 2 is also the default of ZnTestZone::defToken, so a default zone finds a default
// definition.
struct ZnTestDefinition {
    uint32_t token = 2;
    std::vector<ZnTestLayer> layers = {ZnTestLayer{}};
    // When false, pages is ignored. When true with no pages, the record gets a page table that is
    // empty, which differs from having none.
    bool pageTable = false;
    std::vector<ZnTestPage> pages;
};

// A zone left at its defaults has 32 x 32 = 1024 vertices but no codes, so ZoneLoad turns it down
// until codes are given.
struct ZnTestZone {
    MapZone::ZnVertRect vertRect = {0, 0, 32, 32};
    uint8_t seed = 7;
    uint32_t defToken = 2;
    uint32_t zoneFlags = 0;
    std::vector<uint8_t> codes;  // raw, or run-length pairs with encoding
    // Empty means that codes are raw; otherwise the loader expects one row for each row of the
    // rectangle.
    std::vector<MapZone::ZnCodeRow> encoding;
    std::vector<PackMapZoneCollideData> collide;
    // Needed once collide has entries: one start per chunk the rectangle touches, row by row.
    std::vector<uint16_t> collideStart;
    uint16_t broadId = 0;
};

// A zone of raw codes over the rectangle, all one code.
inline ZnTestZone ZnTestZoneFilled(const MapZone::ZnVertRect& rect, uint8_t code) {
    ZnTestZone zone;
    zone.vertRect = rect;
    // The maximum must not lie below the minimum, or the negative side turns into a huge size_t. A
    // rectangle {0, 0, 32, 8} gives 256 codes.
    zone.codes.assign(size_t(rect.x1 - rect.x0) * size_t(rect.y1 - rect.y0), code);
    return zone;
}

// The zone with its raw codes run-length coded (the raw zone when they do
// not fit the coding).
inline ZnTestZone ZnTestZoneRunLength(const ZnTestZone& raw) {
    TFArray<uint8_t> codes;
    TFArray<MapZone::ZnCodeRow> rows;
    const auto width = uint32_t(raw.vertRect.x1 - raw.vertRect.x0);
    const auto height = uint32_t(raw.vertRect.y1 - raw.vertRect.y0);
    // The encoder gets no count of codes, so raw must hold width x height of them.
    if (!MapZone::ZnCodeEncode(raw.codes.data(), width, height, &codes, &rows))
        return raw;
    // Starting from a copy keeps the seed, token and collide data, so both forms load as the same
    // zone and differ in storage alone.
    ZnTestZone coded = raw;
    coded.codes.assign(codes.begin(), codes.end());
    coded.encoding.assign(rows.begin(), rows.end());
    return coded;
}

// Holds the map file table that definitions share their names through.
class CZnTestFileTable {
public:
    // Acquire and release are paired through the object's lifetime; copying is deleted because a
    // copy would release a second time.
    CZnTestFileTable() { MapFileTableAcquire(); }
    ~CZnTestFileTable() { MapFileTableRelease(); }
    CZnTestFileTable(const CZnTestFileTable&) = delete;
    CZnTestFileTable& operator=(const CZnTestFileTable&) = delete;
};

class CZnTestWriter {
public:
    CZnTestWriter() : m_heap(16u << 20) {}

    // Contiguous records, in order.
    PackMapZoneDef* WriteDefinitions(const std::vector<ZnTestDefinition>& definitions) {
        // The records are allocated as one block before they are filled, since strings and arrays
        // allocated in between would otherwise break up their sequence.
        auto* records = Records<PackMapZoneDef>(definitions.size());
        for (size_t i = 0; i < definitions.size(); ++i)
            FillDefinition(&records[i], definitions[i]);
        return records;
    }
    PackMapZone* WriteZones(const std::vector<ZnTestZone>& zones) {
        auto* records = Records<PackMapZone>(zones.size());
        for (size_t i = 0; i < zones.size(); ++i)
            FillZone(&records[i], zones[i]);
        return records;
    }
    PackMapZoneDef* WriteDefinition(const ZnTestDefinition& definition) { return WriteDefinitions({definition}); }
    PackMapZone* WriteZone(const ZnTestZone& zone) { return WriteZones({zone}); }
    NPackFile::CRecordHeap& Heap() { return m_heap; }

private:
    template <class T>
    T* Records(size_t count) {
        // A count of 0 still asks for one record, so an empty list does not become an allocation
        // of zero bytes.
        return static_cast<T*>(m_heap.Alloc(unsigned(sizeof(T) * (count ? count : 1))));
    }
    template <class T>
    void Array(NPackFile::TPackArray<T>* field, const T* values, size_t count) {
        // An empty array leaves the field unset. For encodeData the zero count is what marks the
        // codes as raw.
        if (!count)
            return;
        auto* data = Records<T>(count);
        std::memcpy(static_cast<void*>(data), values, sizeof(T) * count);
        field->Set(data, uint32_t(count));
    }
    void String(NPackFile::TPackPtr<char16_t>* field, const std::u16string& text) {
        // The text is duplicated into the heap, so the record does not depend on the test's own
        // string.
        if (!text.empty())
            field->Set(m_heap.StrDup(text.c_str()));
    }
    void FillModel(PackMapZoneModel* record, const ZnTestModel& model) {
        String(&record->filename, model.file);
        record->probability = model.probability;
        record->flags = model.flags;
        std::memcpy(record->hslOffset, model.hslOffset, sizeof(record->hslOffset));
        std::memcpy(record->zOffsets, model.zOffsets, sizeof(record->zOffsets));
    }
    void FillLayer(PackMapZoneLayerDef* record, const ZnTestLayer& layer) {
        record->type = layer.type;
        record->height = 6;
        record->width = 6;
        record->radiusGround = 2;
        record->sortGroup = 1;
        record->tiling = layer.tiling;
        std::memcpy(record->scaleRange, layer.scaleRange, sizeof(record->scaleRange));
        record->probability = 1.0f;
        std::memcpy(record->fadeRange, layer.fadeRange, sizeof(record->fadeRange));
        std::memcpy(record->rotRange, layer.rotRange, sizeof(record->rotRange));
        std::memcpy(record->hslRanges, layer.hslRanges, sizeof(record->hslRanges));
        record->instanceScaleJitter = 500.0f;
        record->layerFlags = layer.layerFlags;
        String(&record->materialname, layer.material);
        auto* models = Records<PackMapZoneModel>(layer.models.size());
        for (size_t i = 0; i < layer.models.size(); ++i)
            FillModel(&models[i], layer.models[i]);
        if (!layer.models.empty())
            record->modelArray.Set(models, uint32_t(layer.models.size()));
        if (layer.subModel) {
            auto* subModel = Records<PackMapZoneModel>(1);
            FillModel(subModel, *layer.subModel);
            record->subModel.Set(subModel);
        }
    }
    void FillDefinition(PackMapZoneDef* record, const ZnTestDefinition& definition) {
        record->token = definition.token;
        auto* layers = Records<PackMapZoneLayerDef>(definition.layers.size());
        for (size_t i = 0; i < definition.layers.size(); ++i)
            FillLayer(&layers[i], definition.layers[i]);
        if (!definition.layers.empty())
            record->layerDefArray.Set(layers, uint32_t(definition.layers.size()));
        if (!definition.pageTable)
            return;
        auto* table = Records<PackMapZonePageTable>(1);
        auto* pages = Records<PackMapZonePage>(definition.pages.size());
        for (size_t i = 0; i < definition.pages.size(); ++i) {
            const ZnTestPage& page = definition.pages[i];
            Array(&pages[i].flags, page.codes.data(), page.codes.size());
            const int32_t coord[2] = {page.chunkX, page.chunkY};
            // Copied bit for bit, so negative chunk coordinates keep their 32-bit pattern.
            std::memcpy(pages[i].chunkCoord, coord, sizeof(coord));
            pages[i].seed = page.seed;
        }
        if (!definition.pages.empty())
            table->pageArray.Set(pages, uint32_t(definition.pages.size()));
        record->pageTable.Set(table);
    }
    void FillZone(PackMapZone* record, const ZnTestZone& zone) {
        record->zoneFlags = zone.zoneFlags;
        const int32_t rect[4] = {zone.vertRect.x0, zone.vertRect.y0, zone.vertRect.x1, zone.vertRect.y1};
        std::memcpy(record->vertRect, rect, sizeof(rect));
        record->seed = zone.seed;
        record->defToken = zone.defToken;
        Array(&record->flags, zone.codes.data(), zone.codes.size());
        std::vector<PackMapZoneEncodingData> encoding;
        // Rows are converted field by field because the stored row is a type of its own; the
        // temporary vector can go once Array has copied it.
        for (const MapZone::ZnCodeRow& row : zone.encoding)
            encoding.push_back({row.index, row.offset});
        Array(&record->encodeData, encoding.data(), encoding.size());
        Array(&record->collideData, zone.collide.data(), zone.collide.size());
        Array(&record->offsetData, zone.collideStart.data(), zone.collideStart.size());
        record->broadId = zone.broadId;
    }

    NPackFile::CRecordHeap m_heap;
};
