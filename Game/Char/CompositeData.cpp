/*
 * Loads one composite data file and answers lookups on it by race, token and list index, then
 * turns its packed colours into matrices. CpsDataLoad and CpsDataLoadImage first unload, then pass
 * a pack file to CpsDataAdopt, which locks the chunk, builds sorted keys and palette copies in
 * s_index and registers s_index as palette source; CpsDataUnload reverses this. Records handed out
 * point into the locked chunk, so no pointer may be kept across a load or unload. Race lookups
 * mostly pass through CpsDataGetRaceData, which answers with the first race when the token is
 * unknown. File data and skeletons also follow a race's variantRefRace chain.
 */
#include "Game/Char/CompositeData.h"
#include "Core/Basics/Str.h"
#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Path.h"
#include "Services/File3/File.h"
#include "Services/Packfile/PackDef.h"
#include "Services/Packfile/PackFile.h"
#include "Services/Token/Token.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

using namespace NPackFile;

namespace {

// --- Definitions of version 14 ---------------------------------------------------

const PackTypeDef g_packCompositeColorV14Def[] = {
    {PACK_TYPE_BYTE, "brightness", nullptr, 0},
    {PACK_TYPE_BYTE, "contrast", nullptr, 0},
    {PACK_TYPE_BYTE, "hue", nullptr, 0},
    {PACK_TYPE_BYTE, "saturation", nullptr, 0},
    {PACK_TYPE_BYTE, "lightness", nullptr, 0},
    {PACK_TYPE_TERMINATOR, "PackCompositeColorV14", nullptr, sizeof(PackCompositeColorV14)},
};

// rectIndex holds, per region, the position in rectArray where its rectangles start; the next
// entry ends the run. As the entries are bytes, no start can lie beyond 255.
const PackTypeDef g_packCompositeBlitRectSetV14Def[] = {
    {PACK_TYPE_WSTRING, "name", nullptr, 0},
    {PACK_TYPE_DWORD2, "size", nullptr, 0},
    {PACK_TYPE_ARRAY, "rectIndex", PackDefByte, 0},
    {PACK_TYPE_ARRAY, "rectArray", PackDefDword4, 0},
    {PACK_TYPE_TERMINATOR, "PackCompositeBlitRectSetV14", nullptr, sizeof(PackCompositeBlitRectSetV14)},
};

const PackTypeDef g_packCompositeBoneScaleParamV14Def[] = {
    {PACK_TYPE_QWORD | PACK_HINT_TOKEN, "name", nullptr, 0},
    {PACK_TYPE_BYTE, "flags", nullptr, 0},
    {PACK_TYPE_FLOAT, "max", nullptr, 0},
    {PACK_TYPE_FLOAT, "min", nullptr, 0},
    {PACK_TYPE_FLOAT3, "rotate", nullptr, 0},
    {PACK_TYPE_FLOAT3, "scale", nullptr, 0},
    {PACK_TYPE_FLOAT3, "translate", nullptr, 0},
    {PACK_TYPE_TERMINATOR, "PackCompositeBoneScaleParamV14", nullptr, sizeof(PackCompositeBoneScaleParamV14)},
};

// value is the region's weight unless the caller's morph weights hold an entry with the region's
// name.
const PackTypeDef g_packCompositeBoneScaleRegionV14Def[] = {
    {PACK_TYPE_QWORD | PACK_HINT_TOKEN, "name", nullptr, 0},
    {PACK_TYPE_FLOAT, "value", nullptr, 0},
    {PACK_TYPE_ARRAY, "Bone", g_packCompositeBoneScaleParamV14Def, 0},
    {PACK_TYPE_TERMINATOR, "PackCompositeBoneScaleRegionV14", nullptr, sizeof(PackCompositeBoneScaleRegionV14)},
};

// These weights are matched by name against the body regions; only CpsDataGetBoneScale hands them
// to the caller.
const PackTypeDef g_packCompositeMorphWeightV14Def[] = {
    {PACK_TYPE_QWORD | PACK_HINT_TOKEN, "name", nullptr, 0},
    {PACK_TYPE_FLOAT, "value", nullptr, 0},
    {PACK_TYPE_TERMINATOR, "PackCompositeMorphWeightV14", nullptr, sizeof(PackCompositeMorphWeightV14)},
};

// One layout for three lists: the table's boneScales and a race's bodyBoneScales and
// faceBoneScales.
const PackTypeDef g_packCompositeBoneScaleV14Def[] = {
    {PACK_TYPE_ARRAY, "BodyRegion", g_packCompositeBoneScaleRegionV14Def, 0},
    {PACK_TYPE_ARRAY, "MorphWeight", g_packCompositeMorphWeightV14Def, 0},
    {PACK_TYPE_TERMINATOR, "PackCompositeBoneScaleV14", nullptr, sizeof(PackCompositeBoneScaleV14)},
};

const PackTypeDef g_packCompositeBoneScaleFileV14Def[] = {
    {PACK_TYPE_WSTRING, "fileName", nullptr, 0},
    {PACK_TYPE_TERMINATOR, "PackCompositeBoneScaleFileV14", nullptr, sizeof(PackCompositeBoneScaleFileV14)},
};

const PackTypeDef g_packCompositeSkinPatternV14Def[] = {
    {PACK_TYPE_FILENAME, "chest", nullptr, 0},
    {PACK_TYPE_FILENAME, "face", nullptr, 0},
    {PACK_TYPE_FILENAME, "feet", nullptr, 0},
    {PACK_TYPE_FILENAME, "hands", nullptr, 0},
    {PACK_TYPE_FILENAME, "legs", nullptr, 0},
    {PACK_TYPE_FILENAME, "ears", nullptr, 0},
    {PACK_TYPE_TERMINATOR, "PackCompositeSkinPatternV14", nullptr, sizeof(PackCompositeSkinPatternV14)},
};

// dyeFlags packs one two-bit mode per colour channel, channel 0 in the lowest bits. A channel also
// needs its maskDye file to count as used, see CpsIntIsColorChannelUsed.
const PackTypeDef g_packCompositeFileDataV14Def[] = {
    {PACK_TYPE_QWORD | PACK_HINT_TOKEN, "name", nullptr, 0},
    {PACK_TYPE_BYTE, "type", nullptr, 0},
    {PACK_TYPE_BYTE, "flags", nullptr, 0},
    {PACK_TYPE_FILENAME, "meshBase", nullptr, 0},
    {PACK_TYPE_FILENAME, "meshOverlap", nullptr, 0},
    {PACK_TYPE_FILENAME, "maskDye1", nullptr, 0},
    {PACK_TYPE_FILENAME, "maskDye2", nullptr, 0},
    {PACK_TYPE_FILENAME, "maskDye3", nullptr, 0},
    {PACK_TYPE_FILENAME, "maskDye4", nullptr, 0},
    {PACK_TYPE_FILENAME, "maskCut", nullptr, 0},
    {PACK_TYPE_FILENAME, "textureBase", nullptr, 0},
    {PACK_TYPE_FILENAME, "textureNormal", nullptr, 0},
    {PACK_TYPE_DWORD | PACK_HINT_HEX, "dyeFlags", nullptr, 0},
    {PACK_TYPE_DWORD | PACK_HINT_HEX, "hideFlags", nullptr, 0},
    {PACK_TYPE_DWORD | PACK_HINT_HEX, "skinFlags", nullptr, 0},
    {PACK_TYPE_BYTE, "blitRectIndex", nullptr, 0},
    {PACK_TYPE_TERMINATOR, "PackCompositeFileDataV14", nullptr, sizeof(PackCompositeFileDataV14)},
};

const PackTypeDef g_packCompositeVariantComponentV14Def[] = {
    {PACK_TYPE_QWORD | PACK_HINT_TOKEN, "nameToken", nullptr, 0},
    {PACK_TYPE_STRUCT, "color0", g_packCompositeColorV14Def, 0},
    {PACK_TYPE_STRUCT, "color1", g_packCompositeColorV14Def, 0},
    {PACK_TYPE_STRUCT, "color2", g_packCompositeColorV14Def, 0},
    {PACK_TYPE_STRUCT, "color3", g_packCompositeColorV14Def, 0},
    {PACK_TYPE_TERMINATOR, "PackCompositeVariantComponentV14", nullptr, sizeof(PackCompositeVariantComponentV14)},
};

const PackTypeDef g_packCompositeVariantV14Def[] = {
    {PACK_TYPE_QWORD | PACK_HINT_TOKEN, "token", nullptr, 0},
    {PACK_TYPE_DWORD, "boneScaleIndex", nullptr, 0},
    {PACK_TYPE_ARRAY, "components", g_packCompositeVariantComponentV14Def, 0},
    {PACK_TYPE_STRUCT, "eyeColor", g_packCompositeColorV14Def, 0},
    {PACK_TYPE_STRUCT, "hairColor", g_packCompositeColorV14Def, 0},
    {PACK_TYPE_STRUCT, "hairColor2", g_packCompositeColorV14Def, 0},
    {PACK_TYPE_STRUCT, "patternColor", g_packCompositeColorV14Def, 0},
    {PACK_TYPE_STRUCT, "skinColor", g_packCompositeColorV14Def, 0},
    {PACK_TYPE_DWORD, "skinIndex", nullptr, 0},
    {PACK_TYPE_TERMINATOR, "PackCompositeVariantV14", nullptr, sizeof(PackCompositeVariantV14)},
};

// variantRefRace names the race searched next when this one lacks a file or skeleton; zero ends
// the search. Beards and skin patterns are picked by an index from 1, with 0 for none; faces, ears
// and hair styles by an index from 0.
const PackTypeDef g_packCompositeRaceDataV14Def[] = {
    {PACK_TYPE_WSTRING, "name", nullptr, 0},
    {PACK_TYPE_QWORD | PACK_HINT_TOKEN, "nameToken", nullptr, 0},
    {PACK_TYPE_QWORD | PACK_HINT_TOKEN, "baseHeadToken", nullptr, 0},
    {PACK_TYPE_ARRAY, "beard", PackDefQword, 0},
    {PACK_TYPE_ARRAY, "bodyBoneScales", g_packCompositeBoneScaleV14Def, 0},
    {PACK_TYPE_ARRAY, "bodyBoneScaleFiles", g_packCompositeBoneScaleFileV14Def, 0},
    {PACK_TYPE_ARRAY, "ears", PackDefQword, 0},
    {PACK_TYPE_WSTRING, "eyeColorPalette", nullptr, 0},
    {PACK_TYPE_ARRAY, "faceBoneScales", g_packCompositeBoneScaleV14Def, 0},
    {PACK_TYPE_ARRAY, "faces", PackDefQword, 0},
    {PACK_TYPE_ARRAY, "fileData", g_packCompositeFileDataV14Def, 0},
    {PACK_TYPE_DWORD | PACK_HINT_HEX, "flags", nullptr, 0},
    {PACK_TYPE_ARRAY, "hairStyles", PackDefQword, 0},
    {PACK_TYPE_WSTRING, "hairColorPalette", nullptr, 0},
    {PACK_TYPE_FILENAME, "skeletonFile", nullptr, 0},
    {PACK_TYPE_ARRAY, "skinPatterns", g_packCompositeSkinPatternV14Def, 0},
    {PACK_TYPE_WSTRING, "skinColorPalette", nullptr, 0},
    {PACK_TYPE_WSTRING, "skinPatternPalette", nullptr, 0},
    {PACK_TYPE_BYTE, "skinStyleCount", nullptr, 0},
    {PACK_TYPE_DWORD, "type", nullptr, 0},
    {PACK_TYPE_QWORD | PACK_HINT_TOKEN, "variantRefRace", nullptr, 0},
    {PACK_TYPE_ARRAY, "variants", g_packCompositeVariantV14Def, 0},
    {PACK_TYPE_TERMINATOR, "PackCompositeRaceDataV14", nullptr, sizeof(PackCompositeRaceDataV14)},
};

// --- The index -----------------------------------------------------------------

// One key of the file-data and variant tables, sorted by {race, token};
// of equal keys the first record of the file is found.
struct CpsKey {
    uint64_t m_raceSex;
    uint64_t m_token;
    // Points into the locked chunk. Its type depends on the vector: a file-data record in
    // m_fileData, a variant record in m_variants.
    const void* m_record;
};

// The record takes no part in the order, so a probe with a null record can be compared and
// duplicates count as equal.
bool CpsKeyLess(const CpsKey& a, const CpsKey& b) {
    return a.m_raceSex != b.m_raceSex ? a.m_raceSex < b.m_raceSex : a.m_token < b.m_token;
}

// The palette names of a race record, copied out of the chunk (its
// strings may lie at odd addresses).
struct CpsRacePalettes {
    // An empty string here stands for a race without that palette, or one whose name could not be
    // read.
    std::u16string m_eye;
    std::u16string m_hair;
    std::u16string m_skin;
    std::u16string m_skinPattern;
};

// State of the loaded file together with the tables derived from it. It implements the palette
// interface so that the appearance code can ask for palette names without knowing the pack format.
class CCpsIndex final : public ICharCompositePalettes {
public:
    ~CCpsIndex() { Clear(); }

    const char16_t* GetEyeColorPalette(uint64_t raceSex) const override {
        return Palette(raceSex, &CpsRacePalettes::m_eye);
    }
    const char16_t* GetHairColorPalette(uint64_t raceSex) const override {
        return Palette(raceSex, &CpsRacePalettes::m_hair);
    }
    const char16_t* GetSkinColorPalette(uint64_t raceSex) const override {
        return Palette(raceSex, &CpsRacePalettes::m_skin);
    }
    const char16_t* GetSkinPatternColorPalette(uint64_t raceSex) const override {
        return Palette(raceSex, &CpsRacePalettes::m_skinPattern);
    }

    // Empties just the derived tables. The file, table and previous palette source are left to
    // CpsDataUnload, which still needs them to give the file back.
    void Clear() {
        m_fileData.clear();
        m_variants.clear();
        m_palettes.clear();
        // Forgetting the last token lets the same unknown race be logged once more after a reload.
        m_loggedRace = 0;
    }

    // Holds the reference taken over from CpsDataAdopt until CpsDataUnload releases it.
    IPackFile* m_file = nullptr;
    // Root of the locked chunk inside m_file; null means that nothing is loaded.
    const PackCompositeV14* m_table = nullptr;
    std::vector<CpsKey> m_fileData;
    std::vector<CpsKey> m_variants;
    // Kept in the order of raceSexData, so an index from CpsDataGetRaceSexIndex fits both.
    std::vector<CpsRacePalettes> m_palettes;  // one per race record
    uint64_t m_loggedRace = 0;  // the last race token logged as unknown
    // The source that was registered before s_index, put back on unload.
    const ICharCompositePalettes* m_previousPalettes = nullptr;

private:
    const char16_t* Palette(uint64_t raceSex, std::u16string CpsRacePalettes::* member) const;
};

CCpsIndex s_index;
// Independent of the loaded file: an unload leaves it as it is, and it is 0 until first set.
uint64_t s_playerRace = 0;

// Reads through a fixed buffer of 1024 UTF-16 units. A failed read gives an empty string, which
// Palette then reports as null.
std::u16string CpsCopyText(const CpsPackString& field) {
    char16_t buffer[1024];
    return CpsDataReadText(field, buffer, 1024) ? std::u16string(buffer) : std::u16string();
}

// An index past the end gives null, so callers can pass an index from outside without a check of
// their own.
template <class T>
const T* CpsRecord(const TPackArray<T>& array, unsigned index) {
    return index < array.Count() ? array.Data() + index : nullptr;
}

// Returns 0 for an index past the end. The bytes are copied because a plain 64-bit read would need
// an aligned array.
uint64_t CpsToken(const TPackArray<uint64_t>& array, unsigned index) {
    uint64_t token = 0;
    if (index < array.Count())
        std::memcpy(&token, array.Data() + index, sizeof(token));
    return token;
}

// Binary search, so the keys must already be sorted by CpsKeyLess. lower_bound stops at the first
// key that is not less than the probe, which may be a different one, hence the test for equality;
// among duplicates it lands on the earliest.
const CpsKey* CpsFind(const std::vector<CpsKey>& keys, uint64_t raceSex, uint64_t token) {
    const CpsKey probe{raceSex, token, nullptr};
    const auto it = std::lower_bound(keys.begin(), keys.end(), probe, CpsKeyLess);
    return it != keys.end() && it->m_raceSex == raceSex && it->m_token == token ? &*it : nullptr;
}

// Appends to the vectors without emptying them, so it must run once per load, after Clear and
// after m_table is set.
void CpsIndexBuild() {
    const PackCompositeV14* table = s_index.m_table;
    const unsigned races = table->raceSexData.Count();
    for (unsigned r = 0; r < races; ++r) {
        const PackCompositeRaceDataV14& race = table->raceSexData.Data()[r];
        const uint64_t raceSex = race.nameToken;
        for (unsigned i = 0; i < race.fileData.Count(); ++i)
            s_index.m_fileData.push_back({raceSex, race.fileData.Data()[i].name, race.fileData.Data() + i});
        for (unsigned i = 0; i < race.variants.Count(); ++i)
            s_index.m_variants.push_back({raceSex, race.variants.Data()[i].token, race.variants.Data() + i});
        // Pushed for each race even when the names are empty; leaving one out would shift the
        // palettes of the races behind it.
        s_index.m_palettes.push_back({CpsCopyText(race.eyeColorPalette), CpsCopyText(race.hairColorPalette),
                                      CpsCopyText(race.skinColorPalette), CpsCopyText(race.skinPatternPalette)});
    }
    // The sort must be stable: records with equal race and token keep their file order, which is
    // what makes the first of them win in CpsFind. The keys were collected race by race, not in
    // token order, so the binary search depends on this step.
    std::stable_sort(s_index.m_fileData.begin(), s_index.m_fileData.end(), CpsKeyLess);
    std::stable_sort(s_index.m_variants.begin(), s_index.m_variants.end(), CpsKeyLess);
}

// The filter table: version 14 is read; older versions name no layout here,
// so a chunk at one of them is removed and the file fails to read.
const PackFilterVersion s_versions[COMPOSITE_DATA_VERSION + 1] = {
    {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {g_packCompositeV14Def, nullptr, 0},
};

// Takes over the caller's reference to the file: it is released here on failure and kept in
// s_index on success. Expects s_index to be empty, which both loaders ensure by unloading first.
bool CpsDataAdopt(IPackFile* file) {
    // A missing or broken file leaves the data unloaded with one error line:
    // composites then fail as for an unknown race, and the client goes on.
    if (!file) {
        LogMsg(LOG_SEVERITY_ERROR, "Composite: Failed to open composite data file");
        return false;
    }
    // The second value is the number of entries in s_versions, one more than the highest version
    // because version 0 has an entry too.
    const PackFilter filter = {COMPOSITE_DATA_FOURCC, COMPOSITE_DATA_VERSION + 1, s_versions};
    // Must come before the lock, since it settles whether the chunk is still there to be found.
    file->Filter(1, &filter, nullptr);
    const void* root = file->LockChunkChecked(COMPOSITE_DATA_FOURCC, COMPOSITE_DATA_VERSION, g_packCompositeV14Def);
    if (!root) {
        file->Release();
        LogMsg(LOG_SEVERITY_ERROR, "Composite: Failed to read composite data file");
        return false;
    }
    // Both fields are set before CpsIndexBuild, which reads the table from s_index.
    s_index.m_file = file;
    s_index.m_table = static_cast<const PackCompositeV14*>(root);
    CpsIndexBuild();
    // Registered last, when the palette copies are complete, so a question from the appearance
    // code never meets a half-built index. The returned source is kept for the unload.
    s_index.m_previousPalettes = CharAppearanceSetCompositePalettes(&s_index);
    return true;
}

// The race that a race falls back to, or null; a chain that returns to a
// race already passed ends after as many steps as there are races.
const PackCompositeRaceDataV14* CpsFallbackRace(const PackCompositeRaceDataV14* race, unsigned* steps) {
    // The caller keeps steps at 0 before the first call and passes the same counter through the
    // whole walk. With 3 races of which two point at each other, steps 1 to 3 succeed and the
    // fourth returns null. A race without a reference ends the walk without counting.
    if (!race->variantRefRace || ++*steps > s_index.m_table->raceSexData.Count())
        return nullptr;
    const uint64_t ref = race->variantRefRace;
    // Searches by itself instead of calling CpsDataGetRaceSexIndex: a reference to a race that is
    // not in the file simply ends the chain, with no report and no first race in its place.
    for (unsigned r = 0; r < s_index.m_table->raceSexData.Count(); ++r)
        if (s_index.m_table->raceSexData.Data()[r].nameToken == ref)
            return s_index.m_table->raceSexData.Data() + r;
    return nullptr;
}

// Wraps an index past the end: with 5 tokens, index 7 gives the one at 2. An empty list gives 0
// and avoids a division by zero.
uint64_t CpsWrapped(const TPackArray<uint64_t>& tokens, unsigned index) {
    const unsigned count = tokens.Count();
    return count ? CpsToken(tokens, index % count) : 0;
}

// Compares the low 60 bits only, as the top four hold the variant number; variant 3 of a token
// therefore matches its variant 0. The result 0 means either the first entry or no match, and
// callers cannot tell the two apart.
unsigned CpsFindIgnoringVariant(const TPackArray<uint64_t>& tokens, uint64_t token) {
    constexpr uint64_t mask = (uint64_t(1) << 60) - 1;
    for (unsigned i = 0; i < tokens.Count(); ++i)
        if ((CpsToken(tokens, i) & mask) == (token & mask))
            return i;
    return 0;
}

// The first entry with the name wins, so the order of the list decides between duplicates. A null
// list is allowed and gives the fallback.
float CpsMorphWeight(const TFArray<CompositeWeight>* morphWeights, uint64_t name, float fallback) {
    if (morphWeights)
        for (const CompositeWeight& weight : *morphWeights)
            if (weight.m_token == name)
                return weight.m_weight;
    return fallback;
}

// Appends to scales and clears nothing, so body, face and variant scales can be gathered by
// several calls into one object.
void CpsAppendRegions(const PackCompositeBoneScaleV14& record, const TFArray<CompositeWeight>* morphWeights,
                      CompositeBoneScales* scales) {
    for (unsigned r = 0; r < record.BodyRegion.Count(); ++r) {
        const PackCompositeBoneScaleRegionV14& region = record.BodyRegion.Data()[r];
        // The bone count at this moment is the index of the region's first bone, so the region
        // must be recorded before its bones are added. With 4 bones present and 3 in this region,
        // it covers bones 4 to 6.
        const CompositeBoneScaleRegion out = {CpsMorphWeight(morphWeights, region.name, region.value),
                                              scales->m_bones.Count(), region.Bone.Count()};
        scales->m_regions.Add(out);
        for (unsigned b = 0; b < region.Bone.Count(); ++b) {
            const PackCompositeBoneScaleParamV14& param = region.Bone.Data()[b];
            CompositeBoneScaleBone bone{};
            bone.m_name = param.name;
            // Only the two lowest flag bits are passed on.
            bone.m_flags = param.flags & 3u;
            std::memcpy(bone.m_rotate, param.rotate, sizeof(bone.m_rotate));
            std::memcpy(bone.m_scale, param.scale, sizeof(bone.m_scale));
            std::memcpy(bone.m_translate, param.translate, sizeof(bone.m_translate));
            scales->m_bones.Add(bone);
            // One limit is added per bone, which keeps m_limits and m_bones parallel when both
            // grow only here. The order is min, max, the reverse of the pack definition.
            scales->m_limits.Add(CompositeBoneScaleLimit{param.min, param.max});
        }
    }
}

// Replaces m by x times m, both taken as 4 x 4 matrices whose last row is 0 0 0 1; x thus acts
// after what m already does. The term for column 3 carries x's own shift. The separate result is
// needed because m is read until the last element is computed.
void CpsMultiply(const float x[3][4], float m[3][4]) {
    float result[3][4];
    for (unsigned r = 0; r < 3; ++r)
        for (unsigned c = 0; c < 4; ++c)
            result[r][c] = x[r][0] * m[0][c] + x[r][1] * m[1][c] + x[r][2] * m[2][c] + (c == 3 ? x[r][3] : 0.0f);
    std::memcpy(m, result, sizeof(result));
}

// Turns the grey axis onto the third axis.
constexpr float s_greyBasis[3][3] = {
    {0.707107f, 0.0f, -0.707107f},
    {-0.408248f, 0.816497f, -0.408248f},
    {0.57735f, 0.57735f, 0.57735f},
};

}  // namespace

// Top-level layout of the chunk. It lies outside the unnamed namespace, and s_versions and
// CpsDataAdopt above already refer to it, so its declaration must be visible before them.
const PackTypeDef g_packCompositeV14Def[] = {
    {PACK_TYPE_ARRAY, "armorColorIds", PackDefDword, 0},
    {PACK_TYPE_ARRAY, "blitRects", g_packCompositeBlitRectSetV14Def, 0},
    {PACK_TYPE_ARRAY, "boneScales", g_packCompositeBoneScaleV14Def, 0},
    {PACK_TYPE_ARRAY, "raceSexData", g_packCompositeRaceDataV14Def, 0},
    {PACK_TYPE_WORD, "configVersion", nullptr, 0},
    {PACK_TYPE_TERMINATOR, "PackCompositeV14", nullptr, sizeof(PackCompositeV14)},
};

// An unknown race gets the first race's palette; null means no races or an empty name. The text
// belongs to m_palettes and is valid until the next load or unload. The lookup precedes the test
// for empty palettes so that a request without data is still reported.
const char16_t* CCpsIndex::Palette(uint64_t raceSex, std::u16string CpsRacePalettes::* member) const {
    const int index = CpsDataGetRaceSexIndex(raceSex);
    if (m_palettes.empty())
        return nullptr;
    const std::u16string& text = m_palettes[index < 0 ? 0 : unsigned(index)].*member;
    return text.empty() ? nullptr : text.c_str();
}

// --- Loading -----------------------------------------------------------------

bool CpsDataLoad(const char16_t* fileName) {
    ASSERTMSG(fileName, "compositeFile");
    CpsDataUnload();
    uint32_t fileType = 0;
    return CpsDataAdopt(fileName ? PackFileLoad(fileName, PACKFILE_CREATE_READ_ONLY, COMPOSITE_DATA_MEM_ARENA,
                                                COMPOSITE_DATA_MEM_CATEGORY, &fileType)
                                 : nullptr);
}

// Works like CpsDataLoad on a file already in memory. An image whose type is not recognised
// becomes a null file and takes the same error path.
bool CpsDataLoadImage(uint32_t bytes, const void* data) {
    CpsDataUnload();
    return CpsDataAdopt(PackFileGetType(bytes, data) ? PackFileCreate(0, bytes, data, COMPOSITE_DATA_MEM_ARENA,
                                                                      COMPOSITE_DATA_MEM_CATEGORY)
                                                     : nullptr);
}

// Can be called with nothing loaded. The former palette source is restored first, while the index
// is still whole; then the chunk is unlocked and the file released, in this order because the
// chunk belongs to the file.
void CpsDataUnload() {
    if (s_index.m_file) {
        CharAppearanceSetCompositePalettes(s_index.m_previousPalettes);
        s_index.m_file->UnlockChunk(COMPOSITE_DATA_FOURCC);
        s_index.m_file->Release();
    }
    s_index.m_file = nullptr;
    s_index.m_table = nullptr;
    s_index.m_previousPalettes = nullptr;
    s_index.Clear();
}

bool CpsDataIsLoaded() {
    return s_index.m_table != nullptr;
}

const PackCompositeV14* CpsDataGetTable() {
    return s_index.m_table;
}

// --- Race/sex lookups ----------------------------------------------------------

int CpsDataGetRaceSexIndex(uint64_t raceSex) {
    const unsigned races = s_index.m_table ? s_index.m_table->raceSexData.Count() : 0;
    for (unsigned r = 0; r < races; ++r)
        if (s_index.m_table->raceSexData.Data()[r].nameToken == raceSex)
            return int(r);
    if (races) {
        ASSERT_ALWAYS("0");
    } else if (s_index.m_loggedRace != raceSex) {
        s_index.m_loggedRace = raceSex;
        char text[16];
        // A zero token is shown as empty text; 1 takes its place in the conversion, whose result
        // is then not used.
        Token64ToStr(raceSex ? raceSex : 1, text, sizeof(text));
        LogMsg(LOG_SEVERITY_ERROR, "Composite: no composite data for race '%s'", raceSex ? text : "");
    }
    return -1;
}

// Null only when there are no races. An unknown race gets the first record, so a non-null result
// does not prove that raceSex exists; compare nameToken where that matters.
const PackCompositeRaceDataV14* CpsDataGetRaceData(uint64_t raceSex) {
    const int index = CpsDataGetRaceSexIndex(raceSex);
    const unsigned races = s_index.m_table ? s_index.m_table->raceSexData.Count() : 0;
    return races ? s_index.m_table->raceSexData.Data() + (index < 0 ? 0 : index) : nullptr;
}

// Tries the race itself, then each race along its fallback chain, and returns the first hit.
// Callers that merely probe for a token pass logMissing as false to keep the log quiet.
const PackCompositeFileDataV14* CpsDataFindFileData(uint64_t raceSex, uint64_t compositeToken, bool logMissing) {
    ASSERT(raceSex);
    ASSERT(compositeToken);
    const PackCompositeRaceDataV14* race = CpsDataGetRaceData(raceSex);
    unsigned steps = 0;
    // Searches with the record's own nameToken, not with raceSex: for an unknown race the walk
    // starts at the first race and must look up that race's files.
    for (const PackCompositeRaceDataV14* at = race; at; at = CpsFallbackRace(at, &steps))
        if (const CpsKey* key = CpsFind(s_index.m_fileData, at->nameToken, compositeToken))
            return static_cast<const PackCompositeFileDataV14*>(key->m_record);
    // Without a race record the race lookup has already dealt with the report, so a second line
    // about the token is left out.
    if (race && logMissing) {
        char token[16];
        char raceText[16];
        Token64ToStr(compositeToken ? compositeToken : 1, token, sizeof(token));
        Token64ToStr(raceSex ? raceSex : 1, raceText, sizeof(raceText));
        LogMsg(LOG_SEVERITY_ERROR, "Failed to find composite token '%s' for race '%s'", compositeToken ? token : "",
               raceSex ? raceText : "");
    }
    return nullptr;
}

// Exact match only: unlike file data, a variant is looked for neither in the first race nor along
// variantRefRace.
const PackCompositeVariantV14* CpsDataFindVariant(uint64_t raceSex, uint64_t variantToken) {
    ASSERTMSG(raceSex, "raceToken");
    const CpsKey* key = CpsFind(s_index.m_variants, raceSex, variantToken);
    return key ? static_cast<const PackCompositeVariantV14*>(key->m_record) : nullptr;
}

const PackCompositeBlitRectSetV14* CpsDataGetBlitRectSet(unsigned index) {
    const bool inside = s_index.m_table && index < s_index.m_table->blitRects.Count();
    ASSERTMSG(inside, "blitRectSet < s_compositeTable->blitRectCount");
    return inside ? s_index.m_table->blitRects.Data() + index : nullptr;
}

// Both outputs are always written. With rectIndex {0, 2, 5} and 7 rectangles, region 1 gives first
// 2 and count 3, region 2 runs to the end with first 5 and count 2, and region 3 gives 0 and 0. A
// null set has no regions.
void CpsDataGetRegionRects(const PackCompositeBlitRectSetV14* set, unsigned region, unsigned* first,
                           unsigned* count) {
    *first = 0;
    *count = 0;
    const unsigned listed = set ? set->rectIndex.Count() : 0;
    if (region >= listed)
        return;
    const unsigned rects = set->rectArray.Count();
    // Both ends are clamped to the number of rectangles, and a start that lies behind the next one
    // gives count 0, so the range never leaves rectArray.
    const unsigned begin = std::min(unsigned(set->rectIndex.Data()[region]), rects);
    const unsigned end = region + 1 < listed ? std::min(unsigned(set->rectIndex.Data()[region + 1]), rects) : rects;
    *first = begin;
    *count = end > begin ? end - begin : 0;
}

// Index 0 means no beard; the others count from 1 and wrap. With 3 beards, index 3 gives the last
// and index 4 the first again.
uint64_t CpsDataGetBeard(unsigned index, uint64_t raceSex) {
    const PackCompositeRaceDataV14* race = CpsDataGetRaceData(raceSex);
    const unsigned count = race ? race->beard.Count() : 0;
    return count && index ? CpsToken(race->beard, (index - 1) % count) : 0;
}

uint64_t CpsDataGetEar(unsigned index, uint64_t raceSex) {
    const PackCompositeRaceDataV14* race = CpsDataGetRaceData(raceSex);
    return race ? CpsWrapped(race->ears, index) : 0;
}

// Two ways of counting: without offeredOnly the index runs over the whole list and wraps; with it,
// only over faces flagged as a choice, and it does not wrap.
uint64_t CpsDataGetFace(unsigned index, bool offeredOnly, uint64_t raceSex) {
    const PackCompositeRaceDataV14* race = CpsDataGetRaceData(raceSex);
    const unsigned count = race ? race->faces.Count() : 0;
    ASSERTMSG(!race || count, "raceData.faceCount");
    if (!count)
        return 0;
    if (!offeredOnly)
        return CpsToken(race->faces, index % count);
    unsigned offered = 0;
    for (unsigned i = 0; i < count; ++i) {
        const uint64_t face = CpsToken(race->faces, i);
        // Zero entries are skipped before the lookup, which asserts a non-zero token.
        const PackCompositeFileDataV14* data = face ? CpsDataFindFileData(raceSex, face, false) : nullptr;
        // The counter moves only for flagged faces, because the tests before it cut the expression
        // short. With flagged faces at positions 1 and 3, index 1 passes over position 1 and
        // returns the face at 3.
        if (data && (data->flags & COMPOSITE_FILE_FLAG_FACE_CHOICE) && offered++ == index)
            return face;
    }
    // Too few offered faces: the first of the list is returned, whether it is flagged or not.
    return CpsToken(race->faces, 0);
}

uint64_t CpsDataGetHairStyle(unsigned index, uint64_t raceSex) {
    const PackCompositeRaceDataV14* race = CpsDataGetRaceData(raceSex);
    ASSERTMSG(!race || race->hairStyles.Count(), "raceData.hairCount");
    return race ? CpsWrapped(race->hairStyles, index) : 0;
}

// Counts like CpsDataGetBeard: 0 is no pattern and gives null, 1 is the first record, and larger
// values wrap.
const PackCompositeSkinPatternV14* CpsDataGetSkinPattern(unsigned index, uint64_t raceSex) {
    const PackCompositeRaceDataV14* race = CpsDataGetRaceData(raceSex);
    const unsigned count = race ? race->skinPatterns.Count() : 0;
    return count && index ? race->skinPatterns.Data() + (index - 1) % count : nullptr;
}

// The position refers to the full face list, so it fits CpsDataGetFace with offeredOnly false, not
// the count of offered faces. An unknown token gives 0, the first face.
unsigned CpsDataFindFace(uint64_t raceSex, uint64_t token) {
    const PackCompositeRaceDataV14* race = CpsDataGetRaceData(raceSex);
    return race ? CpsFindIgnoringVariant(race->faces, token) : 0;
}

unsigned CpsDataFindHairStyle(uint64_t raceSex, uint64_t token) {
    const PackCompositeRaceDataV14* race = CpsDataGetRaceData(raceSex);
    return race ? CpsFindIgnoringVariant(race->hairStyles, token) : 0;
}

// Leaves out the choice of no beard: the distinct indices for CpsDataGetBeard run from 0 to this
// count inclusive.
unsigned CpsDataGetBeardCount(uint64_t raceSex) {
    const PackCompositeRaceDataV14* race = CpsDataGetRaceData(raceSex);
    return race ? race->beard.Count() : 0;
}

// Ears have no empty choice, so their distinct indices end at this count minus one.
unsigned CpsDataGetEarCount(uint64_t raceSex) {
    const PackCompositeRaceDataV14* race = CpsDataGetRaceData(raceSex);
    return race ? race->ears.Count() : 0;
}

unsigned CpsDataGetSkinPatternCount(uint64_t raceSex) {
    const PackCompositeRaceDataV14* race = CpsDataGetRaceData(raceSex);
    return race ? race->skinPatterns.Count() : 0;
}

// This and the next three ask s_index directly, whatever palette source is registered at the
// moment. The rules of CCpsIndex::Palette for null and lifetime apply.
const char16_t* CpsDataGetEyeColorPalette(uint64_t raceSex) {
    return s_index.GetEyeColorPalette(raceSex);
}

const char16_t* CpsDataGetHairColorPalette(uint64_t raceSex) {
    return s_index.GetHairColorPalette(raceSex);
}

const char16_t* CpsDataGetSkinColorPalette(uint64_t raceSex) {
    return s_index.GetSkinColorPalette(raceSex);
}

const char16_t* CpsDataGetSkinPatternPalette(uint64_t raceSex) {
    return s_index.GetSkinPatternColorPalette(raceSex);
}

bool CpsDataReadText(const CpsPackString& field, char16_t* buffer, unsigned chars) {
    return PackReadString(field, buffer, chars);
}

// A race whose skeleton name is empty or unreadable passes the question on to its fallback race.
// When the chain ends without a name, the buffer is emptied, as a failed attempt may have written
// to it.
bool CpsDataGetSkeletonFile(uint64_t raceSex, char16_t* buffer, unsigned chars) {
    unsigned steps = 0;
    for (const PackCompositeRaceDataV14* race = CpsDataGetRaceData(raceSex); race;
         race = CpsFallbackRace(race, &steps))
        if (CpsDataReadText(race->skeletonFile, buffer, chars) && buffer[0])
            return true;
    if (chars)
        buffer[0] = 0;
    return false;
}

// Matches by file name without regard to case. The folder is cut from the argument but not from
// the entries, so an entry matches only if it is stored as a bare name. Returns -1 when nothing
// fits.
int CpsDataFindBodyBoneScaleFile(const char16_t* fileName, uint64_t raceSex) {
    if (!fileName || !fileName[0])
        return -1;
    const PackCompositeRaceDataV14* race = CpsDataGetRaceData(raceSex);
    if (!race)
        return -1;
    char16_t name[260];
    StrCopy(name, PathFindFileName(fileName), 260);
    for (unsigned i = 0; i < race->bodyBoneScaleFiles.Count(); ++i) {
        char16_t entry[260];
        if (CpsDataReadText(race->bodyBoneScaleFiles.Data()[i].fileName, entry, 260) && !StrCmpI(entry, name, 260))
            return int(i);
    }
    return -1;
}

// An index past the end adds nothing, whereas CpsDataGetFaceBoneScale wraps its index. The morph
// weights stored in the record itself are not used by either.
void CpsDataGetBodyBoneScale(unsigned index, uint64_t raceSex, const TFArray<CompositeWeight>* morphWeights,
                             CompositeBoneScales* scales) {
    const PackCompositeRaceDataV14* race = CpsDataGetRaceData(raceSex);
    if (const PackCompositeBoneScaleV14* record = race ? CpsRecord(race->bodyBoneScales, index) : nullptr)
        CpsAppendRegions(*record, morphWeights, scales);
}

void CpsDataGetFaceBoneScale(unsigned index, uint64_t raceSex, const TFArray<CompositeWeight>* morphWeights,
                             CompositeBoneScales* scales) {
    const PackCompositeRaceDataV14* race = CpsDataGetRaceData(raceSex);
    const unsigned count = race ? race->faceBoneScales.Count() : 0;
    if (count)
        CpsAppendRegions(race->faceBoneScales.Data()[index % count], morphWeights, scales);
}

// Serves the table's shared list, which belongs to no race. Both outputs are appended to.
void CpsDataGetBoneScale(unsigned index, CompositeBoneScales* scales, TFArray<CompositeWeight>* morphWeights) {
    ASSERT(morphWeights);
    ASSERTMSG(scales, "boneScaleRegions");
    ASSERTMSG(s_index.m_table, "s_compositeTable");
    const PackCompositeBoneScaleV14* record = s_index.m_table ? CpsRecord(s_index.m_table->boneScales, index) : nullptr;
    ASSERTMSG(!s_index.m_table || record, "boneScaleIndex < s_compositeTable->boneScaleCount");
    if (!record || !scales || !morphWeights)
        return;
    // The record's weights must be added before the regions, which look their values up in this
    // same list. Entries the caller already had come earlier and therefore win over the record's
    // weight of the same name.
    for (unsigned i = 0; i < record->MorphWeight.Count(); ++i) {
        const PackCompositeMorphWeightV14& weight = record->MorphWeight.Data()[i];
        morphWeights->Add(CompositeWeight{weight.name, weight.value});
    }
    CpsAppendRegions(*record, morphWeights, scales);
}

// COMPOSITE_TYPE_NONE stands for a token without a file, which is not logged.
unsigned CpsDataGetCompositeType(uint64_t raceSex, uint64_t compositeToken) {
    const PackCompositeFileDataV14* data = CpsDataFindFileData(raceSex, compositeToken, false);
    return data ? data->type : COMPOSITE_TYPE_NONE;
}

// Two bits per channel: with dyeFlags 9 (binary 1001), channel 0 has mode 1, channel 1 mode 2 and
// the others 0. A missing file or a channel out of range also gives 0, so 0 does not prove that
// the file exists.
unsigned CpsIntGetColorChannelMode(unsigned channel, uint64_t raceSex, uint64_t compositeToken) {
    ASSERTMSG(channel < COMPOSITE_COLOR_CHANNELS, "channel < COMPOSITE_COLOR_CHANNELS");
    const PackCompositeFileDataV14* data =
        channel < COMPOSITE_COLOR_CHANNELS ? CpsDataFindFileData(raceSex, compositeToken, false) : nullptr;
    return data ? (data->dyeFlags >> (2 * channel)) & 3u : 0;
}

// A channel counts as used when its dye mask names a file and the record does not forbid dyes; the
// mode bits in dyeFlags play no part.
bool CpsIntIsColorChannelUsed(unsigned channel, uint64_t raceSex, uint64_t compositeToken) {
    ASSERTMSG(channel < COMPOSITE_COLOR_CHANNELS, "colorChannel < COMPOSITE_COLOR_CHANNELS");
    const PackCompositeFileDataV14* data =
        channel < COMPOSITE_COLOR_CHANNELS ? CpsDataFindFileData(raceSex, compositeToken, false) : nullptr;
    if (!data || (data->flags & COMPOSITE_FILE_FLAG_NO_DYES))
        return false;
    const CpsPackFile* masks[COMPOSITE_COLOR_CHANNELS] = {&data->maskDye1, &data->maskDye2, &data->maskDye3,
                                                          &data->maskDye4};
    return masks[channel]->Get() != nullptr;
}

// Counts upwards from variant 0 and stops at the first gap: with variants 0, 1 and 3 present the
// answer is 2. The variant bits of the given token are ignored.
unsigned CpsDataCountTokenVariants(uint64_t raceSex, uint64_t compositeToken) {
    ASSERT(compositeToken);
    constexpr uint64_t mask = (uint64_t(1) << 60) - 1;
    // Variant 0 is the token without its variant bits: a token made of those
    // bits alone names no file, so it has no variants.
    const uint64_t base = compositeToken & mask;
    if (!base)
        return 0;
    unsigned variants = 0;
    // Four bits allow 16 variants; without that limit the shift by 60 would drop the higher bits
    // and find variant 0 again. Files from fallback races count too.
    while (variants < 16 && CpsDataFindFileData(raceSex, base | uint64_t(variants) << 60, false))
        ++variants;
    return variants;
}

// --- Colours -------------------------------------------------------------------

CompositeColor CpsDataDecodeColor(const PackCompositeColorV14& color) {
    constexpr float twoPi = 6.28318530717958647692f;
    return CompositeColor{color.brightness / 128.0f - 1.0f, color.contrast / 128.0f, color.hue / 256.0f * twoPi,
                          color.saturation / 128.0f, color.lightness / 128.0f};
}

// Builds a 3 x 4 matrix for channel values from 0 to 255, column 3 being a shift. Contrast and
// brightness act first, then hue, saturation and lightness. The exact comparisons work for decoded
// colours, since 128 / 128 is exactly 1, so a neutral colour keeps the identity free of rounding.
void CpsIntColorMatrix(const CompositeColor& color, float matrix[3][4]) {
    for (unsigned r = 0; r < 3; ++r)
        for (unsigned c = 0; c < 4; ++c)
            matrix[r][c] = r == c ? 1.0f : 0.0f;
    if (color.m_brightness != 0.0f || color.m_contrast != 1.0f) {
        // The shift keeps the middle value 128 in place when only contrast changes: contrast 2
        // gives a shift of -128, and 128 * 2 - 128 is 128 again. Brightness 0.5 at contrast 1 adds
        // 128.
        const float shift = (2.0f * color.m_brightness + 1.0f - color.m_contrast) * 128.0f;
        const float contrast[3][4] = {
            {color.m_contrast, 0, 0, shift}, {0, color.m_contrast, 0, shift}, {0, 0, color.m_contrast, shift}};
        CpsMultiply(contrast, matrix);
    }
    if (color.m_hue != 0.0f || color.m_saturation != 1.0f || color.m_lightness != 1.0f) {
        const float c = std::cos(color.m_hue) * color.m_saturation;
        const float s = std::sin(color.m_hue) * color.m_saturation;
        // In the turned space the third axis is grey and the other two carry the colour. Hue turns
        // those two and saturation scales them, so greys are untouched by both and saturation 0
        // leaves only grey; lightness scales the grey axis alone.
        const float rotate[3][4] = {{c, s, 0, 0}, {-s, c, 0, 0}, {0, 0, color.m_lightness, 0}};
        float basis[3][4];
        float transpose[3][4];
        for (unsigned r = 0; r < 3; ++r)
            for (unsigned k = 0; k < 4; ++k) {
                basis[r][k] = k < 3 ? s_greyBasis[r][k] : 0.0f;
                transpose[r][k] = k < 3 ? s_greyBasis[k][r] : 0.0f;
            }
        // Each call multiplies from the left, so the order here is the order of effect: into the
        // grey basis, the change, and back. The rows of the basis are perpendicular and of length
        // one, which is why its transpose serves as its inverse.
        CpsMultiply(basis, matrix);
        CpsMultiply(rotate, matrix);
        CpsMultiply(transpose, matrix);
    }
}

// in and out must not overlap, because out[0] is written while in[0] is still needed for the other
// channels. Results are cut, not rounded, so 200.9 becomes 200. The matrix is built anew per call;
// for many pixels of one colour, take it once from CpsIntColorMatrix.
void CpsIntTransformColor(uint8_t out[3], const uint8_t in[3], const CompositeColor& color) {
    float matrix[3][4];
    CpsIntColorMatrix(color, matrix);
    for (unsigned r = 0; r < 3; ++r) {
        const float value = matrix[r][0] * in[0] + matrix[r][1] * in[1] + matrix[r][2] * in[2] + matrix[r][3];
        // NaN (a colour of infinities) clamps to 0 as well.
        out[r] = value >= 255.0f ? 255 : value > 0.0f ? uint8_t(value) : 0;
    }
}

// Stores the token unchecked; it need not name a race of the loaded data.
void CompositeRememberPlayerRace(uint64_t raceSex) {
    s_playerRace = raceSex;
}

uint64_t CompositeGetPlayerRace() {
    return s_playerRace;
}
