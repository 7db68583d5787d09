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

// ---- The passes on the processor ----

inline float PostTestLuminance(const PostTestVec& c) {
    return 0.2125f * c[0] + 0.7154f * c[1] + 0.0721f * c[2];
}

inline PostTestVec PostTestMean(const SPostTestPicture& p, int x0, int y0, int n) {
    PostTestVec sum{};
    for (int y = y0; y < y0 + n; ++y)
        for (int x = x0; x < x0 + n; ++x)
            for (int i = 0; i < 4; ++i)
                sum[i] += p.At(x, y)[i] / float(n * n);
    return sum;
}

// The zoom blend's output at the coordinate before blending: the source at
// (2 - s) x coordinate + (s - 1) / 2, alpha the weight (times the source's).
inline PostTestVec PostTestZoomBlend(const SPostTestPicture& p, float u, float v, float weight, float scale,
                                     bool textureAlpha) {
    PostTestVec c = p.Bilinear((2 - scale) * u + (scale - 1) / 2, (2 - scale) * v + (scale - 1) / 2);
    c[3] = textureAlpha ? c[3] * weight : weight;
    return c;
}

// The down-sample of the 4 x 4 block at (x0, y0) over the threshold.
inline PostTestVec PostTestDownSample(const SPostTestPicture& p, int x0, int y0, const PostTestVec& threshold,
                                      bool intensity) {
    const PostTestVec mean = PostTestMean(p, x0, y0, 4);
    const float luminance = intensity ? PostTestLuminance(mean) : 1.0f;
    PostTestVec out{};
    for (int i = 0; i < 3; ++i)
        out[i] = std::clamp(mean[i] * luminance - threshold[i], 0.0f, 1.0f);
    out[3] = std::clamp(mean[3], 0.0f, 1.0f);
    return out;
}

// The bloom blur at the coordinate: four bilinear taps along the axis.
inline PostTestVec PostTestBlur(const SPostTestPicture& p, float u, float v, bool vertical, float spread, float gain) {
    const float offsets[4] = {-2.24766f, -0.444672f, 1.33924f, 3};
    const float weights[4] = {0.147914f, 0.487427f, 0.328026f, 0.0366328f};
    const float texel = vertical ? 1.0f / float(p.h) : 1.0f / float(p.w);
    PostTestVec out{};
    for (int k = 0; k < 4; ++k) {
        const float d = offsets[k] * spread * texel;
        const PostTestVec t = p.Bilinear(u + (vertical ? 0 : d), v + (vertical ? d : 0));
        for (int i = 0; i < 4; ++i)
            out[i] += t[i] * weights[k] * (i < 3 ? gain + 1 : 1.0f);
    }
    return out;
}

// The light-shaft mask at pixel (x, y): 0.2 for each of the pixel and its
// four neighbours whose frac(|alpha x 15.9426|) is at most 0.5.
inline PostTestVec PostTestShaftMask(const SPostTestPicture& p, int x, int y) {
    float count = 0;
    for (const auto& [dx, dy] : {std::pair{0, 0}, {-1, 0}, {1, 0}, {0, -1}, {0, 1}}) {
        const float a = std::fabs(p.At(x + dx, y + dy)[3] * 15.9426f);
        count += a - std::floor(a) <= 0.5f ? 1.0f : 0.0f;
    }
    const float v = 0.2f * count;
    return {v, v, v, v};
}

struct SPostTestShafts {
    PostTestVec sun;
    float density;
    float decay;
    float weight;
    float exposure;
};

// The march of the light shafts from the coordinate towards the sun.
inline PostTestVec PostTestLightShafts(const SPostTestPicture& colour, const SPostTestPicture& mask, float u0,
                                       float v0, const SPostTestShafts& s) {
    PostTestVec sum = colour.Bilinear(u0, v0);
    float u = u0, v = v0, illumination = 1;
    for (int step = 0; step < 32; ++step) {
        u -= (u0 - s.sun[0]) * s.density / 32;
        v -= (v0 - s.sun[1]) * s.density / 32;
        const PostTestVec c = colour.Bilinear(u, v);
        const float m = mask.Bilinear(u, v)[3];
        for (int i = 0; i < 4; ++i)
            sum[i] += c[i] * m * illumination * s.weight;
        illumination *= s.decay;
    }
    for (float& x : sum)
        x *= s.exposure;
    return sum;
}

// The selection mask's class of an alpha.
inline float PostTestSelectionClass(float alpha) {
    return alpha > 0.491961f ? 1.0f : alpha > 0.24098f ? 0.0f : 0.5f;
}

// The depth blurs: the colour by bilinear taps, the depth by point taps,
// both from the coordinate.
inline PostTestVec PostTestDepthBlur(const SPostTestPicture& colour, const SPostTestPicture& depth,
                                     const PostTestVec& at, float scale, float focusNear, float focusRange, bool edge) {
    const float tx = 1.0f / float(colour.w), ty = 1.0f / float(colour.h);
    const float d = depth.Point(at[0], at[1])[0];
    float b = d >= 0.9999f ? 0.0f : std::clamp((d * scale - focusNear) / focusRange, 0.0f, 1.0f);
    if (edge) {
        float sum = 0;
        for (const auto& [dx, dy] : {std::pair{1, 1}, {-1, -1}, {1, -1}, {-1, 1}}) {
            const float n = depth.Point(at[0] + float(dx) * tx, at[1] + float(dy) * ty)[0];
            const float near = std::clamp(d * scale / focusNear, 0.0f, 1.0f);
            const float e = std::clamp(std::fabs((n - d) * scale) / (1 + 49 * near), 0.0f, 1.0f);
            sum += std::pow(e, 8.0f);
        }
        b = std::max(b, sum * 0.125f);
    }
    const float k = 0.66f * b, k2 = k * k;
    const float taps[8][2] = {{k, 0}, {-k, 0}, {0, k}, {0, -k}, {k2, k2}, {-k2, -k2}, {k2, -k2}, {-k2, k2}};
    PostTestVec out{};
    for (const auto& tap : taps) {
        const PostTestVec c = colour.Bilinear(at[0] + tap[0] * tx, at[1] + tap[1] * ty);
        for (int i = 0; i < 3; ++i)
            out[i] += c[i] * 0.125f;
    }
    out[3] = colour.Bilinear(at[0] - k2 * tx, at[1] - k2 * ty)[3];
    return out;
}

// What the combine's constants hold: the tint, the saturation weight, the
// key colour with its exponent, the target colour with its strength, and
// the selection colours.
struct SPostTestCombineParams {
    PostTestVec tint = {0.5f, 0.4f, 0.3f, 1};
    PostTestVec saturation = {0.3f, 0.3f, 0.3f, 0.3f};
    PostTestVec key = {0.9f, 0.2f, 0.1f, 0.7f};
    PostTestVec target = {0.2f, 0.5f, 1, 0.8f};
    PostTestVec outline1 = {0.7f, 0, 0, 0.75f};
    PostTestVec fill1 = {1.5f, 0.5f, 0.5f, 1};
    PostTestVec outline0 = {0, 0, 0.7f, 0.5f};
    PostTestVec fill0 = {0.5f, 0.5f, 1.5f, 1};
};

// The combine for the option bits of the pixel shader at the texture
// coordinate (u, v) (a pixel's corner) of a target of the colour picture's
// size: the colour by point taps from u + half a texel, the bloom by a
// bilinear tap at u + an eighth of a texel.
inline PostTestVec PostTestCombine(uint32_t bits, const SPostTestPicture& colour, const SPostTestPicture& bloom,
                                   float u, float v, const SPostTestCombineParams& k) {
    const float tx = 1.0f / float(colour.w), ty = 1.0f / float(colour.h);
    const int x = int(std::floor((u + tx / 2) * float(colour.w))), y = int(std::floor((v + ty / 2) * float(colour.h)));
    PostTestVec c = colour.At(x, y);
    const float mask = c[3];
    PostTestVec b = bloom.Bilinear(u + tx / 8, v + ty / 8);
    for (int i = 0; i < 3; ++i)
        b[i] *= 2 * k.tint[i];
    const float lum = PostTestLuminance(c);
    if (bits & 16) {
        const float f = k.saturation[0] * 0.98f + 0.008f;
        for (int i = 0; i < 3; ++i)
            c[i] = lum + f * (c[i] - lum);
    }
    if (bits & 8) {
        const float meanC = std::max((c[0] + c[1] + c[2]) / 3, 0.0001f);
        const float meanK = (k.key[0] + k.key[1] + k.key[2]) / 3;
        float diff = 0;
        for (int i = 0; i < 3; ++i)
            diff += std::fabs(c[i] / meanC - k.key[i] / meanK) / 3;
        const float m = std::pow(1 - std::clamp(diff, 0.0f, 1.0f), k.key[3]) * k.target[3];
        for (int i = 0; i < 3; ++i)
            c[i] += m * (lum * k.target[i] - c[i]);
    }
    for (int i = 0; i < 3; ++i)
        c[i] = bits & 4 ? 1 - (1 - c[i]) * (1 - b[i]) : c[i] + b[i];
    if (bits & 2) {
        const float around =
            (colour.At(x + 1, y)[3] + colour.At(x - 1, y)[3] + colour.At(x, y + 1)[3] + colour.At(x, y - 1)[3]) / 4;
        const PostTestVec* outline = around > 0.51f ? &k.outline1 : around < 0.49f ? &k.outline0 : nullptr;
        const PostTestVec* fill = mask >= 0.505f ? &k.fill1 : mask < 0.495f ? &k.fill0 : nullptr;
        for (int i = 0; i < 3; ++i) {
            if (outline)
                c[i] += ((*outline)[i] - c[i]) * (*outline)[3];
            if (fill)
                c[i] *= (*fill)[i];
        }
    }
    c[3] = 0;
    return c;
}

// Where the warp moves the grid vertex (x, y).
inline std::pair<float, float> PostTestWarp(float x, float y, float amount, float phase, float xOffset, float yOffset) {
    const float pi2 = 6.2831853f;
    float fade = std::min(10 * std::min(x, 1 - x), 1.0f) * std::min(10 * std::min(y, 1 - y), 1.0f);
    if (fade < 0.001f)
        fade = 0;
    return {x + amount * fade * std::sin(pi2 * (2 * y - 1 + yOffset) + phase),
            y + amount * fade * std::sin(pi2 * (2 * x - 1 + xOffset) + phase)};
}
