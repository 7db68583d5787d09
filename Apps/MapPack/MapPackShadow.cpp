#include "Apps/MapPack/MapPackShadow.h"

#include "Apps/MapPack/MapPack.h"
#include "Apps/MapPack/MapPackWords.h"
#include "Services/Packfile/PackFile.h"

#include <cstring>

namespace {

// Tiles a side at most: 2,048 x 2,048 tiles are 128 K samples a side.
constexpr uint32_t kMpkShadowTilesMax = 2048;
constexpr float kMpkShadowDepth = 1000.0f;
constexpr uint32_t kMpkShadowQuantMax = 65534;

ShadowTileData MpkShadowConstant(float value) {
    std::vector<uint8_t> payload(sizeof(value));
    std::memcpy(payload.data(), &value, sizeof(value));
    return {SHADOW_TILE_CONSTANT, payload};
}

// The ramp from min at the tile's west edge to max at its east edge.
ShadowTileData MpkShadowRamp(uint32_t mode, float min, float max) {
    std::vector<uint16_t> q(SHADOW_TILE_SAMPLES);
    for (uint32_t k = 0; k < SHADOW_TILE_SAMPLES; ++k)
        q[k] = uint16_t((k % SHADOW_TILE_DIM) * kMpkShadowQuantMax / (SHADOW_TILE_DIM - 1));
    return ShadowEncodeTile(mode, min, max, q.data());
}

bool MpkShadow(CMpkWords& words, SMapPackDesc* desc, std::string* reason) {
    SMapPackShadow& shadow = desc->shadow;
    if (shadow.present || !words.Number(kMpkShadowTilesMax, &shadow.tiles[0]) ||
        !words.Number(kMpkShadowTilesMax, &shadow.tiles[1]) || !shadow.tiles[0] || !shadow.tiles[1] ||
        (words.More() && !(words.Word(&shadow.fileName) && words.AtEnd()))) {
        *reason = "a map has one shadow of 1 to 2048 tiles a side and maybe its shadow file";
        return false;
    }
    shadow.present = true;
    shadow.tileData.assign(size_t(shadow.tiles[0]) * shadow.tiles[1], MpkShadowConstant(1.0f));
    return true;
}

bool MpkShadowTile(CMpkWords& words, SMapPackDesc* desc, std::string* reason) {
    SMapPackShadow& shadow = desc->shadow;
    uint32_t x = 0;
    uint32_t y = 0;
    std::string mode;
    float values[2] = {};
    const bool placed = shadow.present && words.Number(shadow.tiles[0] - 1, &x) &&
                        words.Number(shadow.tiles[1] - 1, &y) && words.Word(&mode);
    ShadowTileData& tile = placed ? shadow.tileData[size_t(y) * shadow.tiles[0] + x] : shadow.tileData.emplace_back();
    if (placed && mode == "constant" && words.Float(&values[0]) && words.AtEnd()) {
        tile = MpkShadowConstant(values[0]);
        return true;
    }
    if (placed && (mode == "quantized" || mode == "delta") && words.Floats(values, 2) && words.AtEnd()) {
        tile = MpkShadowRamp(mode == "delta" ? SHADOW_TILE_DELTA : SHADOW_TILE_QUANTIZED, values[0], values[1]);
        return true;
    }
    if (!placed)
        shadow.tileData.pop_back();
    *reason = "a shadow tile follows its shadow: x, y inside it, then constant <value> or quantized|delta <min> <max>";
    return false;
}

}  // namespace

bool MapPackShadowKnows(const std::string& keyword) {
    return keyword == "shadow" || keyword == "shadowtile";
}

bool MapPackShadowParse(const std::string& keyword, CMpkWords& words, SMapPackDesc* desc, std::string* reason) {
    return keyword == "shadow" ? MpkShadow(words, desc, reason) : MpkShadowTile(words, desc, reason);
}

ShadowChunkData MapPackShadowChunk(const SMapPackDesc& desc) {
    const SMapPackShadow& shadow = desc.shadow;
    ShadowChunkData data = {};
    PackMapShadow& h = data.header;
    for (unsigned axis = 0; axis < 2; ++axis) {
        h.shadowDims[axis] = int32_t(shadow.tiles[axis] * SHADOW_TILE_DIM);
        h.tileDims[axis] = int32_t(SHADOW_TILE_DIM);
    }
    // x' = 2 (x - x0) / width - 1, y' the same along y (sample rows run
    // from the rectangle's maximum y), z' = z / depth.
    const float width = desc.rect[2] - desc.rect[0];
    const float height = desc.rect[3] - desc.rect[1];
    float* m = h.worldToShadow;
    m[0] = width > 0 ? 2.0f / width : 0.0f;
    m[5] = height > 0 ? 2.0f / height : 0.0f;
    m[10] = 1.0f / kMpkShadowDepth;
    m[12] = -1.0f - desc.rect[0] * m[0];
    m[13] = -1.0f - desc.rect[1] * m[5];
    m[15] = 1.0f;
    h.s[0] = desc.rect[0];
    h.s[1] = desc.rect[2];
    h.t[0] = desc.rect[1];
    h.t[1] = desc.rect[3];
    h.u[0] = 0.0f;
    h.u[1] = kMpkShadowDepth;
    h.shadowEye[0] = (desc.rect[0] + desc.rect[2]) * 0.5f;
    h.shadowEye[1] = (desc.rect[1] + desc.rect[3]) * 0.5f;
    h.shadowDir[2] = 1.0f;
    h.shadowUp[1] = 1.0f;
    data.tiles = shadow.tileData;
    return data;
}

bool MapPackShadowWrite(const SMapPackDesc& desc, IPackFile* file) {
    const SMapPackShadow& shadow = desc.shadow;
    if (!shadow.present)
        return true;
    if (shadow.fileName.empty())
        return ShadowWriteChunk(file, MapPackShadowChunk(desc));
    const std::u16string name(shadow.fileName.begin(), shadow.fileName.end());
    const int32_t dims[2] = {int32_t(shadow.tiles[0] * SHADOW_TILE_DIM), int32_t(shadow.tiles[1] * SHADOW_TILE_DIM)};
    return ShadowWriteExtChunk(file, name.c_str(), dims);
}

bool MapPackShadowFiles(const SMapPackDesc& desc, std::vector<SMapPackFile>* files, std::string* error) {
    const SMapPackShadow& shadow = desc.shadow;
    if (!shadow.present || shadow.fileName.empty())
        return true;
    IPackFile* file = PackFileCreateEmpty(MAP_SHADOW_FILE_TYPE);
    if (!ShadowWriteChunk(file, MapPackShadowChunk(desc))) {
        file->Release();
        *error = "the shadow file " + shadow.fileName + " did not fit in the writer's heap";
        return false;
    }
    TFArray<uint8_t> bytes;
    file->Save(&bytes);
    file->Release();
    files->push_back({shadow.fileName, std::vector<uint8_t>(bytes.begin(), bytes.end())});
    return true;
}
