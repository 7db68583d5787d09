// Type tables of the current material pack records and the version table
// of the pack.

#include "Engine/Gr/GrMaterialPack.h"

#include "Engine/Gr/Amat/AmatVersions.h"

using namespace NPackFile;

// Describes the stored layout of the material pack records as data and brings packs up to the
// current chunk versions. Each table lists a record's fields in stored order and ends with a
// terminator holding the record's name and size. An array entry names the table of its elements,
// so AmatDx9MaterialDef leads down through techniques and passes to effects. The tables must match
// the packed structs field by field: AmatGr is six bytes, three dwords and four masks, 6 + 12 + 16
// = 34. AmatPackFilter hands the version table to the pack, which runs the conversion.
const PackTypeDef AmatGrDef[] = {
    {PACK_TYPE_BYTE, "texArrayRange", nullptr, 0},
    {PACK_TYPE_BYTE, "texCount", nullptr, 0},
    {PACK_TYPE_BYTE, "texTransformRange", nullptr, 0},
    {PACK_TYPE_BYTE, "sortOrder", nullptr, 0},
    {PACK_TYPE_BYTE, "sortTri", nullptr, 0},
    {PACK_TYPE_BYTE, "procAnim", nullptr, 0},
    {PACK_TYPE_DWORD | PACK_HINT_HEX, "debugFlags", nullptr, 0},
    {PACK_TYPE_DWORD | PACK_HINT_HEX, "flags", nullptr, 0},
    {PACK_TYPE_DWORD, "texType", nullptr, 0},
    {PACK_TYPE_DWORD4 | PACK_HINT_HEX, "textureMasks", nullptr, 0},
    {PACK_TYPE_TERMINATOR, "AmatGr", nullptr, sizeof(AmatGr)},
};

const PackTypeDef AmatDx9SamplerDef[] = {
    {PACK_TYPE_DWORD, "textureIndex", nullptr, 0},
    {PACK_TYPE_ARRAY, "state", PackDefDword, 0},
    {PACK_TYPE_TERMINATOR, "AmatDx9Sampler", nullptr, sizeof(AmatDx9Sampler)},
};

// Three arrays of 8 bytes each and a word make 26 bytes, so the second shader of an array starts
// off a dword boundary. A constRegisters word of 0x00040008 stands for four registers from
// register 8.
const PackTypeDef AmatDx9ShaderDef[] = {
    {PACK_TYPE_ARRAY, "shader", PackDefDword, 0},
    {PACK_TYPE_ARRAY, "constRegisters", PackDefDword, 0},
    {PACK_TYPE_ARRAY, "constTokens", PackDefDword, 0},
    {PACK_TYPE_WORD, "instructionCount", nullptr, 0},
    {PACK_TYPE_TERMINATOR, "AmatDx9Shader", nullptr, sizeof(AmatDx9Shader)},
};

// The two shader fields are indices into the material's shaders array, not pointers, so reordering
// that array would change what the effects draw with.
const PackTypeDef AmatDx9EffectDef[] = {
    {PACK_TYPE_QWORD | PACK_HINT_TOKEN, "token", nullptr, 0},
    {PACK_TYPE_ARRAY, "renderStates", PackDefDword, 0},
    {PACK_TYPE_ARRAY, "samplerIndex", PackDefDword, 0},
    {PACK_TYPE_DWORD, "pixelShader", nullptr, 0},
    {PACK_TYPE_DWORD, "vertexShader", nullptr, 0},
    {PACK_TYPE_ARRAY, "texGen", PackDefDword, 0},
    {PACK_TYPE_ARRAY, "texTransform", PackDefDword, 0},
    {PACK_TYPE_DWORD | PACK_HINT_HEX, "vsGenFlags", nullptr, 0},
    {PACK_TYPE_DWORD | PACK_HINT_HEX, "passFlags", nullptr, 0},
    {PACK_TYPE_TERMINATOR, "AmatDx9Effect", nullptr, sizeof(AmatDx9Effect)},
};

// The elements are 4-byte pointers to effects, not the 56-byte effects themselves; the passes of a
// technique, by contrast, lie inline in their array.
const PackTypeDef AmatDx9PassDef[] = {
    {PACK_TYPE_POINTER_ARRAY, "effects", AmatDx9EffectDef, 0},
    {PACK_TYPE_TERMINATOR, "AmatDx9Pass", nullptr, sizeof(AmatDx9Pass)},
};

// The name is a string of single-byte characters, unlike the 16-bit strings of the TOOL records.
const PackTypeDef AmatDx9TechniqueDef[] = {
    {PACK_TYPE_STRING, "name", nullptr, 0},
    {PACK_TYPE_ARRAY, "passes", AmatDx9PassDef, 0},
    {PACK_TYPE_WORD | PACK_HINT_HEX, "maxPsVersion", nullptr, 0},
    {PACK_TYPE_WORD | PACK_HINT_HEX, "maxVsVersion", nullptr, 0},
    {PACK_TYPE_TERMINATOR, "AmatDx9Technique", nullptr, sizeof(AmatDx9Technique)},
};

const PackTypeDef AmatDx9MaterialDef[] = {
    {PACK_TYPE_ARRAY, "samplers", AmatDx9SamplerDef, 0},
    {PACK_TYPE_ARRAY, "shaders", AmatDx9ShaderDef, 0},
    {PACK_TYPE_ARRAY, "techniques", AmatDx9TechniqueDef, 0},
    {PACK_TYPE_TERMINATOR, "AmatDx9Material", nullptr, sizeof(AmatDx9Material)},
};

const PackTypeDef AmatToolConstantDef[] = {
    {PACK_TYPE_DWORD | PACK_HINT_TOKEN, "token", nullptr, 0},
    {PACK_TYPE_WSTRING, "displayName", nullptr, 0},
    {PACK_TYPE_FLOAT4, "defaultValue", nullptr, 0},
    {PACK_TYPE_DWORD | PACK_HINT_HEX, "flags", nullptr, 0},
    {PACK_TYPE_FLOAT4, "minValue", nullptr, 0},
    {PACK_TYPE_FLOAT4, "maxValue", nullptr, 0},
    {PACK_TYPE_TERMINATOR, "AmatToolConstant", nullptr, sizeof(AmatToolConstant)},
};

const PackTypeDef AmatToolTextureDef[] = {
    {PACK_TYPE_WSTRING, "texName", nullptr, 0},
    {PACK_TYPE_WSTRING, "texDefaultFile", nullptr, 0},
    {PACK_TYPE_DWORD | PACK_HINT_HEX, "flags", nullptr, 0},
    {PACK_TYPE_ARRAY, "texGen", PackDefDword, 0},
    {PACK_TYPE_TERMINATOR, "AmatToolTexture", nullptr, sizeof(AmatToolTexture)},
};

// The two single bytes put decompressedTextCount at offset 4 + 4 + 1 + 1 = 10, so it is not
// aligned.
const PackTypeDef AmatToolParamsDef[] = {
    {PACK_TYPE_WSTRING, "description", nullptr, 0},
    {PACK_TYPE_DWORD | PACK_HINT_HEX, "flags", nullptr, 0},
    {PACK_TYPE_BYTE, "texCoordCount", nullptr, 0},
    {PACK_TYPE_BYTE, "texTransformCount", nullptr, 0},
    {PACK_TYPE_DWORD, "decompressedTextCount", nullptr, 0},
    {PACK_TYPE_ARRAY, "compressedText", PackDefByte, 0},
    {PACK_TYPE_ARRAY, "constants", AmatToolConstantDef, 0},
    {PACK_TYPE_ARRAY, "textures", AmatToolTextureDef, 0},
    {PACK_TYPE_TERMINATOR, "AmatToolParams", nullptr, sizeof(AmatToolParams)},
};

// The index is the slot number, so the order matters: swapping two entries would swap the tokens
// of those slots' effects in old packs. Slot 0 has the same value as AMAT_TOKEN_DEFAULT.
const uint64_t AmatSlotTokens[AMAT_SLOT_COUNT] = {
    0x000000000002CC22ull, 0x0000000000001081ull, 0x0000000000471582ull, 0x00000000018011EDull,
    0x0051C59061370654ull, 0x0052B0A55E8A40A4ull, 0x09CC302CA08A40A4ull, 0x005DE40A268A40A4ull,
    0x00000001481311ECull, 0x00001779028991ECull, 0x000000A20E963532ull, 0x00000C29608A40A4ull,
};

namespace {

// Other platforms' chunks: one version that this program never reads.
const PackFilterVersion s_amatForeignVersions[] = {{nullptr, nullptr, 0}};

}  // namespace

// GRMT comes first: the DX9S step into version 6 writes the current header.
const PackFilter AmatFilterTable[AMAT_FILTER_COUNT] = {
    {AMAT_CHUNK_GR, AMAT_GR_VERSION_COUNT, AmatGrVersions},
    {AMAT_CHUNK_DX9, AMAT_DX9_VERSION_COUNT, AmatDx9Versions},
    {AMAT_CHUNK_TOOL, AMAT_TOOL_VERSION_COUNT, AmatToolVersions},
    {AMAT_CHUNK_XBXS, 1, s_amatForeignVersions},
    {AMAT_CHUNK_UPDB, 1, s_amatForeignVersions},
    {AMAT_CHUNK_PS3S, 1, s_amatForeignVersions},
    {AMAT_CHUNK_UPDA, 1, s_amatForeignVersions},
    {AMAT_CHUNK_MRAS, 1, s_amatForeignVersions},
};

uint32_t AmatPackFilter(IPackFile* packFile) {
    if (!packFile)
        return 0;
    // The pack is passed a second time as the context of the conversion steps, so that a step for
    // one chunk can reach another, as the DX9S step does to write the header.
    return packFile->Filter(AMAT_FILTER_COUNT, AmatFilterTable, packFile);
}
