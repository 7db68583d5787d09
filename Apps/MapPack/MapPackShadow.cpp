#include "Apps/MapPack/MapPackShadow.h"

#include "Apps/MapPack/MapPack.h"
#include "Apps/MapPack/MapPackWords.h"
#include "Engine/Map/Shadow/ShadowView.h"
#include "Services/Packfile/PackFile.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Tiles a side at most: 2,048 x 2,048 tiles are 128 K samples a side.
constexpr uint32_t kMpkShadowTilesMax = 2048;
// A baked one holds all its samples while it is baked: 4,096 a side.
constexpr uint32_t kMpkShadowBakedTilesMax = 64;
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

bool MpkShadowSun(CMpkWords& words, SMapPackDesc* desc, std::string* reason) {
    SMapPackShadow& shadow = desc->shadow;
    Vec3 sun = {};
    if (!shadow.present || shadow.baked || shadow.tiles[0] > kMpkShadowBakedTilesMax ||
        shadow.tiles[1] > kMpkShadowBakedTilesMax || !words.Vec(&sun) || !words.AtEnd() || !(sun.z > 0.0f)) {
        *reason = "a shadow of at most 64 tiles a side has one sun, after it, whose light goes down (z above 0)";
        return false;
    }
    shadow.baked = true;
    shadow.sun = MathNormalizeCopy(sun, 0.0f);
    return true;
}

bool MpkShadowCaster(CMpkWords& words, SMapPackDesc* desc, std::string* reason) {
    SMapPackShadow& shadow = desc->shadow;
    SMapPackShadowCaster caster = {};
    if (!shadow.present || !words.Vec(&caster.base) || !words.Floats(caster.half, 2) || !words.Float(&caster.height) ||
        !words.AtEnd() || !(caster.half[0] > 0.0f) || !(caster.half[1] > 0.0f) || !(caster.height > 0.0f)) {
        *reason = "a shadow caster follows its shadow: x, y, z, then half x, half y and height above 0";
        return false;
    }
    shadow.casters.push_back(caster);
    return true;
}

// The light's view of the baked map: it looks at the map's middle along the
// sun from twice the radius that holds the map and its heights, over a
// square of twice that radius and to a depth of four radii.
constexpr float kMpkShadowHeightReach = 2048.0f;

struct SMpkShadowView {
    Vec3 eye;
    Vec3 up;
    float radius;
};

SMpkShadowView MpkShadowViewOf(const SMapPackDesc& desc) {
    const Vec3& dir = desc.shadow.sun;
    const Vec3 middle = {(desc.rect[0] + desc.rect[2]) * 0.5f, (desc.rect[1] + desc.rect[3]) * 0.5f, 0.0f};
    const float radius =
        0.5f * std::hypot(desc.rect[2] - desc.rect[0], desc.rect[3] - desc.rect[1], 2.0f * kMpkShadowHeightReach);
    // Up is the map's y (or x for a sun along y) with its share along the sun
    // taken out.
    const Vec3 towards = std::fabs(dir.y) < 0.9f ? Vec3{0.0f, 1.0f, 0.0f} : Vec3{1.0f, 0.0f, 0.0f};
    const Vec3 up = MathNormalizeCopy(towards - dir * MathDot(towards, dir), 0.0f);
    return {middle - dir * (2.0f * radius), up, radius};
}

// The shadow map's depths: 1 (nothing met) where neither the terrain nor a
// caster lies in front of the light. Each surface is stepped at half a
// sample so that it leaves no sample out.
class CMpkShadowDepths {
public:
    CMpkShadowDepths(const PackMapShadow& header)
        : m_header(header), m_depths(size_t(header.shadowDims[0]) * size_t(header.shadowDims[1]), 1.0f) {}

    float Step() const { return (m_header.s[1] - m_header.s[0]) / float(m_header.shadowDims[0]) * 0.5f; }
    // Steps along any edge: twice the samples across, so that nothing
    // larger than the map steps more finely than it.
    uint32_t MostSteps() const { return 2u * uint32_t(m_header.shadowDims[0]); }

    void Add(const Vec3& point) {
        const ShadowSample s = ShadowToSample(m_header.worldToShadow, m_header.shadowDims, point);
        if (s.x >= m_header.shadowDims[0] || s.y >= m_header.shadowDims[1])
            return;
        float& depth = m_depths[size_t(s.y) * size_t(m_header.shadowDims[0]) + size_t(s.x)];
        depth = std::min(depth, ShadowToDepth(m_header.worldToShadow, point));
    }

    // Tile (x, y), quantised over its own range, or constant when flat.
    ShadowTileData Tile(uint32_t x, uint32_t y) const {
        std::vector<float> samples(SHADOW_TILE_SAMPLES);
        for (uint32_t row = 0; row < SHADOW_TILE_DIM; ++row) {
            const float* from = &m_depths[(size_t(y) * SHADOW_TILE_DIM + row) * size_t(m_header.shadowDims[0]) +
                                          size_t(x) * SHADOW_TILE_DIM];
            std::copy(from, from + SHADOW_TILE_DIM, samples.begin() + row * SHADOW_TILE_DIM);
        }
        const auto [low, high] = std::minmax_element(samples.begin(), samples.end());
        const float min = *low;
        const float max = *high;
        if (!(max > min))
            return MpkShadowConstant(min);
        std::vector<uint16_t> q(SHADOW_TILE_SAMPLES);
        for (uint32_t k = 0; k < SHADOW_TILE_SAMPLES; ++k)
            q[k] = uint16_t(std::lround((samples[k] - min) / (max - min) * float(kMpkShadowQuantMax)));
        return ShadowEncodeTile(SHADOW_TILE_DELTA, min, max, q.data());
    }

private:
    const PackMapShadow& m_header;
    std::vector<float> m_depths;
};

// The steps of at most step each across extent, never more than the
// shadow map has room for.
uint32_t MpkShadowSteps(float extent, float step, uint32_t most) {
    const float steps = std::ceil(extent / step);
    return steps < float(most) ? std::max(1u, uint32_t(steps)) : most;
}

// The points of a grid over a rectangle of the plane through corner along
// the edges a and b (steps of at most step).
void MpkShadowAddGrid(const Vec3& corner, const Vec3& a, const Vec3& b, CMpkShadowDepths* depths) {
    const uint32_t na = MpkShadowSteps(MathLength(a), depths->Step(), depths->MostSteps());
    const uint32_t nb = MpkShadowSteps(MathLength(b), depths->Step(), depths->MostSteps());
    for (uint32_t j = 0; j <= nb; ++j)
        for (uint32_t i = 0; i <= na; ++i)
            depths->Add(corner + a * (float(i) / float(na)) + b * (float(j) / float(nb)));
}

void MpkShadowAddTerrain(const SMapPackDesc& desc, CMpkShadowDepths* depths) {
    const float width = desc.rect[2] - desc.rect[0];
    const float height = desc.rect[3] - desc.rect[1];
    const uint32_t nx = MpkShadowSteps(width, depths->Step(), depths->MostSteps());
    const uint32_t ny = MpkShadowSteps(height, depths->Step(), depths->MostSteps());
    for (uint32_t j = 0; j <= ny; ++j) {
        const float y = desc.rect[1] + height * float(j) / float(ny);
        for (uint32_t i = 0; i <= nx; ++i) {
            const float x = desc.rect[0] + width * float(i) / float(nx);
            depths->Add({x, y, MapPackTerrainHeightAt(desc, x, y)});
        }
    }
}

// A caster's top and its four sides (z down: the top is height above its
// foot).
void MpkShadowAddCaster(const SMapPackShadowCaster& caster, CMpkShadowDepths* depths) {
    const Vec3 across = {2.0f * caster.half[0], 0.0f, 0.0f};
    const Vec3 along = {0.0f, 2.0f * caster.half[1], 0.0f};
    const Vec3 rise = {0.0f, 0.0f, -caster.height};
    const Vec3 foot = caster.base - Vec3{caster.half[0], caster.half[1], 0.0f};
    MpkShadowAddGrid(foot + rise, across, along, depths);
    MpkShadowAddGrid(foot, across, rise, depths);
    MpkShadowAddGrid(foot + along, across, rise, depths);
    MpkShadowAddGrid(foot, along, rise, depths);
    MpkShadowAddGrid(foot + across, along, rise, depths);
}

void MpkShadowBake(const SMapPackDesc& desc, ShadowChunkData* data) {
    PackMapShadow& h = data->header;
    const SMpkShadowView view = MpkShadowViewOf(desc);
    const float r = view.radius;
    h.s[0] = -r;
    h.s[1] = r;
    h.t[0] = -r;
    h.t[1] = r;
    h.u[0] = 0.0f;
    h.u[1] = 4.0f * r;
    std::memcpy(h.shadowEye, &view.eye, sizeof(h.shadowEye));
    std::memcpy(h.shadowDir, &desc.shadow.sun, sizeof(h.shadowDir));
    std::memcpy(h.shadowUp, &view.up, sizeof(h.shadowUp));
    const Matrix m = ShadowProjection(view.eye, desc.shadow.sun, view.up, {-r, -r, r, r}, h.u[1]);
    static_assert(sizeof(m.m) == sizeof(h.worldToShadow));
    std::memcpy(h.worldToShadow, m.m, sizeof(h.worldToShadow));
    CMpkShadowDepths depths(h);
    MpkShadowAddTerrain(desc, &depths);
    for (const SMapPackShadowCaster& caster : desc.shadow.casters)
        MpkShadowAddCaster(caster, &depths);
    data->tiles.clear();
    for (uint32_t y = 0; y < desc.shadow.tiles[1]; ++y)
        for (uint32_t x = 0; x < desc.shadow.tiles[0]; ++x)
            data->tiles.push_back(depths.Tile(x, y));
}

// The test shadow straight down over the map rectangle, of the named tiles.
void MpkShadowStraightDown(const SMapPackDesc& desc, ShadowChunkData* data) {
    PackMapShadow& h = data->header;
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
    data->tiles = desc.shadow.tileData;
}

}  // namespace

bool MapPackShadowKnows(const std::string& keyword) {
    return keyword == "shadow" || keyword == "shadowtile" || keyword == "shadowsun" || keyword == "shadowcaster";
}

bool MapPackShadowParse(const std::string& keyword, CMpkWords& words, SMapPackDesc* desc, std::string* reason) {
    if (keyword == "shadowsun")
        return MpkShadowSun(words, desc, reason);
    if (keyword == "shadowcaster")
        return MpkShadowCaster(words, desc, reason);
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
    if (shadow.baked)
        MpkShadowBake(desc, &data);
    else
        MpkShadowStraightDown(desc, &data);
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
