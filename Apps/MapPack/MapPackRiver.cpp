// The rivers of a map description: "river" and "rivermaterial" statements
// (files by name or by archive file id), chunk "rive" with the static
// broadphase of the reaches, and the reaches' depth files beside the map.

#include "Apps/MapPack/MapPackInt.h"
#include "Apps/MapPack/MapPackWords.h"

#include "Core/Basics/Str.h"
#include "Engine/Map/River/RiverWrite.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <sstream>

namespace {

// Water lies this far above the terrain at a river's points (z down).
constexpr float kMpkRiverAboveGround = 4.0f;
// World units between neighbouring terrain vertices: a point 6144 units east of the rectangle's
// west edge is on vertex column 6144 / 96 = 64.
constexpr float kMpkTileUnits = 96.0f;

std::u16string MpkRiverWide(const std::string& text) {
    // UTF-16 needs no more units than UTF-8 has bytes, so the byte count plus a terminator is room
    // enough; the resize below then cuts the string at its terminator.
    std::u16string wide(text.size() + 1, u'\0');
    StrUtf8ToUnicode(wide.data(), text.c_str(), unsigned(wide.size()));
    wide.resize(StrLen(wide.c_str()));
    return wide;
}

bool MpkRiverFloat(std::istringstream& in, float* value) {
    std::string word;
    if (!(in >> word))
        return false;
    char* end = nullptr;
    errno = 0;
    *value = std::strtof(word.c_str(), &end);
    // Rejects out-of-range numbers by errno, trailing characters such as "12x" by end, and the
    // "inf" and "nan" that strtof itself accepts.
    return !errno && !*end && std::isfinite(*value);
}

// The height of the terrain's nearest vertex to (x, y), 0 without a terrain.
float MpkRiverGround(const SMapPackDesc& desc, float x, float y) {
    if (!desc.terrain.present)
        return 0.0f;
    const int32_t vx = int32_t(std::lround((x - desc.rect[0]) / kMpkTileUnits));
    // Vertex rows count down from the rectangle's maximum y, so y is subtracted from rect[3],
    // while columns count up from rect[0].
    const int32_t vy = int32_t(std::lround((desc.rect[3] - y) / kMpkTileUnits));
    return MapPackTerrainHeight(desc, vx, vy);
}

}  // namespace

bool MapPackRiverParse(const std::string& words, SMapPackDesc* desc, std::string* reason) {
    std::istringstream in(words);
    RiverWriteRiver river;
    std::string guid;
    float width = 0.0f;
    char* end = nullptr;
    // The comma expression clears errno before strtoull so that an old error isn't taken for this
    // one. Base 0 lets the guid be written in decimal or as 0x hex.
    if (!(in >> guid) || (errno = 0, river.guid = std::strtoull(guid.c_str(), &end, 0), errno || *end) ||
        !MpkRiverFloat(in, &width) || !(width > 0.0f)) {
        *reason = "a river is a guid, a width above 0 and points";
        return false;
    }
    // Only x and y are read; z stays 0 until the terrain's height is put in at writing.
    for (Vec3 point = {}; MpkRiverFloat(in, &point.x);) {
        if (!MpkRiverFloat(in, &point.y)) {
            *reason = "a river's point is its x and y";
            return false;
        }
        river.points.push_back(point);
    }
    if (!in.eof() || river.points.size() < 2) {
        *reason = "a river has at least two points of x and y";
        return false;
    }
    // The guid goes into the depth files' paths, so two rivers sharing one would collide there
    // too.
    for (const RiverWriteRiver& other : desc->rivers) {
        if (other.guid == river.guid) {
            *reason = "a river's guid is used once";
            return false;
        }
    }
    RiverWriteReach reach;
    reach.width = width;
    // A reach joins two neighbouring points, so three points give two reaches, all of the one
    // width.
    river.reaches.assign(river.points.size() - 1, reach);
    desc->rivers.push_back(river);
    return true;
}

bool MapPackRiverMaterialParse(CMpkWords& words, SMapPackDesc* desc, std::string* reason) {
    RiverWriteMaterial material;
    std::string file;
    if (desc->rivers.empty() || !MapPackModelFileWord(words, &file)) {
        *reason = "a river material is a material file after a river";
        return false;
    }
    material.materialFile = MpkRiverWide(file);
    while (words.More()) {
        if (!MapPackModelFileWord(words, &file)) {
            *reason = "a river material's texture is a file name or an archive file id";
            return false;
        }
        material.textureFiles.push_back(MpkRiverWide(file));
    }
    // Applies to the latest river only and replaces its materials, so a second statement for the
    // same river overrides the first.
    for (RiverWriteReach& reach : desc->rivers.back().reaches)
        reach.materials = {material};
    return true;
}

bool MapPackRiverWrite(const SMapPackDesc& desc, IPackFile* file) {
    std::vector<RiverWriteRiver> rivers = desc.rivers;
    for (RiverWriteRiver& river : rivers) {
        // With z down, subtracting lifts the point: ground at 10 gives water at 6.
        for (Vec3& point : river.points)
            point.z = MpkRiverGround(desc, point.x, point.y) - kMpkRiverAboveGround;
    }
    return RiverWriteChunk(file, rivers);
}

bool MapPackRiverFiles(const SMapPackDesc& desc, const std::string& mapName, std::vector<SMapPackFile>* files,
                       std::string* error) {
    // Takes a copy, since the points get the same heights here as in MapPackRiverWrite; the two
    // must agree for the depth images to fit the stored reaches.
    for (RiverWriteRiver river : desc.rivers) {
        for (Vec3& point : river.points)
            point.z = MpkRiverGround(desc, point.x, point.y) - kMpkRiverAboveGround;
        std::vector<RiReachGeometry> reaches;
        for (uint32_t i = 0; i < river.reaches.size(); ++i)
            reaches.push_back(RiverWriteReachGeometry(river, i));
        if (!MapPackRiverDepthFiles(mapName, river.guid, reaches, files, error))
            return false;
    }
    return true;
}
