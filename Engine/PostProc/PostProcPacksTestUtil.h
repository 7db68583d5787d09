#pragma once
// Test support of the post-process packs: a pack's shaders run on the
// shader interpreter with their constants given by token, small pictures
// sampled as the packs' samplers do, and the anti-aliasing filter computed
// on the processor.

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

// FXAA 3.11's quality form with preset 12 on the processor, luma from
// green, bilinear level-0 fetches.
inline PostTestVec PostFxaa(const SPostTestPicture& p, float u, float v) {
    const float tx = 1.0f / float(p.w), ty = 1.0f / float(p.h);
    const auto luma = [&p](float x, float y) { return p.Bilinear(x, y)[1]; };
    const PostTestVec rgbyM = p.Bilinear(u, v);
    const float lumaM = rgbyM[1];
    float lumaS = luma(u, v + ty), lumaE = luma(u + tx, v), lumaN = luma(u, v - ty), lumaW = luma(u - tx, v);
    const float rangeMax = std::max({lumaS, lumaE, lumaN, lumaW, lumaM});
    const float rangeMin = std::min({lumaS, lumaE, lumaN, lumaW, lumaM});
    const float range = rangeMax - rangeMin;
    if (range < std::max(0.0833f, rangeMax * 0.166f))
        return rgbyM;
    const float lumaNW = luma(u - tx, v - ty), lumaSE = luma(u + tx, v + ty);
    const float lumaNE = luma(u + tx, v - ty), lumaSW = luma(u - tx, v + ty);
    const float edgeHorz = std::fabs(-2 * lumaW + lumaNW + lumaSW) + 2 * std::fabs(-2 * lumaM + lumaN + lumaS) +
                           std::fabs(-2 * lumaE + lumaNE + lumaSE);
    const float edgeVert = std::fabs(-2 * lumaS + lumaSW + lumaSE) + 2 * std::fabs(-2 * lumaM + lumaW + lumaE) +
                           std::fabs(-2 * lumaN + lumaNW + lumaNE);
    const bool horzSpan = edgeHorz >= edgeVert;
    const float subpixA = 2 * (lumaN + lumaS + lumaW + lumaE) + lumaNW + lumaSW + lumaNE + lumaSE;
    if (!horzSpan) {
        lumaN = lumaW;
        lumaS = lumaE;
    }
    float lengthSign = horzSpan ? ty : tx;
    const float gradientN = lumaN - lumaM, gradientS = lumaS - lumaM;
    const bool pairN = std::fabs(gradientN) >= std::fabs(gradientS);
    const float gradient = std::max(std::fabs(gradientN), std::fabs(gradientS));
    if (pairN)
        lengthSign = -lengthSign;
    const float subpixC = std::clamp(std::fabs(subpixA / 12 - lumaM) / range, 0.0f, 1.0f);
    const float offX = horzSpan ? tx : 0, offY = horzSpan ? 0 : ty;
    const float bu = u + (horzSpan ? 0 : lengthSign * 0.5f), bv = v + (horzSpan ? lengthSign * 0.5f : 0);
    const float lumaNN = pairN ? lumaN + lumaM : lumaS + lumaM;
    const float gradientScaled = gradient / 4;
    const bool lumaMLTZero = lumaM - lumaNN * 0.5f < 0;
    const float steps[5] = {1, 1.5f, 2, 4, 12};
    float nu = bu - offX * steps[0], nv = bv - offY * steps[0], pu = bu + offX * steps[0], pv = bv + offY * steps[0];
    float lumaEndN = luma(nu, nv) - lumaNN * 0.5f, lumaEndP = luma(pu, pv) - lumaNN * 0.5f;
    bool doneN = std::fabs(lumaEndN) >= gradientScaled, doneP = std::fabs(lumaEndP) >= gradientScaled;
    for (int i = 1; i < 5; ++i) {
        if (!doneN) {
            nu -= offX * steps[i];
            nv -= offY * steps[i];
        }
        if (!doneP) {
            pu += offX * steps[i];
            pv += offY * steps[i];
        }
        if ((doneN && doneP) || i == 4)
            break;
        if (!doneN)
            lumaEndN = luma(nu, nv) - lumaNN * 0.5f;
        if (!doneP)
            lumaEndP = luma(pu, pv) - lumaNN * 0.5f;
        doneN = doneN || std::fabs(lumaEndN) >= gradientScaled;
        doneP = doneP || std::fabs(lumaEndP) >= gradientScaled;
    }
    const float dstN = horzSpan ? u - nu : v - nv, dstP = horzSpan ? pu - u : pv - v;
    const bool goodSpan = dstN < dstP ? (lumaEndN < 0) != lumaMLTZero : (lumaEndP < 0) != lumaMLTZero;
    const float pixelOffset = goodSpan ? 0.5f - std::min(dstN, dstP) / (dstN + dstP) : 0.0f;
    const float subpixF = (3 - 2 * subpixC) * subpixC * subpixC;
    const float offset = std::max(pixelOffset, subpixF * subpixF * 0.75f) * lengthSign;
    PostTestVec out = p.Bilinear(u + (horzSpan ? 0 : offset), v + (horzSpan ? offset : 0));
    out[3] = rgbyM[3];
    return out;
}
