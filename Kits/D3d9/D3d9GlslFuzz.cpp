// Translates arbitrary tokens that the parser accepts to GLSL. The first
// byte picks the kind and the options; the rest, in whole tokens, is the
// stream, followed by end tokens past any length a token can give (as the
// parser's own fuzz target frames it).
#include "Kits/D3d9/D3d9Glsl.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

constexpr size_t kGlslFuzzTail = 0x8000 + 16;

// Bit 0: the kind; bits 1..7: the options.
SD3dGlslOptions GlslFuzzOptions(uint8_t pick) {
    SD3dGlslOptions options;
    for (uint32_t i = 0; i < D3D_GLSL_PIXEL_SAMPLERS; ++i)
        options.pixelSamplers[i] = uint8_t((pick >> 1) + i) & 3;
    for (uint32_t i = 0; i < D3D_GLSL_VERTEX_SAMPLERS; ++i)
        options.vertexSamplers[i] = uint8_t((pick >> 3) + i) & 3;
    options.clipPlanes = pick & 0x40 ? 0x3F : 0;
    options.alphaFunc = uint8_t(1 + ((pick >> 2) & 7));
    options.fogMode = uint8_t((pick >> 5) & 3);
    options.vertexFog = pick & 0x80;
    return options;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || size > (1u << 16))
        return 0;
    const uint8_t pick = data[0];
    const size_t count = (size - 1) / sizeof(uint32_t);
    std::vector<uint32_t> tokens(count + kGlslFuzzTail, D3D_END_TOKEN);
    if (count)
        memcpy(tokens.data(), data + 1, count * sizeof(uint32_t));
    const ED3dShaderKind kind = pick & 1 ? D3D_SHADER_PIXEL : D3D_SHADER_VERTEX;
    SD3dShaderProgram program;
    if (FAILED(D3dShaderParse(tokens.data(), kind, &program)))
        return 0;
    SD3dGlslStage stage;
    const SD3dGlslOptions options = GlslFuzzOptions(pick);
    const bool written = kind == D3D_SHADER_VERTEX ? D3dGlslWriteVertex(program, options, &stage)
                                                   : D3dGlslWritePixel(program, options, {}, &stage);
    if (written && stage.text.compare(0, 17, "#version 450 core") != 0)
        abort();
    return 0;
}
