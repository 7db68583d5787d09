/*
 * Fixes, byte for byte, how earlier GRMT, DX9S and TOOL chunks are laid out, so that they can
 * still be read and lifted to the current records of GrMaterialPack.h. The DX9 records nest from
 * shaders and effects through passes and techniques up to a material, with templates standing in
 * for the level that changed. The PackTypeDef tables describe these layouts to the reader, and the
 * size asserts pin them. Each step works on the records of two neighbouring versions, so an old
 * chunk climbs one version at a time.
 */
#pragma once
// Older versions of the material pack chunks: their records, type tables,
// version tables and the steps that bring each version to the next. The
// reader first carries over the fields two versions share by name and kind
// (new fields start at 0); the step then fixes what that cannot express.

#include "Engine/Gr/GrMaterialPack.h"

namespace NPackFile {
class CRecordHeap;
}

// Versions count from 0, so a version table needs one entry more than the number of the current
// version.
inline constexpr unsigned AMAT_GR_VERSION_COUNT = AMAT_GR_VERSION + 1;
inline constexpr unsigned AMAT_DX9_VERSION_COUNT = AMAT_DX9_VERSION + 1;
inline constexpr unsigned AMAT_TOOL_VERSION_COUNT = AMAT_TOOL_VERSION + 1;

// The bound is part of the declared type: raising AMAT_GR_VERSION also changes the size that the
// definition of this table must have.
extern const PackFilterVersion AmatGrVersions[AMAT_GR_VERSION_COUNT];
extern const PackFilterVersion AmatDx9Versions[AMAT_DX9_VERSION_COUNT];
extern const PackFilterVersion AmatToolVersions[AMAT_TOOL_VERSION_COUNT];

#pragma pack(push, 1)

// --- GRMT ---------------------------------------------------------------------------

struct AmatGrV0 {
    uint8_t texArrayRange;
    uint8_t texCount;
    uint8_t texTransformRange;
    uint8_t sortOrder;
    uint32_t flags;
    uint32_t textureMasks[4];
};
// Inserts texType between flags and textureMasks: 24 + 4 = 28 bytes. The masks move, which does no
// harm to a carry over by name.
struct AmatGrV1 {
    uint8_t texArrayRange;
    uint8_t texCount;
    uint8_t texTransformRange;
    uint8_t sortOrder;
    uint32_t flags;
    uint32_t texType;
    uint32_t textureMasks[4];
};
// With sortTri five single bytes come first, so flags starts at offset 5. Only the packing of 1
// gives 29 bytes; natural alignment would pad the record to 32.
struct AmatGrV2 {
    uint8_t texArrayRange;
    uint8_t texCount;
    uint8_t texTransformRange;
    uint8_t sortOrder;
    uint8_t sortTri;
    uint32_t flags;
    uint32_t texType;
    uint32_t textureMasks[4];
};
// debugFlags goes in ahead of flags and moves it from offset 5 to 9: 29 + 4 = 33 bytes.
struct AmatGrV3 {
    uint8_t texArrayRange;
    uint8_t texCount;
    uint8_t texTransformRange;
    uint8_t sortOrder;
    uint8_t sortTri;
    uint32_t debugFlags;
    uint32_t flags;
    uint32_t texType;
    uint32_t textureMasks[4];
};

// --- DX9S ---------------------------------------------------------------------------

// Shaders before version 10: without instructionCount.
struct AmatDx9ShaderV0 {
    NPackFile::TPackArray<uint32_t> shader;
    NPackFile::TPackArray<uint32_t> constRegisters;
    NPackFile::TPackArray<uint32_t> constTokens;
};

// Version 0: one effect inline in each pass.
struct AmatDx9PassV0 {
    // Four arrays of 8 bytes and four words of 4 make the 48 bytes asserted below.
    NPackFile::TPackArray<uint32_t> renderState;
    NPackFile::TPackArray<uint32_t> samplerIndex;
    uint32_t pixelShader;
    uint32_t vertexShader;
    NPackFile::TPackArray<uint32_t> texGen;
    NPackFile::TPackArray<uint32_t> texTransform;
    uint32_t vsGenFlags;
    uint32_t passFlags;
};

// Version 1: five slots of render states, pixel shader and pass flags.
struct AmatDx9RenderStatesV1 {
    // One array in a struct of its own, so that a pack pointer in AmatDx9PassV1 can refer to the
    // states of one slot.
    NPackFile::TPackArray<uint32_t> renderStates;
};
inline constexpr unsigned AMAT_DX9_V1_SLOTS = 5;
struct AmatDx9PassV1 {
    // Unlike pixelShader and passFlags, whose types fix five entries, this array brings its own
    // length, so a step that pairs the three by slot has to respect both.
    NPackFile::TPackArray<NPackFile::TPackPtr<AmatDx9RenderStatesV1>> effectRenderStates;
    NPackFile::TPackArray<uint32_t> samplerIndex;
    uint32_t pixelShader[AMAT_DX9_V1_SLOTS];
    // Samplers, vertex shader, texGen, texTransform and vsGenFlags exist once per pass and so
    // serve all five slots.
    uint32_t vertexShader;
    NPackFile::TPackArray<uint32_t> texGen;
    NPackFile::TPackArray<uint32_t> texTransform;
    uint32_t vsGenFlags;
    uint32_t passFlags[AMAT_DX9_V1_SLOTS];
};

// Versions 2 to 8: effects without a token.
struct AmatDx9EffectV2 {
    // Same field order and 48 bytes as AmatDx9PassV0, but renderState is called renderStates here,
    // so a carry over by name does not match the two.
    NPackFile::TPackArray<uint32_t> renderStates;
    NPackFile::TPackArray<uint32_t> samplerIndex;
    uint32_t pixelShader;
    uint32_t vertexShader;
    NPackFile::TPackArray<uint32_t> texGen;
    NPackFile::TPackArray<uint32_t> texTransform;
    uint32_t vsGenFlags;
    uint32_t passFlags;
};

// Versions 2 to 5: seven inline effects; 6 and 7: eight.
inline constexpr unsigned AMAT_DX9_V2_EFFECTS = 7;
inline constexpr unsigned AMAT_DX9_V6_EFFECTS = 8;
struct AmatDx9PassV2 {
    // Held inline, so a pass takes the room of seven effects, 7 * 48 = 336 bytes, however many it
    // uses.
    AmatDx9EffectV2 effects[AMAT_DX9_V2_EFFECTS];
};
struct AmatDx9PassV6 {
    // One more inline effect than AmatDx9PassV2, which makes 384 bytes a pass.
    AmatDx9EffectV2 effects[AMAT_DX9_V6_EFFECTS];
};
// Version 8: a pointer array of effects; version 9 adds the token.
struct AmatDx9PassV8 {
    // The pass itself shrinks to the 8 bytes of the array; the number of effects is now data and
    // no longer part of the layout.
    NPackFile::TPackArray<NPackFile::TPackPtr<AmatDx9EffectV2>> effects;
};

// Techniques before version 6 carry sortTri.
template <class TPass>
struct TAmatDx9TechniqueSortTri {
    // 4 + 4 + 8 + 2 + 2 = 20 bytes whatever TPass is, since the passes are reached through the
    // array and not stored inline.
    NPackFile::TPackPtr<char> name;
    uint32_t sortTri;
    NPackFile::TPackArray<TPass> passes;
    uint16_t maxPsVersion;
    uint16_t maxVsVersion;
};
template <class TPass>
struct TAmatDx9TechniqueV6 {
    // Without the four bytes of sortTri the technique is 16 bytes, and passes moves from offset 8
    // to 4.
    NPackFile::TPackPtr<char> name;
    NPackFile::TPackArray<TPass> passes;
    uint16_t maxPsVersion;
    uint16_t maxVsVersion;
};

// The outer record of the old DX9 materials: three arrays, 24 bytes for any parameters. Samplers
// use the current AmatDx9Sampler in all of them, so a change to that record would also change how
// old chunks are read.
template <class TTechnique, class TShader = AmatDx9ShaderV0>
struct TAmatDx9MaterialV {
    NPackFile::TPackArray<AmatDx9Sampler> samplers;
    NPackFile::TPackArray<TShader> shaders;
    NPackFile::TPackArray<TTechnique> techniques;
};

// --- TOOL ---------------------------------------------------------------------------

// Versions 0 to 2.
struct AmatToolTextureV0 {
    // Three fields of 4 bytes and two arrays of 8 give 28; texGen holds the words that the rules
    // at the end of the header rewrite.
    NPackFile::TPackPtr<char16_t> texName;
    NPackFile::TPackPtr<char16_t> texDefaultFile;
    uint32_t flags;
    NPackFile::TPackArray<uint32_t> texGen;
    NPackFile::TPackArray<uint32_t> texTransform;
};
struct AmatToolParamsV0 {
    NPackFile::TPackPtr<char16_t> description;
    uint32_t flags;
    NPackFile::TPackPtr<char> text;
    uint8_t texCoordCount;
    uint8_t texTransformCount;
    // Uses the current AmatToolConstant, so that record cannot change without giving the old
    // versions a copy of its present layout.
    NPackFile::TPackArray<AmatToolConstant> constants;
    NPackFile::TPackArray<AmatToolTextureV0> textures;
};

#pragma pack(pop)

using AmatDx9TechniqueV0 = TAmatDx9TechniqueSortTri<AmatDx9PassV0>;
using AmatDx9TechniqueV1 = TAmatDx9TechniqueSortTri<AmatDx9PassV1>;
using AmatDx9TechniqueV2 = TAmatDx9TechniqueSortTri<AmatDx9PassV2>;
using AmatDx9TechniqueV6 = TAmatDx9TechniqueV6<AmatDx9PassV6>;
using AmatDx9TechniqueV8 = TAmatDx9TechniqueV6<AmatDx9PassV8>;
using AmatDx9MaterialV0 = TAmatDx9MaterialV<AmatDx9TechniqueV0>;
using AmatDx9MaterialV1 = TAmatDx9MaterialV<AmatDx9TechniqueV1>;
using AmatDx9MaterialV2 = TAmatDx9MaterialV<AmatDx9TechniqueV2>;  // also 3 to 5
using AmatDx9MaterialV6 = TAmatDx9MaterialV<AmatDx9TechniqueV6>;  // also 7
using AmatDx9MaterialV8 = TAmatDx9MaterialV<AmatDx9TechniqueV8>;
// Version 9: the current technique, pass and effect with old shaders.
using AmatDx9MaterialV9 = TAmatDx9MaterialV<AmatDx9Technique, AmatDx9ShaderV0>;

// The records overlay file data, so a failure here means that a field or the packing changed and
// the fields behind it would be read from the wrong offsets.
static_assert(sizeof(AmatGrV0) == 24);
static_assert(sizeof(AmatGrV1) == 28);
static_assert(sizeof(AmatGrV2) == 29);
static_assert(sizeof(AmatGrV3) == 33);
static_assert(sizeof(AmatDx9ShaderV0) == 24);
static_assert(sizeof(AmatDx9PassV0) == 48);
static_assert(sizeof(AmatDx9RenderStatesV1) == 8);
static_assert(sizeof(AmatDx9PassV1) == 80);
static_assert(sizeof(AmatDx9EffectV2) == 48);
static_assert(sizeof(AmatDx9PassV2) == 7 * 48);
static_assert(sizeof(AmatDx9PassV6) == 8 * 48);
static_assert(sizeof(AmatDx9PassV8) == 8);
static_assert(sizeof(AmatDx9TechniqueV0) == 20);
static_assert(sizeof(AmatDx9TechniqueV6) == 16);
static_assert(sizeof(AmatDx9MaterialV0) == 24);
static_assert(sizeof(AmatToolTextureV0) == 28);
static_assert(sizeof(AmatToolParamsV0) == 30);

// Type tables of the old records (AmatDx9EffectV2Def also serves versions 3
// to 8; the technique and pass tables serve the versions whose layout they
// share).
extern const NPackFile::PackTypeDef AmatGrV0Def[];
extern const NPackFile::PackTypeDef AmatGrV1Def[];
extern const NPackFile::PackTypeDef AmatGrV2Def[];
extern const NPackFile::PackTypeDef AmatGrV3Def[];
extern const NPackFile::PackTypeDef AmatDx9MaterialV0Def[];
extern const NPackFile::PackTypeDef AmatDx9MaterialV1Def[];
extern const NPackFile::PackTypeDef AmatDx9MaterialV2Def[];
// Versions 3 to 5 and 7 have tables of their own although they use the records of versions 2 and
// 6.
extern const NPackFile::PackTypeDef AmatDx9MaterialV3Def[];
extern const NPackFile::PackTypeDef AmatDx9MaterialV4Def[];
extern const NPackFile::PackTypeDef AmatDx9MaterialV5Def[];
extern const NPackFile::PackTypeDef AmatDx9MaterialV6Def[];
extern const NPackFile::PackTypeDef AmatDx9MaterialV7Def[];
extern const NPackFile::PackTypeDef AmatDx9MaterialV8Def[];
extern const NPackFile::PackTypeDef AmatDx9MaterialV9Def[];
extern const NPackFile::PackTypeDef AmatToolParamsV0Def[];
extern const NPackFile::PackTypeDef AmatToolParamsV1Def[];

// Steps: (pack file, old record, new record, heap of the conversion).
void AmatDx9Step1(void* packFile, const void* oldData, void* newData, NPackFile::CRecordHeap* heap);
// When a step runs, newData already holds what was carried over by name, so it must correct that
// and not start from scratch. The data pointers are untyped: each step has to cast them to the
// records of exactly its two versions.
void AmatDx9Step2(void* packFile, const void* oldData, void* newData, NPackFile::CRecordHeap* heap);
// No function is declared for steps 3 and 4; versions 2 to 5 share the record AmatDx9MaterialV2.
void AmatDx9Step5(void* packFile, const void* oldData, void* newData, NPackFile::CRecordHeap* heap);
void AmatDx9Step6(void* packFile, const void* oldData, void* newData, NPackFile::CRecordHeap* heap);
void AmatDx9Step7(void* packFile, const void* oldData, void* newData, NPackFile::CRecordHeap* heap);
void AmatDx9Step8(void* packFile, const void* oldData, void* newData, NPackFile::CRecordHeap* heap);
void AmatDx9Step9(void* packFile, const void* oldData, void* newData, NPackFile::CRecordHeap* heap);
void AmatToolStep1(void* packFile, const void* oldData, void* newData, NPackFile::CRecordHeap* heap);
void AmatToolStep2(void* packFile, const void* oldData, void* newData, NPackFile::CRecordHeap* heap);
void AmatToolStep3(void* packFile, const void* oldData, void* newData, NPackFile::CRecordHeap* heap);

// The texGen word rules of the TOOL steps 1 and 2.
uint32_t AmatToolTexGenStep1(uint32_t word);
// Works on a word that AmatToolTexGenStep1 may already have changed, since a version 0 chunk goes
// through step 1 before step 2.
uint32_t AmatToolTexGenStep2(uint32_t word);
