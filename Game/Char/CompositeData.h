#pragma once
// The composite data file: the per race and sex parts (skin patches, faces,
// hair styles, ears, beards, armour pieces) that characters are composited
// from, its in-memory index, the lookups of the composite builder and the
// character layer, and the colour transform of composite colours.
//
// The file (archive file 154681) is a pack file whose chunk 'comp' is read in
// version 14. Records keep their stored 32-bit layout (docs/pack-files.md);
// the chunk is locked checked against the definitions below, and every index
// a record holds is checked again where it is used (docs/composite-data.md).

#include "Game/Char/CharAppearance.h"
#include "Services/Packfile/PackPtr.h"

#include <cstdint>

namespace NPackFile {
struct PackTypeDef;
}

inline constexpr uint32_t COMPOSITE_DATA_FILE_ID = 154681;
inline constexpr uint32_t COMPOSITE_DATA_FOURCC = 'c' | ('o' << 8) | ('m' << 16) | ('p' << 24);
inline constexpr uint32_t COMPOSITE_DATA_VERSION = 14;
inline constexpr unsigned COMPOSITE_COLOR_CHANNELS = 4;
inline constexpr unsigned COMPOSITE_TEXTURE_REGIONS = 16;
// The composite type of a token the race has no part for.
inline constexpr unsigned COMPOSITE_TYPE_NONE = 15;
inline constexpr unsigned COMPOSITE_DATA_MEM_ARENA = 5;
inline constexpr unsigned COMPOSITE_DATA_MEM_CATEGORY = 132;

// File data flags.
inline constexpr uint8_t COMPOSITE_FILE_FLAG_FACE_CHOICE = 1u << 0;
inline constexpr uint8_t COMPOSITE_FILE_FLAG_NO_DYES = 1u << 1;

#pragma pack(push, 1)
using CpsPackString = NPackFile::TPackPtr<char16_t>;
using CpsPackFile = NPackFile::TPackPtr<char16_t>;

struct PackCompositeColorV14 {
    uint8_t brightness;
    uint8_t contrast;
    uint8_t hue;
    uint8_t saturation;
    uint8_t lightness;
};
static_assert(sizeof(PackCompositeColorV14) == 5);

struct PackCompositeBlitRectSetV14 {
    CpsPackString name;
    uint32_t size[2];
    NPackFile::TPackArray<uint8_t> rectIndex;
    NPackFile::TPackArray<uint32_t[4]> rectArray;  // {left, top, right, bottom}
};
static_assert(sizeof(PackCompositeBlitRectSetV14) == 28);

struct PackCompositeBoneScaleParamV14 {
    uint64_t name;
    uint8_t flags;
    float max;
    float min;
    float rotate[3];
    float scale[3];
    float translate[3];
};
static_assert(sizeof(PackCompositeBoneScaleParamV14) == 53);

struct PackCompositeBoneScaleRegionV14 {
    uint64_t name;
    float value;
    NPackFile::TPackArray<PackCompositeBoneScaleParamV14> Bone;
};
static_assert(sizeof(PackCompositeBoneScaleRegionV14) == 20);

struct PackCompositeMorphWeightV14 {
    uint64_t name;
    float value;
};
static_assert(sizeof(PackCompositeMorphWeightV14) == 12);

struct PackCompositeBoneScaleV14 {
    NPackFile::TPackArray<PackCompositeBoneScaleRegionV14> BodyRegion;
    NPackFile::TPackArray<PackCompositeMorphWeightV14> MorphWeight;
};
static_assert(sizeof(PackCompositeBoneScaleV14) == 16);

struct PackCompositeBoneScaleFileV14 {
    CpsPackString fileName;
};
static_assert(sizeof(PackCompositeBoneScaleFileV14) == 4);

struct PackCompositeSkinPatternV14 {
    CpsPackFile chest;
    CpsPackFile face;
    CpsPackFile feet;
    CpsPackFile hands;
    CpsPackFile legs;
    CpsPackFile ears;
};
static_assert(sizeof(PackCompositeSkinPatternV14) == 24);

struct PackCompositeFileDataV14 {
    uint64_t name;
    uint8_t type;
    uint8_t flags;
    CpsPackFile meshBase;
    CpsPackFile meshOverlap;
    CpsPackFile maskDye1;
    CpsPackFile maskDye2;
    CpsPackFile maskDye3;
    CpsPackFile maskDye4;
    CpsPackFile maskCut;
    CpsPackFile textureBase;
    CpsPackFile textureNormal;
    uint32_t dyeFlags;
    uint32_t hideFlags;
    uint32_t skinFlags;
    uint8_t blitRectIndex;
};
static_assert(sizeof(PackCompositeFileDataV14) == 59);

struct PackCompositeVariantComponentV14 {
    uint64_t nameToken;
    PackCompositeColorV14 color0;
    PackCompositeColorV14 color1;
    PackCompositeColorV14 color2;
    PackCompositeColorV14 color3;
};
static_assert(sizeof(PackCompositeVariantComponentV14) == 28);

struct PackCompositeVariantV14 {
    uint64_t token;
    uint32_t boneScaleIndex;  // 0xFFFFFFFF: none
    NPackFile::TPackArray<PackCompositeVariantComponentV14> components;
    PackCompositeColorV14 eyeColor;
    PackCompositeColorV14 hairColor;
    PackCompositeColorV14 hairColor2;
    PackCompositeColorV14 patternColor;
    PackCompositeColorV14 skinColor;
    uint32_t skinIndex;
};
static_assert(sizeof(PackCompositeVariantV14) == 49);

struct PackCompositeRaceDataV14 {
    CpsPackString name;
    uint64_t nameToken;
    uint64_t baseHeadToken;
    NPackFile::TPackArray<uint64_t> beard;
    NPackFile::TPackArray<PackCompositeBoneScaleV14> bodyBoneScales;
    NPackFile::TPackArray<PackCompositeBoneScaleFileV14> bodyBoneScaleFiles;
    NPackFile::TPackArray<uint64_t> ears;
    CpsPackString eyeColorPalette;
    NPackFile::TPackArray<PackCompositeBoneScaleV14> faceBoneScales;
    NPackFile::TPackArray<uint64_t> faces;
    NPackFile::TPackArray<PackCompositeFileDataV14> fileData;
    uint32_t flags;
    NPackFile::TPackArray<uint64_t> hairStyles;
    CpsPackString hairColorPalette;
    CpsPackFile skeletonFile;
    NPackFile::TPackArray<PackCompositeSkinPatternV14> skinPatterns;
    CpsPackString skinColorPalette;
    CpsPackString skinPatternPalette;
    uint8_t skinStyleCount;
    uint32_t type;
    uint64_t variantRefRace;  // 0: none
    NPackFile::TPackArray<PackCompositeVariantV14> variants;
};
static_assert(sizeof(PackCompositeRaceDataV14) == 137);

struct PackCompositeV14 {
    NPackFile::TPackArray<uint32_t> armorColorIds;
    NPackFile::TPackArray<PackCompositeBlitRectSetV14> blitRects;
    NPackFile::TPackArray<PackCompositeBoneScaleV14> boneScales;
    NPackFile::TPackArray<PackCompositeRaceDataV14> raceSexData;
    uint16_t configVersion;
};
static_assert(sizeof(PackCompositeV14) == 34);
#pragma pack(pop)

// The chunk root's definition of version 14.
extern const NPackFile::PackTypeDef g_packCompositeV14Def[];

// --- Loading -----------------------------------------------------------------

// Loads the composite data file and indexes it; on failure an assertion
// names it and the data stays unloaded. True when loaded.
bool CpsDataLoad(const char16_t* fileName);
// The same from a pack file image in memory (copied).
bool CpsDataLoadImage(uint32_t bytes, const void* data);
void CpsDataUnload();
bool CpsDataIsLoaded();
// The loaded chunk's root, null while unloaded.
const PackCompositeV14* CpsDataGetTable();

// --- Race/sex lookups ----------------------------------------------------------

// The position of the race record, or -1 when no record has the token: with
// records, an assertion follows and the lookups below use record 0; without
// any (the file missing or unreadable), one error line is logged per token
// and the lookups answer nothing.
int CpsDataGetRaceSexIndex(uint64_t raceSex);
const PackCompositeRaceDataV14* CpsDataGetRaceData(uint64_t raceSex);

const PackCompositeFileDataV14* CpsDataFindFileData(uint64_t raceSex, uint64_t compositeToken, bool logMissing);
const PackCompositeVariantV14* CpsDataFindVariant(uint64_t raceSex, uint64_t variantToken);
// Null for an index past the sets.
const PackCompositeBlitRectSetV14* CpsDataGetBlitRectSet(unsigned index);
// The rectangles of region r of a set: rectIndex[r] up to rectIndex[r + 1]
// (the last listed region ends at the last rectangle), cut to the set's
// rectangles; *count is 0 for a region the set does not list.
void CpsDataGetRegionRects(const PackCompositeBlitRectSetV14* set, unsigned region, unsigned* first,
                           unsigned* count);

uint64_t CpsDataGetBeard(unsigned index, uint64_t raceSex);
uint64_t CpsDataGetEar(unsigned index, uint64_t raceSex);
uint64_t CpsDataGetFace(unsigned index, bool offeredOnly, uint64_t raceSex);
uint64_t CpsDataGetHairStyle(unsigned index, uint64_t raceSex);
const PackCompositeSkinPatternV14* CpsDataGetSkinPattern(unsigned index, uint64_t raceSex);
unsigned CpsDataFindFace(uint64_t raceSex, uint64_t token);
unsigned CpsDataFindHairStyle(uint64_t raceSex, uint64_t token);
unsigned CpsDataGetBeardCount(uint64_t raceSex);
unsigned CpsDataGetEarCount(uint64_t raceSex);
unsigned CpsDataGetSkinPatternCount(uint64_t raceSex);
// The palette names of the race record (null when it names none); the text
// is the index's own copy, valid while the data is loaded.
const char16_t* CpsDataGetEyeColorPalette(uint64_t raceSex);
const char16_t* CpsDataGetHairColorPalette(uint64_t raceSex);
const char16_t* CpsDataGetSkinColorPalette(uint64_t raceSex);
const char16_t* CpsDataGetSkinPatternPalette(uint64_t raceSex);

// Copies a file or string field of the data into buffer (cut to fit,
// terminated). False, with buffer empty, when the field is null.
bool CpsDataReadText(const CpsPackString& field, char16_t* buffer, unsigned chars);
// The skeleton file of the race, else of the race it falls back to
// (followed until one has a skeleton). False when none has one.
bool CpsDataGetSkeletonFile(uint64_t raceSex, char16_t* buffer, unsigned chars);

int CpsDataFindBodyBoneScaleFile(const char16_t* fileName, uint64_t raceSex);

// Regions of bone-scale records as the model's bone-scale operation takes
// them: each region its weight and a run of bones, each bone {name, flags,
// rotate, scale, translate} and, in the parallel list, {min, max}.
struct CompositeBoneScaleBone {
    uint64_t m_name;
    uint32_t m_flags;  // bits 0 and 1
    float m_rotate[3];
    float m_scale[3];
    float m_translate[3];
};
struct CompositeBoneScaleLimit {
    float m_min;
    float m_max;
};
struct CompositeBoneScaleRegion {
    float m_weight;
    unsigned m_firstBone;
    unsigned m_boneCount;
};
struct CompositeBoneScales {
    TFArray<CompositeBoneScaleRegion> m_regions;
    TFArray<CompositeBoneScaleBone> m_bones;
    TFArray<CompositeBoneScaleLimit> m_limits;  // one per bone
};

// morphWeights: sorted by token (as CompositeParams keeps them), or null.
void CpsDataGetBodyBoneScale(unsigned index, uint64_t raceSex, const TFArray<CompositeWeight>* morphWeights,
                             CompositeBoneScales* scales);
void CpsDataGetFaceBoneScale(unsigned index, uint64_t raceSex, const TFArray<CompositeWeight>* morphWeights,
                             CompositeBoneScales* scales);
// Appends the record's morph weights, then its regions (weighted by the
// morph weights given so far). Nothing for an index past the records.
void CpsDataGetBoneScale(unsigned index, CompositeBoneScales* scales, TFArray<CompositeWeight>* morphWeights);

unsigned CpsDataGetCompositeType(uint64_t raceSex, uint64_t compositeToken);
unsigned CpsIntGetColorChannelMode(unsigned channel, uint64_t raceSex, uint64_t compositeToken);
bool CpsIntIsColorChannelUsed(unsigned channel, uint64_t raceSex, uint64_t compositeToken);
unsigned CpsDataCountTokenVariants(uint64_t raceSex, uint64_t compositeToken);

// --- Colours -------------------------------------------------------------------

inline constexpr CompositeColor COMPOSITE_COLOR_NEUTRAL = {0.0f, 1.0f, 0.0f, 1.0f, 1.0f};

CompositeColor CpsDataDecodeColor(const PackCompositeColorV14& color);
// The 3 x 4 affine colour matrix of a colour (rows: output channels; column
// 3: the translation), as the model colour constants take it too.
void CpsIntColorMatrix(const CompositeColor& color, float matrix[3][4]);
void CpsIntTransformColor(uint8_t out[3], const uint8_t in[3], const CompositeColor& color);

// The race/sex of the controlled character's composite.
void CompositeRememberPlayerRace(uint64_t raceSex);
uint64_t CompositeGetPlayerRace();
