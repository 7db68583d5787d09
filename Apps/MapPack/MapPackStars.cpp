#include "Apps/MapPack/MapPackStars.h"

#include "Apps/MapPack/MapPackInt.h"
#include "Core/Collections/Array.h"
#include "Core/Common/Random.h"
#include "Services/Packfile/PackFile.h"

#include <cmath>
#include <numbers>

bool MapPackStarsWrite(IPackFile* file, float scale, std::span<const NMap::IEnv::PackEnvStar> stars,
                       const char16_t* texture) {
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
    CRandom random(seed);
    std::vector<NMap::IEnv::PackEnvStar> stars(count);
    for (NMap::IEnv::PackEnvStar& star : stars) {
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
    if (written) {
        TFArray<uint8_t> saved;
        file->Save(&saved);
        bytes->assign(saved.begin(), saved.end());
    }
    file->Release();
    return written;
}
