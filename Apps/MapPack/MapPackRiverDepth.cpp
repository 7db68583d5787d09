// The depth files of a river's reaches beside the map: for each reach an
// "L 8" image over its box (cells of 24 units, row 0 at the box's north
// edge), deepest along the reach's centre line and rising to the box's top
// at its banks, so that the depth grid keeps the river's channel where the
// terrain lies lower.

#include "Apps/MapPack/MapPackInt.h"

#include "Core/Basics/Str.h"
#include "Engine/Map/River/RiverDepth.h"

#include <algorithm>
#include <cmath>

namespace {

// The squared distance in x and y from p to the segment a-b.
float MpkRiverDepthDistSq(const Vec2& p, const Vec2& a, const Vec2& b) {
    const Vec2 ab = {b.x - a.x, b.y - a.y};
    const float lengthSq = ab.x * ab.x + ab.y * ab.y;
    const float t =
        lengthSq > 0.0f ? std::clamp(((p.x - a.x) * ab.x + (p.y - a.y) * ab.y) / lengthSq, 0.0f, 1.0f)
                        : 0.0f;
    const Vec2 d = {p.x - (a.x + ab.x * t), p.y - (a.y + ab.y * t)};
    return d.x * d.x + d.y * d.y;
}

// The image of one reach: at each cell's centre 255 on the centre line of
// its straight part and bend, falling to 0 at half the width from it.
std::vector<uint8_t> MpkRiverDepthImage(const RiReachGeometry& reach, ImgDims dims) {
    std::vector<uint8_t> bits(size_t(dims.x) * dims.y, 0);
    const Vec2 s = {reach.start.x, reach.start.y};
    const Vec2 e = {reach.straightEnd.x, reach.straightEnd.y};
    const Vec2 b = {reach.bendEnd.x, reach.bendEnd.y};
    const float halfWidth = std::max(reach.halfWidth, 1.0f);
    for (uint32_t row = 0; row < dims.y; ++row) {
        for (uint32_t column = 0; column < dims.x; ++column) {
            const Vec2 p = {reach.box.min.x + RIVER_CELL_SIZE * (float(column) + 0.5f),
                            reach.box.max.y - RIVER_CELL_SIZE * (float(row) + 0.5f)};
            const float distance =
                std::sqrt(std::min(MpkRiverDepthDistSq(p, s, e), MpkRiverDepthDistSq(p, e, b)));
            const float depth = std::clamp(1.0f - distance / halfWidth, 0.0f, 1.0f);
            bits[row * dims.x + column] = uint8_t(std::lround(255.0f * depth));
        }
    }
    return bits;
}

}  // namespace

bool MapPackRiverDepthFiles(const std::string& mapName, uint64_t riverGuid,
                            const std::vector<RiReachGeometry>& reaches,
                            std::vector<SMapPackFile>* files, std::string* error) {
    std::u16string wideMap(mapName.size() + 1, u'\0');
    StrUtf8ToUnicode(wideMap.data(), mapName.c_str(), unsigned(wideMap.size()));
    for (uint32_t index = 0; index < reaches.size(); ++index) {
        char16_t path[RI_DEPTH_PATH_CHARS];
        if (!RiDepthFileMakePath(wideMap.c_str(), riverGuid, index, path, RI_DEPTH_PATH_CHARS)) {
            *error = "the depth files of the map '" + mapName + "' need a shorter path";
            return false;
        }
        const ImgDims dims = RiDepthFileTexDims(reaches[index].box);
        const std::vector<uint8_t> bits = MpkRiverDepthImage(reaches[index], dims);
        TFArray<uint8_t> bytes;
        if (!RiDepthFileEncode(bits.data(), dims, &bytes)) {
            *error = "the depth image of reach " + std::to_string(index) + " could not be written";
            return false;
        }
        char utf8[RI_DEPTH_PATH_CHARS * 3];
        StrUnicodeToUtf8(utf8, path, sizeof(utf8));
        files->push_back({utf8, std::vector<uint8_t>(bytes.Ptr(), bytes.Ptr() + bytes.Count())});
    }
    return true;
}
