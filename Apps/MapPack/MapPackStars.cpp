/*
 * Makes a generated sky for a map: six face textures, a sprite texture for the stars and a star
 * file, all at consecutive file ids counted from the one the "envsky" statement gives. Parsing
 * stores that first id; the environment record then names the files by it, and the art step writes
 * them under the same ids, so the offsets in both places must agree. A first id of 0 means no sky,
 * and both steps then do nothing. The star functions can also be used alone, with a caller's own
 * stars and texture name.
 */
#include "Apps/MapPack/MapPackStars.h"

#include "Apps/MapPack/MapPackInt.h"
#include "Apps/MapPack/MapPackWords.h"
#include "Apps/PagedImagePack/PagedImagePack.h"
#include "Core/Collections/Array.h"
#include "Core/Common/Random.h"
#include "Engine/Map/Environment/EnvFormat.h"
#include "Services/File3/File.h"
#include "Services/Packfile/PackFile.h"

#include <algorithm>
#include <cmath>
#include <numbers>

bool MapPackStarsWrite(IPackFile* file, float scale, std::span<const NMap::IEnv::PackEnvStar> stars,
                       const char16_t* texture) {
    // Sized for all the star records, with 64 KiB over for the root and the texture name.
    NPackFile::CRecordHeap heap(unsigned(stars.size() * sizeof(NMap::IEnv::PackEnvStar)) + (64u << 10));
    auto* root = MpkNew<NMap::IEnv::PackEnvStarFile>(&heap, 1);
    auto* records = MpkNew<NMap::IEnv::PackEnvStar>(&heap, stars.size());
    char16_t* name = heap.StrDup(texture);
    if (!root || !records || !name)
        return false;
    std::copy(stars.begin(), stars.end(), records);
    root->scale = scale;
    root->stars.Set(records, uint32_t(stars.size()));
    root->texture.Set(name);
    return file->WriteChunk(NMap::IEnv::ENV_STAR_FOURCC, NMap::IEnv::ENV_STAR_VERSION,
                            NMap::IEnv::g_packEnvStarFileDef, root) != 0;
}

std::vector<NMap::IEnv::PackEnvStar> MapPackStarsGenerate(uint32_t count, uint32_t seed) {
    // The seed fixes the whole sky. Each star draws its quarter, azimuth and elevation in that
    // order, so another draw or a changed order alters the stars that a given seed yields.
    CRandom random(seed);
    std::vector<NMap::IEnv::PackEnvStar> stars(count);
    for (NMap::IEnv::PackEnvStar& star : stars) {
        // Picks one of the four sprites, numbered as MpsStarSprites lays them out: quarter 3 gives
        // u 0.5 and v 0.5, the square from 0.5 to 1 both ways.
        const uint32_t quarter = random.GetUnsigned() % 4;
        const float u = 0.5f * float(quarter % 2);
        const float v = 0.5f * float(quarter / 2);
        star.azimuth = random.GetFloat() * 2.0f * std::numbers::pi_v<float>;
        star.elevation = random.GetFloat() * 0.5f * std::numbers::pi_v<float>;
        star.uMin = u;
        star.uMax = u + 0.5f;
        star.vMin = v;
        star.vMax = v + 0.5f;
    }
    return stars;
}

bool MapPackStarsFile(float scale, std::span<const NMap::IEnv::PackEnvStar> stars, const char16_t* texture,
                      std::vector<uint8_t>* bytes) {
    IPackFile* file = PackFileCreateEmpty(NMap::IEnv::ENV_STAR_FOURCC);
    if (!file)
        return false;
    const bool written = MapPackStarsWrite(file, scale, stars, texture);
    // The bytes are replaced only when the chunk was written; the file is released either way.
    if (written) {
        TFArray<uint8_t> saved;
        file->Save(&saved);
        bytes->assign(saved.begin(), saved.end());
    }
    file->Release();
    return written;
}

namespace {

constexpr uint32_t kSkyFaceSide = 64;
constexpr uint32_t kSkyStarSide = 64;

uint32_t MpsLerpColor(uint32_t a, uint32_t b, float t) {
    // The result is opaque whatever the alpha of a and b, as only the three colour bytes are
    // mixed. With t from 0 to 1 each stays within its byte: 0x4A to 0xCF at 0.5 is 140.5, rounded
    // to 141.
    uint32_t out = 0xFF000000;
    for (int shift = 0; shift < 24; shift += 8) {
        const float ca = float((a >> shift) & 0xFF), cb = float((b >> shift) & 0xFF);
        out |= uint32_t(std::lround(ca + (cb - ca) * t)) << shift;
    }
    return out;
}

// A face of side texels: rows from the top, the colour from top to bottom
// (the top face is one colour).
std::vector<uint32_t> MpsFace(uint32_t top, uint32_t bottom) {
    std::vector<uint32_t> texels(kSkyFaceSide * kSkyFaceSide);
    // Dividing by the side less one puts exactly top in the first row and exactly bottom in the
    // last.
    for (uint32_t y = 0; y < kSkyFaceSide; ++y)
        std::fill_n(texels.begin() + y * kSkyFaceSide, kSkyFaceSide,
                    MpsLerpColor(top, bottom, float(y) / float(kSkyFaceSide - 1)));
    return texels;
}

// Four round white sprites, one a quarter, opaque over the inner half of
// their reach and fading to its edge, so that a star a few pixels across
// keeps its brightness once the texture is filtered down; each quarter's
// sprite a little smaller.
std::vector<uint32_t> MpsStarSprites() {
    std::vector<uint32_t> texels(kSkyStarSide * kSkyStarSide);
    const uint32_t half = kSkyStarSide / 2;
    for (uint32_t y = 0; y < kSkyStarSide; ++y) {
        for (uint32_t x = 0; x < kSkyStarSide; ++x) {
            // Left to right, then down: texel 40, 10 lies in quarter 1, texel 10, 40 in quarter 2.
            const uint32_t quarter = (x / half) + 2 * (y / half);
            // The texel's centre, measured from the middle of its quarter, with the quarter's
            // edges at -1 and 1.
            const float dx = (float(x % half) + 0.5f) / float(half) * 2.0f - 1.0f;
            const float dy = (float(y % half) + 0.5f) / float(half) * 2.0f - 1.0f;
            const float reach = 1.0f - 0.15f * float(quarter);
            // Full up to half the reach, then falling evenly to nothing at the reach: at three
            // quarters of it fall is 0.5. The reaches are 1, 0.85, 0.7 and 0.55, so no sprite runs
            // into its neighbour.
            const float fall = std::clamp(2.0f * (1.0f - std::sqrt(dx * dx + dy * dy) / reach), 0.0f, 1.0f);
            // The colour stays white even where alpha is 0, so that filtering does not mix a dark
            // rim into the sprite's edge.
            texels[y * kSkyStarSide + x] = uint32_t(std::lround(255.0f * fall)) << 24 | 0xFFFFFF;
        }
    }
    return texels;
}

char16_t* MpsFileIdName(NPackFile::CRecordHeap* heap, uint32_t fileId) {
    char16_t path[ARCHIVE_FILE_ID_PATH_CHARS] = {};
    MakeArchiveFileIdPath(fileId, path);
    return heap->StrDup(path);
}

}  // namespace

bool MapPackSkyParse(CMpkWords& words, SMapPackDesc* desc, std::string* reason) {
    uint32_t fileId = 0;
    // The limit leaves room above the first id for the files counted up from it. Zero is refused
    // because it stands for no sky, and on a fault the description is left as it was.
    if (!words.Number(UINT32_MAX - MAP_PACK_SKY_FILES, &fileId) || !fileId || !words.AtEnd()) {
        *reason = "envsky is the first of the sky's file ids";
        return false;
    }
    desc->env.skyFileId = fileId;
    return true;
}

void MapPackSkyNames(const SMapPackDesc& desc, NPackFile::CRecordHeap* heap, PackMapEnvDataGlobal* global) {
    const uint32_t first = desc.env.skyFileId;
    if (!first)
        return;
    PackMapEnvDataSkyModeTex* modes = global->skyModeTex.Data();
    for (uint32_t mode = 0; mode < ENV_PACK_SKYBOX_MODES; ++mode) {
        // Even modes take the day faces and odd modes the night faces. With a first id of 1000,
        // mode 0 names 1000 to 1002, mode 1 names 1003 to 1005, and mode 2 the day faces again.
        const uint32_t faces = first + 3 * (mode % 2);
        modes[mode].texPathNE.Set(MpsFileIdName(heap, faces));
        modes[mode].texPathSW.Set(MpsFileIdName(heap, faces + 1));
        modes[mode].texPathT.Set(MpsFileIdName(heap, faces + 2));
    }
    // The sprite texture, at first + 6, is not named here: the star file holds its name.
    global->starFile.Set(MpsFileIdName(heap, first + 7));
}

bool MapPackSkyArtFiles(const SMapPackDesc& desc, std::vector<SMapPackFile>* files, std::string* error) {
    const uint32_t first = desc.env.skyFileId;
    if (!first)
        return true;
    // Day: pale at the horizon, deep blue overhead; night: dark blue.
    const std::vector<uint32_t> faces[6] = {
        MpsFace(0xFF4A86D0, 0xFFCFE3F2), MpsFace(0xFF4A86D0, 0xFFCFE3F2), MpsFace(0xFF3F78C8, 0xFF3F78C8),
        MpsFace(0xFF060A1E, 0xFF101A38), MpsFace(0xFF060A1E, 0xFF101A38), MpsFace(0xFF050818, 0xFF050818),
    };
    // In the order of the faces above, and the index is also the offset of the file id, so moving
    // an entry would break the names MapPackSkyNames stores.
    const char* names[6] = {"SkyDayNE", "SkyDaySW", "SkyDayT", "SkyNightNE", "SkyNightSW", "SkyNightT"};
    for (uint32_t i = 0; i < 6; ++i) {
        SMapPackFile file{std::string("Sky/") + names[i] + ".qtex", {}, first + i};
        if (!PagedImagePackWriteImage(kSkyFaceSide, kSkyFaceSide, faces[i], false, &file.bytes)) {
            *error = std::string("the sky's ") + names[i] + " texture cannot be written";
            return false;
        }
        files->push_back(std::move(file));
    }
    SMapPackFile sprites{"Sky/Stars.qtex", {}, first + 6};
    SMapPackFile stars{"Sky/Sky.star", {}, first + 7};
    char16_t texture[ARCHIVE_FILE_ID_PATH_CHARS] = {};
    // The star file refers to its sprites by the path of their file id and not by
    // "Sky/Stars.qtex".
    MakeArchiveFileIdPath(first + 6, texture);
    if (!PagedImagePackWriteImage(kSkyStarSide, kSkyStarSide, MpsStarSprites(), false, &sprites.bytes) ||
        !MapPackStarsFile(MAP_PACK_SKY_STAR_SCALE, MapPackStarsGenerate(MAP_PACK_SKY_STARS, MAP_PACK_SKY_STAR_SEED),
                          texture, &stars.bytes)) {
        *error = "the sky's stars cannot be written";
        return false;
    }
    // Added together once both are written, so the list never holds a star file without its
    // texture.
    files->push_back(std::move(sprites));
    files->push_back(std::move(stars));
    return true;
}
