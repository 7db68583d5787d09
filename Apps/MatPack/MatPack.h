#pragma once
// The material pack builder: a small text description (docs/material-packs.md)
// read into chunk records, and the records written as an AMAT pack file in
// any version of its chunks.

#include <cstdint>
#include <string>
#include <vector>

// Reads a file named by a description (a shader by file, an include) from
// the description's folder; false when it cannot be read.
using FMatPackReadFile = bool (*)(const std::string& path, std::string* text);

struct SMatPackGr {
    uint32_t version = 4;
    uint8_t texArrayRange = 0;
    uint8_t texCount = 0;
    uint8_t texTransformRange = 0;
    uint8_t sortOrder = 0;
    uint8_t sortTri = 0;
    uint8_t procAnim = 0;
    uint32_t debugFlags = 0;
    uint32_t flags = 0;
    uint32_t texType = 0;
    uint32_t textureMasks[4] = {0, 0, 0, 0};
};

struct SMatPackSampler {
    uint32_t textureIndex = 0;
    std::vector<uint32_t> state;  // sampler-state block
};

struct SMatPackShader {
    std::string name;
    std::vector<uint32_t> tokens;
    std::vector<uint32_t> constRegisters;  // register | count << 16
    std::vector<uint32_t> constTokens;
    uint16_t instructionCount = 0;
};

enum EMatPackEffectKind : uint8_t {
    MATPACK_EFFECT_RECORD,
    MATPACK_EFFECT_NULL,  // a null entry of the pass's pointer array
    MATPACK_EFFECT_SAME,  // the entry points to the record of entry `same`
};

struct SMatPackEffect {
    EMatPackEffectKind kind = MATPACK_EFFECT_RECORD;
    uint32_t same = 0;
    uint64_t token = 0;
    std::vector<uint32_t> renderStates;  // render-state block
    std::vector<uint32_t> samplerIndex;
    uint32_t pixelShader = 0;
    uint32_t vertexShader = 0xFFFFFFFF;  // generated
    std::vector<uint32_t> texGen;
    std::vector<uint32_t> texTransform;
    uint32_t vsGenFlags = 0;
    uint32_t passFlags = 0;
};

struct SMatPackPass {
    std::vector<SMatPackEffect> effects;
};

struct SMatPackTechnique {
    std::string name;
    uint32_t sortTri = 0;  // versions 0 to 5
    uint16_t maxPsVersion = 0;
    uint16_t maxVsVersion = 0;
    std::vector<SMatPackPass> passes;
};

struct SMatPackDx9 {
    uint32_t version = 10;
    std::vector<SMatPackSampler> samplers;
    std::vector<SMatPackShader> shaders;
    std::vector<SMatPackTechnique> techniques;
};

struct SMatPackToolConstant {
    uint32_t token = 0;
    std::u16string displayName;
    float defaultValue[4] = {0, 0, 0, 0};
    uint32_t flags = 0;
    float minValue[4] = {0, 0, 0, 0};
    float maxValue[4] = {0, 0, 0, 0};
};

struct SMatPackToolTexture {
    std::u16string texName;
    std::u16string texDefaultFile;
    uint32_t flags = 0;
    std::vector<uint32_t> texGen;
    std::vector<uint32_t> texTransform;  // versions 0 to 2
};

struct SMatPackTool {
    uint32_t version = 3;
    std::u16string description;
    uint32_t flags = 0;
    std::string text;  // versions 0 to 2
    uint8_t texCoordCount = 0;
    uint8_t texTransformCount = 0;
    uint32_t decompressedTextCount = 0;  // version 3
    std::vector<uint8_t> compressedText;  // version 3, written as given
    std::vector<SMatPackToolConstant> constants;
    std::vector<SMatPackToolTexture> textures;
};

// A chunk written as the bytes given, without offsets.
struct SMatPackRawChunk {
    uint32_t fourcc = 0;
    uint32_t version = 0;
    std::vector<uint8_t> bytes;
};

struct SMatPack {
    bool hasGr = false;
    bool hasDx9 = false;
    bool hasTool = false;
    SMatPackGr gr;
    SMatPackDx9 dx9;
    SMatPackTool tool;
    std::vector<SMatPackRawChunk> raw;
    // The order of the chunks in the file: 'G', 'D', 'T' or 'R' (the next
    // raw chunk).
    std::string order;
};

// Reads a description. False with *error = "line N: what" (a line of the
// named file when it comes from an include). readFile may be null: shader
// files and includes then fail.
bool MatPackParse(const std::string& text, const std::string& folder, FMatPackReadFile readFile,
                  SMatPack* pack, std::string* error);

// The pack file: the 12-byte header, then each chunk with its 16-byte
// header, its records and its table of offset fields.
std::vector<uint8_t> MatPackWrite(const SMatPack& pack);

// Both steps.
bool MatPackBuild(const std::string& text, const std::string& folder, FMatPackReadFile readFile,
                  std::vector<uint8_t>* bytes, std::string* error);
