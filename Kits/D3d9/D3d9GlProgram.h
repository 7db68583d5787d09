#pragma once
// The GL backend's programs: a vertex and a pixel GLSL text linked into one
// program, cached by the shaders (or the vertex format and the fixed
// stages) and the options, with the uniform locations looked up once and
// the values uploaded when they change.

#include "Kits/D3d9/D3d9GlApi.h"
#include "Kits/D3d9/D3d9Glsl.h"

#include <array>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

// The writers of the GLSL texts; tests may stand texts of their own in.
struct SD3d9GlGlslWriter {
    bool (*writeVertex)(const SD3dShaderProgram& vs, const SD3dGlslOptions& options,
                        SD3dGlslStage* stage);
    bool (*writePixel)(const SD3dShaderProgram& ps, const SD3dGlslOptions& options,
                       const std::vector<uint16_t>& vertexVaryings, SD3dGlslStage* stage);
    bool (*writeFixedVertex)(uint32_t fvf, const SD3dGlslOptions& options, SD3dGlslStage* stage);
    bool (*writeFixedPixel)(const SD3dGlslFixedPixel& stages, const SD3dGlslOptions& options,
                            const std::vector<uint16_t>& vertexVaryings, SD3dGlslStage* stage);
};
// The writers every device uses from now on; null gives back the kit's own.
void D3d9GlSetGlslWriter(const SD3d9GlGlslWriter* writer);
const SD3d9GlGlslWriter& D3d9GlGlslWriter();
// The kit's translator and fixed-function texts.
const SD3d9GlGlslWriter& D3d9GlKitGlslWriter();

// What a program is made of. A null shader stands for the fixed-function
// stage: the vertex format, or the texture stages.
struct SD3d9GlProgramKey {
    const SD3dShaderProgram* vertexProgram = nullptr;
    const void* vertexShader = nullptr;
    uint32_t fvf = 0;
    const SD3dShaderProgram* pixelProgram = nullptr;
    const void* pixelShader = nullptr;
    SD3dGlslFixedPixel fixed;
    SD3dGlslOptions options;
};

// A vertex input of the program's vertex stage: usage, index and the
// attribute location that reads it.
struct SD3d9GlInput {
    uint8_t usage;
    uint8_t index;
    uint8_t location;
};

enum ED3d9GlConstantFile : uint32_t {
    D3D9GL_VS_FLOATS,
    D3D9GL_VS_INTS,
    D3D9GL_VS_BOOLS,
    D3D9GL_PS_FLOATS,
    D3D9GL_PS_INTS,
    D3D9GL_PS_BOOLS,
    D3D9GL_CONSTANT_FILES,
};

// The uniforms besides the constants, as a draw sets them.
struct SD3d9GlDrawUniforms {
    float halfPixel[2];
    float flipY;
    float viewport[4];
    float clipPlanes[6][4];
    float alphaRef;
    float fogColor[4];
    float fogParams[4];
    float textureFactor[4];
    float transform[16];  // world x view x projection, rows first; programs with d3d_transform
};

// One constant file of the device: its values, the serial of its last
// change, and the registers changed since rangeSerial.
struct SD3d9GlConstantFile {
    const void* values;
    uint32_t count;  // registers
    uint64_t serial;
    uint64_t rangeSerial;
    uint32_t low, high;
};

struct SD3d9GlProgram {
    GLuint name = 0;  // 0: the program could not be made
    std::vector<SD3d9GlInput> inputs;
    uint8_t colorOutputs = 0x1;  // the pixel stage's (SD3dGlslStage)
    GLint constants[D3D9GL_CONSTANT_FILES] = {-1, -1, -1, -1, -1, -1};
    uint32_t constantCounts[D3D9GL_CONSTANT_FILES] = {};  // the arrays' active sizes
    uint64_t uploaded[D3D9GL_CONSTANT_FILES] = {};
    GLint halfPixel = -1, flipY = -1, viewport = -1, clipPlanes = -1, alphaRef = -1, fogColor = -1,
          fogParams = -1, textureFactor = -1, transform = -1;
    bool uniformsSet = false;
    SD3d9GlDrawUniforms uniforms = {};
    // The device's serial of the draw uniforms' sources when the program
    // last took them (0: never); the same serial skips making them again.
    uint64_t uniformsSerial = 0;
};

class CD3d9GlProgramCache {
public:
    explicit CD3d9GlProgramCache(const SD3d9GlApi& gl) : m_gl(gl) {}
    ~CD3d9GlProgramCache();
    CD3d9GlProgramCache(const CD3d9GlProgramCache&) = delete;
    CD3d9GlProgramCache& operator=(const CD3d9GlProgramCache&) = delete;

    // The program of the key, made at its first use; a program that could
    // not be made stays cached (its log went out once) and has name 0.
    SD3d9GlProgram& Find(const SD3d9GlProgramKey& key);
    // Drops the programs made of a shader that goes.
    void Forget(const void* shader);
    size_t Size() const { return m_programs.size(); }

    // Upload what changed since the program last saw it: the registers of a
    // constant file the program reads and last saw before constants.serial,
    // and the draw uniforms that differ from the held ones.
    void UploadConstants(SD3d9GlProgram& program, uint32_t file, const SD3d9GlConstantFile& constants);
    void UploadDrawUniforms(SD3d9GlProgram& program, const SD3d9GlDrawUniforms& uniforms);

private:
    using TKeyWords = std::array<uint32_t, 27>;
    struct SHash {
        size_t operator()(const TKeyWords& words) const;
    };
    struct SEntry {
        const void* vertexShader;
        const void* pixelShader;
        std::unique_ptr<SD3d9GlProgram> program;
    };
    static TKeyWords Words(const SD3d9GlProgramKey& key);
    std::unique_ptr<SD3d9GlProgram> Make(const SD3d9GlProgramKey& key);

    const SD3d9GlApi& m_gl;
    std::unordered_map<TKeyWords, SEntry, SHash> m_programs;
};
