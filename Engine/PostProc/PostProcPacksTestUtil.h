#pragma once
// Test support of the post-process packs: a pack's shaders run on the
// shader interpreter with their constants given by token, and small
// pictures sampled as the packs' samplers do.

#include "Engine/Gr/GrPackTestFile.h"
#include "Engine/PostProc/PostProcPacks.h"
#include "Kits/D3d9/D3d9.h"
#include "Kits/D3d9/D3d9ShaderProgram.h"
#include "Tests/TestShaderInterp.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>
#include <vector>

using PostTestVec = std::array<float, 4>;
using PostTestConstants = std::vector<std::pair<uint32_t, PostTestVec>>;

// A picture of w x h colours, sampled with clamped addressing and texel
// centres at (i + 0.5) / w.
struct SPostTestPicture {
    int w = 0;
    int h = 0;
    std::vector<PostTestVec> texels;

    PostTestVec At(int x, int y) const {
        x = std::clamp(x, 0, w - 1);
        y = std::clamp(y, 0, h - 1);
        return texels[size_t(y) * size_t(w) + size_t(x)];
    }
    PostTestVec Point(float u, float v) const {
        return At(int(std::floor(u * float(w))), int(std::floor(v * float(h))));
    }
    PostTestVec Bilinear(float u, float v) const {
        const float x = u * float(w) - 0.5f, y = v * float(h) - 0.5f;
        const float x0 = std::floor(x), y0 = std::floor(y);
        const float fx = x - x0, fy = y - y0;
        const int ix = int(x0), iy = int(y0);
        PostTestVec out{};
        for (int i = 0; i < 4; ++i) {
            const float top = At(ix, iy)[i] * (1 - fx) + At(ix + 1, iy)[i] * fx;
            const float bottom = At(ix, iy + 1)[i] * (1 - fx) + At(ix + 1, iy + 1)[i] * fx;
            out[i] = top * (1 - fy) + bottom * fy;
        }
        return out;
    }
};

// The shader of an effect of a pack: its pixel shader, or its vertex shader.
struct SPostTestShader {
    SD3dShaderProgram program;
    GrPackTestWords registers;
    GrPackTestWords tokens;
    bool read = false;
};

inline SPostTestShader PostTestShader(unsigned pack, unsigned effect, bool pixel) {
    SPostTestShader shader;
    const CGrPackTestFile file(PostProcGetPack(pack));
    if (!file.m_dx9)
        return shader;
    const AmatDx9Effect& e = GrPackTestEffect(*file.m_dx9, effect);
    const AmatDx9Shader& s = AmatRecords(file.m_dx9->shaders)[pixel ? e.pixelShader : e.vertexShader];
    const GrPackTestWords words = GrPackTestArray(s.shader);
    shader.registers = GrPackTestArray(s.constRegisters);
    shader.tokens = GrPackTestArray(s.constTokens);
    shader.read = D3dShaderParse(words.data(), pixel ? D3D_SHADER_PIXEL : D3D_SHADER_VERTEX, &shader.program) == D3D_OK;
    return shader;
}

// Puts each given constant where the shader binds its token (every
// register of its range takes the value); tokens it does not bind fail.
inline void PostTestSetConstants(const SPostTestShader& shader, const PostTestConstants& constants,
                                 STestShaderConstants* out) {
    for (const auto& [token, value] : constants) {
        const auto it = std::find(shader.tokens.begin(), shader.tokens.end(), token);
        ASSERT_NE(it, shader.tokens.end()) << std::hex << token;
        const uint32_t word = shader.registers[size_t(it - shader.tokens.begin())];
        for (uint32_t r = word & 0xFFFF; r < (word & 0xFFFF) + (word >> 16); ++r)
            std::copy(value.begin(), value.end(), out->f[r]);
    }
}

// Runs the pixel shader of an effect on one pixel with the vertex
// shaders' texture coordinate v0; the colour, or NaN when it did not run.
inline PostTestVec PostTestRunPixel(unsigned pack, unsigned effect, const PostTestVec& v0,
                                    const PostTestConstants& constants, FTestShaderSampler sampler) {
    const SPostTestShader shader = PostTestShader(pack, effect, true);
    STestPixelRun run;
    std::copy(v0.begin(), v0.end(), run.inputs[0]);
    PostTestSetConstants(shader, constants, &run.constants);
    run.sampler = std::move(sampler);
    PostTestVec out;
    out.fill(NAN);
    if (shader.read && TestShaderRunPixel(shader.program, &run))
        std::copy(run.colorOut[0], run.colorOut[0] + 4, out.begin());
    return out;
}

// A sampler over pictures by sampler number, bilinear where the sampler's
// bit is set, else point.
inline FTestShaderSampler PostTestSampler(std::vector<const SPostTestPicture*> pictures, uint32_t bilinear) {
    return [pictures, bilinear](const STestShaderSample& sample, float value[4]) {
        PostTestVec v{};
        if (sample.sampler < pictures.size() && pictures[sample.sampler]) {
            const SPostTestPicture& p = *pictures[sample.sampler];
            v = (bilinear >> sample.sampler) & 1 ? p.Bilinear(sample.coord[0], sample.coord[1]) : p.Point(sample.coord[0], sample.coord[1]);
        }
        std::copy(v.begin(), v.end(), value);
    };
}

inline void PostTestExpectNear(const PostTestVec& got, const PostTestVec& want, float tolerance) {
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(got[i], want[i], tolerance) << "component " << i;
}
