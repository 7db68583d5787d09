#pragma once
// Material packs: pack files of type AMAT with a generic header (GRMT), the
// Direct3D 9 shaders, techniques, passes and effects (DX9S) and the authoring
// parameters (TOOL). The records below are the current chunk versions in
// their stored byte-packed layout; older versions are converted to them when
// the pack is filtered (Engine/Gr/Amat).

#include "Services/Packfile/PackFile.h"
#include "Services/Packfile/PackPtr.h"

#include <cstdint>

class IPackFile;

enum : uint32_t {
    AMAT_FILE_TYPE = PackFourcc('A', 'M', 'A', 'T'),
    AMAT_CHUNK_GR  = PackFourcc('G', 'R', 'M', 'T'),
    AMAT_CHUNK_DX9 = PackFourcc('D', 'X', '9', 'S'),
    AMAT_CHUNK_TOOL = PackFourcc('T', 'O', 'O', 'L'),
    // Other platforms' shaders: registered so that packs holding them load.
    AMAT_CHUNK_XBXS = PackFourcc('X', 'B', 'X', 'S'),
    AMAT_CHUNK_UPDB = PackFourcc('U', 'P', 'D', 'B'),
    AMAT_CHUNK_PS3S = PackFourcc('P', 'S', '3', 'S'),
    AMAT_CHUNK_UPDA = PackFourcc('U', 'P', 'D', 'A'),
    AMAT_CHUNK_MRAS = PackFourcc('M', 'R', 'A', 'S'),

    AMAT_GR_VERSION   = 4,
    AMAT_DX9_VERSION  = 10,
    AMAT_TOOL_VERSION = 3,

    AMAT_FILTER_COUNT = 8,

    // Sampler textureIndex of a sampler that samples no texture.
    AMAT_TEXTURE_NONE = 0xFFFFFFFFu,
    // passFlags bits read by the Direct3D 9 layer.
    AMAT_PASS_CULL_CCW = 0x1,
    AMAT_PASS_CULL_CW  = 0x2,
    // The only constant that may span more than four registers.
    AMAT_CONST_TOKEN_BONES = 0xC7BEEF0Bu,
};

// Effect tokens that the program names itself.
inline constexpr uint64_t AMAT_TOKEN_DEFAULT = 0x000000000002CC22ull;
inline constexpr uint64_t AMAT_TOKEN_PIXEL_COST = 0x0914C6A8A883B1EEull;
// The tokens of the twelve effect slots of packs older than version 9.
inline constexpr unsigned AMAT_SLOT_COUNT = 12;
extern const uint64_t AmatSlotTokens[AMAT_SLOT_COUNT];

#pragma pack(push, 1)

// Chunk GRMT, version 4.
struct AmatGr {
    uint8_t texArrayRange;
    uint8_t texCount;
    uint8_t texTransformRange;
    uint8_t sortOrder;
    uint8_t sortTri;
    uint8_t procAnim;
    uint32_t debugFlags;
    uint32_t flags;
    uint32_t texType;
    uint32_t textureMasks[4];
};

// Chunk DX9S, version 10.
struct AmatDx9Sampler {
    uint32_t textureIndex;
    NPackFile::TPackArray<uint32_t> state;  // sampler-state block
};

struct AmatDx9Shader {
    NPackFile::TPackArray<uint32_t> shader;          // bytecode, version token first
    NPackFile::TPackArray<uint32_t> constRegisters;  // register | register count << 16
    NPackFile::TPackArray<uint32_t> constTokens;
    uint16_t instructionCount;
};

struct AmatDx9Effect {
    uint64_t token;
    NPackFile::TPackArray<uint32_t> renderStates;  // render-state block
    NPackFile::TPackArray<uint32_t> samplerIndex;
    uint32_t pixelShader;
    uint32_t vertexShader;  // at or above the shader count: generated
    NPackFile::TPackArray<uint32_t> texGen;
    NPackFile::TPackArray<uint32_t> texTransform;
    uint32_t vsGenFlags;
    uint32_t passFlags;
};

struct AmatDx9Pass {
    NPackFile::TPackArray<NPackFile::TPackPtr<AmatDx9Effect>> effects;
};

struct AmatDx9Technique {
    NPackFile::TPackPtr<char> name;
    NPackFile::TPackArray<AmatDx9Pass> passes;
    uint16_t maxPsVersion;
    uint16_t maxVsVersion;
};

struct AmatDx9Material {
    NPackFile::TPackArray<AmatDx9Sampler> samplers;
    NPackFile::TPackArray<AmatDx9Shader> shaders;
    NPackFile::TPackArray<AmatDx9Technique> techniques;
};

// Chunk TOOL, version 3: authoring data, never read by the renderer.
struct AmatToolConstant {
    uint32_t token;
    NPackFile::TPackPtr<char16_t> displayName;
    float defaultValue[4];
    uint32_t flags;
    float minValue[4];
    float maxValue[4];
};

struct AmatToolTexture {
    NPackFile::TPackPtr<char16_t> texName;
    NPackFile::TPackPtr<char16_t> texDefaultFile;
    uint32_t flags;
    NPackFile::TPackArray<uint32_t> texGen;
};

struct AmatToolParams {
    NPackFile::TPackPtr<char16_t> description;
    uint32_t flags;
    uint8_t texCoordCount;
    uint8_t texTransformCount;
    uint32_t decompressedTextCount;
    NPackFile::TPackArray<uint8_t> compressedText;
    NPackFile::TPackArray<AmatToolConstant> constants;
    NPackFile::TPackArray<AmatToolTexture> textures;
};

#pragma pack(pop)

static_assert(sizeof(AmatGr) == 34);
static_assert(sizeof(AmatDx9Sampler) == 12);
static_assert(sizeof(AmatDx9Shader) == 26);
static_assert(sizeof(AmatDx9Effect) == 56);
static_assert(sizeof(AmatDx9Pass) == 8);
static_assert(sizeof(AmatDx9Technique) == 16);
static_assert(sizeof(AmatDx9Material) == 24);
static_assert(sizeof(AmatToolConstant) == 60);
static_assert(sizeof(AmatToolTexture) == 20);
static_assert(sizeof(AmatToolParams) == 38);

// The records of an array field.
template <class T>
T* AmatRecords(const NPackFile::TPackArray<T>& array) {
    return array.Data();
}

// Words of a dword array, read and written unaligned.
inline uint32_t AmatArrayWord(const NPackFile::TPackArray<uint32_t>& array, unsigned index) {
    return NPackFile::PackReadU32(AmatRecords(array) + index);
}
inline void AmatArraySetWord(const NPackFile::TPackArray<uint32_t>& array, unsigned index,
                             uint32_t value) {
    NPackFile::PackWriteU32(AmatRecords(array) + index, value);
}

// Type tables of the current records.
extern const NPackFile::PackTypeDef AmatGrDef[];
extern const NPackFile::PackTypeDef AmatDx9SamplerDef[];
extern const NPackFile::PackTypeDef AmatDx9ShaderDef[];
extern const NPackFile::PackTypeDef AmatDx9EffectDef[];
extern const NPackFile::PackTypeDef AmatDx9PassDef[];
extern const NPackFile::PackTypeDef AmatDx9TechniqueDef[];
extern const NPackFile::PackTypeDef AmatDx9MaterialDef[];
extern const NPackFile::PackTypeDef AmatToolConstantDef[];
extern const NPackFile::PackTypeDef AmatToolTextureDef[];
extern const NPackFile::PackTypeDef AmatToolParamsDef[];

// The chunk-version table of file type AMAT: GRMT, DX9S, TOOL and the five
// other platforms' chunks, each with all its versions, oldest first.
extern const PackFilter AmatFilterTable[AMAT_FILTER_COUNT];

// Brings every chunk of the pack to its current version (the filter table
// above, with the pack as the steps' context); 1 when anything was
// converted.
uint32_t AmatPackFilter(IPackFile* packFile);

// --- State blocks ---------------------------------------------------------------
// A render-state block is [mask of states 0..31, mask of states 32..63, one
// value per set bit in ascending order]; sampler-state and texture-stage
// blocks are [mask of states 0..31, values]. The walk stops at the end of
// the words given, so a short block is safe to read.

enum EAmatStateBlock : unsigned {
    AMAT_STATE_BLOCK_RENDER = 2,   // two masks
    AMAT_STATE_BLOCK_SAMPLER = 1,  // one mask
    AMAT_STATE_BLOCK_STAGE = 1,    // texture-stage blocks, as sampler blocks
};

struct AmatStateBlockIter {
    const uint8_t* words = nullptr;  // the block, read unaligned
    unsigned wordCount = 0;
    unsigned maskCount = 0;
    unsigned next = 0;     // next state number to test
    unsigned valueAt = 0;  // index of the next value word
};

void AmatStateBlockBegin(AmatStateBlockIter* iter, EAmatStateBlock kind, const void* words,
                         unsigned wordCount);
inline void AmatStateBlockBegin(AmatStateBlockIter* iter, EAmatStateBlock kind,
                                const NPackFile::TPackArray<uint32_t>& block) {
    AmatStateBlockBegin(iter, kind, block.Data(), block.Count());
}
// The next state that the block sets, in ascending order; false at the end
// of the block or of its words.
bool AmatStateBlockNext(AmatStateBlockIter* iter, unsigned* state, uint32_t* value);
// Words the masks call for (masks plus one per set bit); a block with fewer
// words is short.
unsigned AmatStateBlockLength(EAmatStateBlock kind, const void* words, unsigned wordCount);

// --- Checks of a read DX9S chunk --------------------------------------------------

// Drops from every pass the effects whose shader, sampler or texture index,
// constant counts or register counts do not fit the pack, with one error
// line each (name: the pack's, for the log; may be null). textureCount: the
// header's texCount, or AMAT_TEXTURE_NONE when the pack has no header.
// Returns the number of effects dropped. The records are edited in place.
unsigned AmatDx9Validate(AmatDx9Material* material, unsigned textureCount, const char* name);
// Whether a technique has any effect left to draw with.
bool AmatDx9TechniqueHasEffects(const AmatDx9Technique& technique);
