// The surface statements of a map description: chunk "surf" with the
// surface table and the overrides of terrain cells and prop shapes, each
// override's indexes written as a bit array.

#include "Apps/MapPack/MapPackInt.h"
#include "Apps/MapPack/MapPackWords.h"

#include "Engine/Map/Surface/SurfaceFormat.h"
#include "Services/Packfile/PackRecordHeap.h"

#include <algorithm>

using NPackFile::CRecordHeap;

namespace {

// Cells of a terrain chunk (32 x 32) and indexes of a prop's shapes.
constexpr uint32_t kMpkSurfaceCellLimit = 1023;
// Both limits are the highest index allowed, not a count: 32 x 32 cells run from 0 to 1023, so
// 1024 is refused.
constexpr uint32_t kMpkSurfaceShapeLimit = 0xFFFF;

// Returns false in every case, so that a reader can set its reason and fail in one return
// statement.
bool MpkSurfaceFail(std::string* reason, const char* text) {
    *reason = text;
    return false;
}

// The words are taken strictly left to right, as || stops at the first failure. Flags are read
// only when a word is left, otherwise the record keeps its default; a fourth word fails the AtEnd
// check. The surface joins the table only once the whole line has been read.
bool MpkSurfaceAttribute(CMpkWords& words, SMapPackDesc* desc, std::string* reason) {
    SMapPackSurface surface;
    if (!words.Token(&surface.id) || !words.Token(&surface.sound) ||
        (words.More() && !words.Number(UINT32_MAX, &surface.flags)) || !words.AtEnd())
        return MpkSurfaceFail(reason, "a surface is an id, a sound and flags");
    desc->surfaces.push_back(surface);
    return true;
}

// The entry of a chunk or prop, made when it is new.
SMapPackSurfaceOverrides& MpkSurfaceEntry(std::vector<SMapPackSurfaceOverrides>* entries,
                                          const SMapPackSurfaceOverrides& key) {
    // One comparison serves both lists: terrain keys leave propId at its default and prop keys
    // leave the chunk at its default. The reference returned points into the vector, so it holds
    // only until the next entry is added.
    for (SMapPackSurfaceOverrides& entry : *entries) {
        if (entry.propId == key.propId && entry.chunk[0] == key.chunk[0] && entry.chunk[1] == key.chunk[1])
            return entry;
    }
    entries->push_back(key);
    return entries->back();
}

// The surface id and the indexes of one override, into the entry of key.
bool MpkSurfaceOverride(CMpkWords& words, const SMapPackSurfaceOverrides& key, uint32_t limit,
                        std::vector<SMapPackSurfaceOverrides>* entries) {
    // Read in full before the entry is looked up, so a bad line never leaves an empty entry
    // behind. Overrides keep the order of their lines, and two lines with the same surface id stay
    // two overrides.
    SMapPackSurfaceOverride entry;
    if (!words.Token(&entry.surfaceId) || !words.Numbers(limit, &entry.indexes))
        return false;
    MpkSurfaceEntry(entries, key).overrides.push_back(entry);
    return true;
}

// Chunk coordinates stop at INT32_MAX because the build step stores them as signed 32-bit values.
bool MpkSurfaceTerrain(CMpkWords& words, SMapPackDesc* desc, std::string* reason) {
    SMapPackSurfaceOverrides key;
    if (!words.Number(INT32_MAX, &key.chunk[0]) || !words.Number(INT32_MAX, &key.chunk[1]) ||
        !MpkSurfaceOverride(words, key, kMpkSurfaceCellLimit, &desc->surfaceTerrain))
        return MpkSurfaceFail(reason, "a terrain surface is a chunk, a surface id and cells 0 to 1023");
    return true;
}

// The id is a token and the shapes are numbers, so only the shapes have a range to check.
bool MpkSurfaceProp(CMpkWords& words, SMapPackDesc* desc, std::string* reason) {
    SMapPackSurfaceOverrides key;
    if (!words.Token(&key.propId) || !MpkSurfaceOverride(words, key, kMpkSurfaceShapeLimit, &desc->surfaceProps))
        return MpkSurfaceFail(reason, "a prop surface is a prop id, a surface id and shapes 0 to 65535");
    return true;
}

struct MpkSurfaceKeyword {
    const char* word;
    bool (*read)(CMpkWords& words, SMapPackDesc* desc, std::string* reason);
};

// A new surface statement needs a reader of this signature and a row here; the dispatch in
// MapPackSurfaceParse then finds it.
constexpr MpkSurfaceKeyword kMpkSurfaceKeywords[] = {
    {"surface", MpkSurfaceAttribute},
    {"surfaceterrain", MpkSurfaceTerrain},
    {"surfaceprop", MpkSurfaceProp},
};

// The indexes as bits (word i / 32, bit i % 32) into the array field out.
void MpkSurfaceBits(const std::vector<uint32_t>& indexes, CRecordHeap* heap, NPackFile::TPackArray<uint32_t>* out) {
    // The array is only as long as its highest index needs: {5} takes 5 / 32 + 1 = 1 word, {0,
    // 1023} takes 32 and {4, 65535} takes 2048. The empty case is split off because max_element
    // would return the end iterator, which must not be read.
    const uint32_t words = indexes.empty() ? 0 : *std::max_element(indexes.begin(), indexes.end()) / 32 + 1;
    auto* bits = MpkNew<uint32_t>(heap, words);
    // Index 1023 sets bit 31 of word 31. The order of the indexes does not matter, and a repeated
    // one sets the same bit again.
    for (uint32_t index : indexes)
        bits[index / 32] |= 1u << (index % 32);
    out->Set(bits, words);
}

void MpkSurfaceOverrides(const SMapPackSurfaceOverrides& entry, CRecordHeap* heap,
                         NPackFile::TPackArray<MapSurfaceOverride>* out) {
    const unsigned count = unsigned(entry.overrides.size());
    auto* records = MpkNew<MapSurfaceOverride>(heap, count);
    for (unsigned i = 0; i < count; ++i) {
        records[i].surfaceId = entry.overrides[i].surfaceId;
        MpkSurfaceBits(entry.overrides[i].indexes, heap, &records[i].bitArray);
    }
    out->Set(records, count);
}

}  // namespace

// The match is exact, so "surface" does not catch "surfaceterrain" whatever the order of the
// table.
bool MapPackSurfaceParse(const std::string& keyword, CMpkWords& words, SMapPackDesc* desc, std::string* reason) {
    for (const MpkSurfaceKeyword& entry : kMpkSurfaceKeywords) {
        if (keyword == entry.word)
            return entry.read(words, desc, reason);
    }
    // An unknown keyword leaves reason untouched, whereas a reader that fails on its words sets
    // it.
    return false;
}

bool MapPackHasSurfaces(const SMapPackDesc& desc) {
    return !desc.surfaces.empty() || !desc.surfaceTerrain.empty() || !desc.surfaceProps.empty();
}

// The tables and their bit arrays come from the same heap as the root, which refers to them, so
// the heap must outlive any use of the result. A table without entries is still set, with a count
// of 0.
void* MapPackBuildSurfaces(const SMapPackDesc& desc, CRecordHeap* heap) {
    auto* root = MpkNew<MapSurfaces>(heap, 1);
    const unsigned attributeCount = unsigned(desc.surfaces.size());
    auto* attributes = MpkNew<MapSurfaceAttribute>(heap, attributeCount);
    for (unsigned i = 0; i < attributeCount; ++i)
        attributes[i] = {desc.surfaces[i].id, desc.surfaces[i].sound, desc.surfaces[i].flags};
    root->attributeData.Set(attributes, attributeCount);
    root->toolData.Set(MpkNew<MapSurfaceAttributeTool>(heap, 0), 0);
    const unsigned terrainCount = unsigned(desc.surfaceTerrain.size());
    auto* terrain = MpkNew<MapSurfaceTerrainOverride>(heap, terrainCount);
    for (unsigned i = 0; i < terrainCount; ++i) {
        // The values fit the signed fields, as the parser refuses anything above INT32_MAX.
        terrain[i].chunkCoord[0] = int32_t(desc.surfaceTerrain[i].chunk[0]);
        terrain[i].chunkCoord[1] = int32_t(desc.surfaceTerrain[i].chunk[1]);
        MpkSurfaceOverrides(desc.surfaceTerrain[i], heap, &terrain[i].overrideArray);
    }
    root->terrainArray.Set(terrain, terrainCount);
    const unsigned propCount = unsigned(desc.surfaceProps.size());
    auto* props = MpkNew<MapSurfacePropOverride>(heap, propCount);
    for (unsigned i = 0; i < propCount; ++i) {
        props[i].propId = desc.surfaceProps[i].propId;
        MpkSurfaceOverrides(desc.surfaceProps[i], heap, &props[i].overrideArray);
    }
    root->propArray.Set(props, propCount);
    return root;
}
