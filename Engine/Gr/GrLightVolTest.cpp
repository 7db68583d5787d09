// The light buffer's packs read back with the textures, samplers, constants,
// blending and pass flags of each effect; its materials resolve valid on the
// recording backend from the table the device's depth format chooses.

#include "Engine/Gr/GrLightVol.h"

#include "Engine/Gr/GrMaterialInt.h"
#include "Engine/Gr/GrMaterialPack.h"
#include "Engine/Gr/GrMaterialTestUtil.h"
#include "Engine/Gr/GrPackTestFile.h"
#include "Kits/D3d9/D3d9.h"
#include "Kits/D3d9/D3d9ShaderProgram.h"
#include "Tests/TestShaderInterp.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

using LightVolWords = GrPackTestWords;

constexpr uint32_t LIGHT_VOL_CAP_RAWZ = 0x10;

// Render-state blocks: two mask words, then the values in state order.
const LightVolWords LIGHT_VOL_ADDITIVE = {(1u << 20) | (1u << 27), 0, 2, 1};
const LightVolWords LIGHT_VOL_MULTIPLY = {(1u << 19) | (1u << 20) | (1u << 27), 0, 9, 3, 1};
const LightVolWords LIGHT_VOL_NO_BLEND = {};

// Sampler-state blocks: address U and V, magnification, minification, mip.
LightVolWords LightVolSampler(uint32_t address, uint32_t filter, uint32_t mip) {
    return {0xE6, address, address, filter, filter, mip};
}
const LightVolWords LIGHT_VOL_CLAMP_POINT = LightVolSampler(3, 1, 1);

const LightVolWords LIGHT_VOL_SCREEN_VS = {};
const LightVolWords LIGHT_VOL_BASE_PS = {0x31F2C092, 0xB9198626, 0x3058C384, 0x30BAF97B, 0x311D2F72, 0x317F6569};

LightVolWords LightVolJoin(LightVolWords words, const LightVolWords& more) {
    words.insert(words.end(), more.begin(), more.end());
    return words;
}

struct SLightVolEffect {
    uint64_t token;
    LightVolWords samplers;
    LightVolWords renderStates;
    uint32_t passFlags;  // in the first table
    LightVolWords pixelConstants;
    LightVolWords vertexConstants;
};

struct SLightVolPack {
    unsigned kind;
    uint8_t texCount;
    uint8_t sortOrder;
    uint32_t mask;
    std::vector<LightVolWords> samplers;  // states of sampler i
    LightVolWords samplerTextures;
    std::vector<SLightVolEffect> effects;
};

std::vector<SLightVolPack> LightVolPacks() {
    const LightVolWords pointA = LightVolJoin(LIGHT_VOL_BASE_PS, {0x30257303, 0x302EFDDD, 0xCB3C6756, 0xC10FAEB4});
    const LightVolWords pointB = LightVolJoin(LIGHT_VOL_BASE_PS, {0xCB3C6756, 0xC10FAEB4});
    const LightVolWords pointVs = {0x303EBB81, 0xCB3C6756};
    const LightVolWords shA = LightVolJoin(LIGHT_VOL_BASE_PS, {0x35A12FD5, 0x3E740906, 0x4746E237, 0x5019BB68, 0x302EFDDD,
                                                               0x4C47272B, 0x5989D4A6, 0xDB81F116, 0xA176387E, 0x894AF0B5,
                                                               0x7807744A});
    const LightVolWords shB = LightVolJoin(shA, {0x30356CF0, 0x3097A2E7, 0x30F9D8DE});
    const LightVolWords shC = LightVolJoin(shB, {0x368C09EC});
    const LightVolWords spotA = LightVolJoin(LIGHT_VOL_BASE_PS, {0x30257303, 0x302EFDDD, 0x30356CF0, 0x3097A2E7, 0x315C0ED5,
                                                                 0xCB3C6D89, 0xC04F8E1A, 0xC10FB4E7, 0xD5BE8CBF});
    const LightVolWords spotB = LightVolJoin(spotA, {0x368C09EC, 0x30F9D8DE});
    const LightVolWords spotVs = {0x303EBB81, 0xCB3C6D89, 0xC04F8E1A, 0xD168573B, 0x35B390E4};
    const LightVolWords volA = LightVolJoin(LIGHT_VOL_BASE_PS, {0xEE4ECF46, 0x47E0670C, 0x36B611A0, 0x337C8E42});
    const LightVolWords volB = LightVolJoin(volA, {0x302EFDDD});
    const LightVolWords volVs = {0x303EBB81, 0xEE4ECF46, 0x47E0670C};
    const LightVolWords two = {0, 1}, three = {0, 1, 2}, four = {0, 1, 2, 3}, six = {0, 1, 2, 3, 4, 5};
    const LightVolWords& add = LIGHT_VOL_ADDITIVE;
    const LightVolWords& screen = LIGHT_VOL_SCREEN_VS;
    const LightVolWords clampPoint = LIGHT_VOL_CLAMP_POINT;
    return {
        {GR_LIGHT_VOL_POINT, 2, 9, 0x3, {clampPoint, clampPoint}, two,
         {{0x2CC22, two, add, 0x40C1, pointA, pointVs},
          {0x1331081, two, add, 0x40E0, pointA, screen},
          {0xAB3, two, add, 0x2041, pointB, pointVs},
          {0x1330AB3, two, add, 0x2060, pointB, screen}}},
        {GR_LIGHT_VOL_PORTAL, 2, 8, 0x2, {clampPoint}, {1},
         {{0x2CC22, {0}, LIGHT_VOL_MULTIPLY, 0x4140,
           {0xB9198626, 0x3058C384, 0x30BAF97B, 0x311D2F72, 0x317F6569, 0x302EFDDD, 0x304A90B5},
           {0x303EBB81, 0x4E958DEE}}}},
        {GR_LIGHT_VOL_SH, 3, 1, 0x7, {clampPoint, clampPoint, LightVolSampler(3, 2, 2)}, three,
         {{0x2CC22, two, LIGHT_VOL_NO_BLEND, 0x60, shA, screen},
          {0x904AE, three, LIGHT_VOL_NO_BLEND, 0x60, shB, screen},
          {0x00000001870904AEull, three, LIGHT_VOL_NO_BLEND, 0x60, shC, screen}}},
        {GR_LIGHT_VOL_SPOT, 4, 9, 0xF, {clampPoint, clampPoint, LightVolSampler(3, 2, 1), LightVolSampler(3, 2, 1)},
         four,
         {{0x2CC22, three, add, 0x40C1, spotA, spotVs},
          {0x266, three, add, 0x40E0, spotA, screen},
          {0x2EF20513, four, add, 0x40C1, spotB, spotVs},
          {0x000000BBC8144E66ull, four, add, 0x40E0, spotB, screen}}},
        {GR_LIGHT_VOL_VOLUME, 6, 9, 0x3F,
         {clampPoint, clampPoint, LightVolSampler(1, 2, 1), LightVolSampler(1, 2, 1), LightVolSampler(1, 1, 1),
          clampPoint},
         six,
         {{0x2CC22, six, add, 0x40C0, volA, volVs},
          {0x000000196132CC22ull, six, add, 0x40C0, volB, volVs},
          {0x266, six, add, 0x40E0, volA, screen},
          {0x0000000006584E66ull, six, add, 0x40E0, volB, screen}}},
    };
}

// The pass flags of an effect in the table of the capability bits: the
// RAWZ point-light volumes do not cull.
uint32_t LightVolPassFlags(const SLightVolEffect& effect, unsigned kind, uint32_t caps) {
    if (kind == GR_LIGHT_VOL_POINT && (caps & LIGHT_VOL_CAP_RAWZ))
        return effect.passFlags & ~1u;
    return effect.passFlags;
}

void LightVolCheckHeader(const AmatGr& gr, const SLightVolPack& p) {
    EXPECT_EQ(gr.texArrayRange, 0);
    EXPECT_EQ(gr.texCount, p.texCount);
    EXPECT_EQ(gr.texTransformRange, 0);
    EXPECT_EQ(gr.sortOrder, p.sortOrder);
    EXPECT_EQ(gr.sortTri, 0);
    EXPECT_EQ(gr.procAnim, 0);
    EXPECT_EQ(uint64_t(gr.debugFlags), 0u);
    EXPECT_EQ(uint64_t(gr.texType), 0u);
    EXPECT_EQ(uint64_t(gr.flags), 0xB00u);
    const uint32_t masks[4] = {0, 0, p.mask, p.mask};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(uint32_t(gr.textureMasks[i]), masks[i]) << i;
    EXPECT_EQ(GrLightVolGetTextureCount(p.kind), p.texCount);
}

void LightVolCheckEffect(const AmatDx9Material& m, const AmatDx9Effect& e, const SLightVolEffect& want,
                         uint32_t passFlags) {
    GrPackTestCheckEffect(m, e,
                          {want.token, want.samplers, want.renderStates, passFlags, want.pixelConstants,
                           want.vertexConstants});
    if (want.vertexConstants.empty() && uint64_t(e.vertexShader) < m.shaders.Count()) {
        EXPECT_EQ(uint64_t(AmatRecords(m.shaders)[e.vertexShader].instructionCount), 2u);
    }
}

void LightVolCheckPack(const SLightVolPack& p, uint32_t caps) {
    const CGrPackTestFile pack(GrLightVolGetPack(caps, p.kind));
    ASSERT_NE(pack.m_file, nullptr);
    EXPECT_EQ(pack.m_filtered, 0u);  // nothing to convert
    TFArray<uint32_t> chunks;
    pack.m_file->GetChunkList(&chunks);
    EXPECT_EQ(LightVolWords(chunks.begin(), chunks.end()), (LightVolWords{AMAT_CHUNK_GR, AMAT_CHUNK_DX9}));
    ASSERT_NE(pack.m_gr, nullptr);
    ASSERT_NE(pack.m_dx9, nullptr);
    LightVolCheckHeader(*pack.m_gr, p);
    AmatDx9Material& m = *pack.m_dx9;
    EXPECT_EQ(AmatDx9Validate(&m, p.texCount, "light"), 0u);
    GrPackTestCheckLayout(m, p.samplers, p.samplerTextures, p.effects.size());
    if (testing::Test::HasFatalFailure())
        return;
    for (unsigned k = 0; k < p.effects.size(); ++k) {
        SCOPED_TRACE(k);
        LightVolCheckEffect(m, GrPackTestEffect(m, k), p.effects[k], LightVolPassFlags(p.effects[k], p.kind, caps));
    }
}

TEST(GrLightVolPacks, BothTablesReadBackWithTheirEffects) {
    for (const uint32_t caps : {0u, LIGHT_VOL_CAP_RAWZ}) {
        for (const SLightVolPack& p : LightVolPacks()) {
            SCOPED_TRACE(testing::Message() << "caps " << caps << " kind " << p.kind);
            LightVolCheckPack(p, caps);
        }
    }
}

// The RAWZ twins decode the depth in a few more pixel instructions; their
// vertex shaders are the same.
TEST(GrLightVolPacks, RawzPixelShadersHaveAFewMoreInstructions) {
    for (unsigned kind = 0; kind < GR_LIGHT_VOL_KINDS; ++kind) {
        const CGrPackTestFile plain(GrLightVolGetPack(0, kind));
        const CGrPackTestFile rawz(GrLightVolGetPack(LIGHT_VOL_CAP_RAWZ | 0x8, kind));
        ASSERT_TRUE(plain.m_dx9 && rawz.m_dx9) << kind;
        ASSERT_EQ(plain.m_dx9->shaders.Count(), rawz.m_dx9->shaders.Count()) << kind;
        for (unsigned i = 0; i < plain.m_dx9->shaders.Count(); ++i) {
            const AmatDx9Shader& a = AmatRecords(plain.m_dx9->shaders)[i];
            const AmatDx9Shader& b = AmatRecords(rawz.m_dx9->shaders)[i];
            const bool pixel = AmatArrayWord(a.shader, 0) == 0xFFFF0300u;
            const int more = int(b.instructionCount) - int(a.instructionCount);
            EXPECT_EQ(pixel ? more >= 2 && more <= 4 : more == 0, true) << kind << " shader " << i;
        }
    }
}

// The pixel shader of an effect of a kind's pack in the caps' table.
SD3dShaderProgram LightVolPixelProgram(uint32_t caps, unsigned kind, unsigned effect) {
    const CGrPackTestFile pack(GrLightVolGetPack(caps, kind));
    SD3dShaderProgram program;
    if (!pack.m_dx9)
        return program;
    const AmatDx9Effect& e = GrPackTestEffect(*pack.m_dx9, effect);
    const LightVolWords tokens = GrPackTestArray(AmatRecords(pack.m_dx9->shaders)[e.pixelShader].shader);
    EXPECT_EQ(D3dShaderParse(tokens.data(), D3D_SHADER_PIXEL, &program), D3D_OK);
    return program;
}

// The point light's subtracting shader over one pixel: the normal (0, 0, 1)
// with specular 0.5, the world rows the identity so that the pixel lies at
// its clip position (x, y, depth), the light 2 above the screen plane with
// far distance 4 and near 0. The texel size is 0, so the pixel reads the
// texel at (0.5 x + 0.5, 0.5 - 0.5 y). Both tables read the same depth,
// one from red, the other from RAWZ bytes.
TEST(GrLightVolShaders, BothTablesLightAPixelByItsDepth) {
    const float depth = 128 / 256.0f + 64 / 65536.0f + 32 / 16777216.0f;
    const struct {
        uint32_t caps;
        float depthSample[4];
    } cases[] = {
        {0, {depth, 0, 0, 0}},
        {LIGHT_VOL_CAP_RAWZ, {64 / 255.0f, 32 / 255.0f, 0, 128 / 255.0f}},
    };
    for (const auto& c : cases) {
        STestPixelRun pixel;
        const float v0[4] = {0.5f, 1.0f, 0, 2};  // clip (0.25, 0.5)
        std::copy(v0, v0 + 4, pixel.inputs[0]);
        float (*f)[4] = pixel.constants.f;
        const float constants[8][4] = {
            {0.25f, 4, 0.0078125f, 128}, {0, 0, 0, 0}, {1, 0, 0, 0}, {0, 1, 0, 0},
            {0, 0, 1, 0},                {0, 0, 0, 1}, {0.25f, 0.5f, 2, 4},   {1, 0.5f, 0.25f, 0.25f},
        };
        for (int i = 0; i < 8; ++i)
            std::copy(constants[i], constants[i] + 4, f[i]);
        pixel.sampler = [&c](const STestShaderSample& sample, float value[4]) {
            EXPECT_FLOAT_EQ(sample.coord[0], 0.625f);
            EXPECT_FLOAT_EQ(sample.coord[1], 0.25f);
            const float normal[4] = {0.5f, 0.5f, 1, 0.5f};
            const float* from = sample.sampler == 0 ? normal : c.depthSample;
            std::copy(from, from + 4, value);
        };
        ASSERT_TRUE(TestShaderRunPixel(LightVolPixelProgram(c.caps, GR_LIGHT_VOL_POINT, 2), &pixel)) << c.caps;
        const float light = (1 + 0.5f * 0.25f) * (1 - (2 - depth) * 0.25f);
        const float expected[4] = {light, light * 0.5f, light * 0.25f, 0};
        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR(pixel.colorOut[0][i], expected[i], 1e-4f) << c.caps << " " << i;
    }
}

// The SH pack's shadowed shader over one pixel: the world rows the
// identity (the pixel at (0.5, 1, 0.5)), the normal (0, 0, 1) facing the
// dominant direction, red ambient 0.2 and a white dominant light. The
// light matrix rows put the pixel at map depth 0.25 x + 0.5 = 0.625: a map
// of 0.5 is nearer and shadows the dominant light, one of 0.75 does not.
TEST(GrLightVolShaders, TheShShadowMapDarkensTheDominantLight) {
    for (const float map : {0.5f, 0.75f}) {
        STestPixelRun pixel;
        const float v0[4] = {0.5f, 1.0f, 0, 1};
        std::copy(v0, v0 + 4, pixel.inputs[0]);
        float (*f)[4] = pixel.constants.f;
        const struct {
            int reg;
            float value[4];
        } constants[] = {
            {2, {1, 0, 0, 0}},  {3, {0, 1, 0, 0}},   {4, {0, 0, 1, 0}},     {5, {0, 0, 0, 1}},
            {11, {0, 0, 0, 0.2f}}, {15, {1, 1, 1, 1}}, {16, {0, 0, 1, 0}},  {17, {1, 0, 0, 0}},
            {18, {0, 1, 0, 0}}, {19, {0.25f, 0, 0, 0.5f}},
        };
        for (const auto& c : constants)
            std::copy(c.value, c.value + 4, f[c.reg]);
        pixel.sampler = [map](const STestShaderSample& sample, float value[4]) {
            const float normal[4] = {0.5f, 0.5f, 1, 0.5f};
            const float depth[4] = {0.5f, 0, 0, 1};
            const float shadow[4] = {map, map, map, 1};
            const float* from = sample.sampler == 0 ? normal : sample.sampler == 1 ? depth : shadow;
            std::copy(from, from + 4, value);
        };
        ASSERT_TRUE(TestShaderRunPixel(LightVolPixelProgram(0, GR_LIGHT_VOL_SH, 1), &pixel));
        const float lit = map >= 0.625f ? 1.0f : 0.0f;
        const float expected[4] = {0.2f + lit, lit, lit, 1};
        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR(pixel.colorOut[0][i], expected[i], 1e-4f) << map << " " << i;
    }
}

// The SH pack's registers for one pixel: identity world rows, red ambient
// 0.2 and a white dominant light along z.
void LightVolSetShLighting(float (*f)[4]) {
    for (int i = 0; i < 4; ++i)
        f[2 + i][i] = 1;
    f[11][3] = 0.2f;
    std::fill(f[15], f[15] + 4, 1.0f);
    f[16][2] = 1;
}

// The biased SH shader keeps c21.y of the dominant light in the shadow
// (the post-process shadow pass's 1 - strength): the pixel of the test
// above at map depth 0.625 under a map of 0.5, shadowed unless the bias
// reaches it.
TEST(GrLightVolShaders, TheBiasedShShadowKeepsItsShareOfTheDominantLight) {
    const struct {
        float bias;
        float kept;
        float lit;
    } cases[] = {{0, 0, 0}, {0, 0.6f, 0.6f}, {0, 1, 1}, {0.2f, 0.6f, 1}, {0.1f, 0.25f, 0.25f}};
    for (const auto& c : cases) {
        STestPixelRun pixel;
        const float v0[4] = {0.5f, 1.0f, 0, 1};
        std::copy(v0, v0 + 4, pixel.inputs[0]);
        float (*f)[4] = pixel.constants.f;
        LightVolSetShLighting(f);
        f[17][0] = f[18][1] = 1;
        f[19][0] = 0.25f;
        f[19][3] = 0.5f;
        f[21][0] = c.bias;
        f[21][1] = c.kept;
        pixel.sampler = [](const STestShaderSample& sample, float value[4]) {
            const float normal[4] = {0.5f, 0.5f, 1, 0.5f};
            const float depth[4] = {0.5f, 0, 0, 1};
            const float shadow[4] = {0.5f, 0.5f, 0.5f, 1};
            const float* from = sample.sampler == 0 ? normal : sample.sampler == 1 ? depth : shadow;
            std::copy(from, from + 4, value);
        };
        ASSERT_TRUE(TestShaderRunPixel(LightVolPixelProgram(0, GR_LIGHT_VOL_SH, 2), &pixel));
        const float expected[4] = {0.2f + c.lit, c.lit, c.lit, 1};
        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR(pixel.colorOut[0][i], expected[i], 1e-4f) << c.bias << " " << c.kept << " " << i;
    }
}

// A directional light's matrix as the shadow view answers it (the rows give
// the light's clip x, y, depth and w), orthographic and turned about y.
constexpr float kLightVolDirectional[4][4] = {
    {0.16f, 0, -0.12f, 0.1f},
    {0, 0.2f, 0, -0.05f},
    {0.06f, 0, 0.08f, 0.5f},
    {0, 0, 0, 1},
};
constexpr float kLightVolMapTexel = 1.0f / 256;

// The map's texel and depth of a world position: the light's clip position
// over its w, then u = 0.5 x + 0.5, v = 0.5 - 0.5 y.
void LightVolMapCoord(const float world[3], float out[3]) {
    float clip[4];
    for (int row = 0; row < 4; ++row) {
        const float* m = kLightVolDirectional[row];
        clip[row] = m[0] * world[0] + m[1] * world[1] + m[2] * world[2] + m[3];
    }
    out[0] = 0.5f * clip[0] / clip[3] + 0.5f;
    out[1] = 0.5f - 0.5f * clip[1] / clip[3];
    out[2] = clip[2] / clip[3];
}

// The directional shadow's constants in the SH pack's registers 17 to 20 as
// the post-process shadow pass sets them: 0.5 x row 0 and -0.5 x row 1, each
// plus 0.5 in w, row 2, and the map's size (0, -1, texel, texel).
void LightVolSetDirectionalShadow(float (*f)[4]) {
    const float* m = kLightVolDirectional[0];
    const float rows[4][4] = {
        {0.5f * m[0], 0.5f * m[1], 0.5f * m[2], 0.5f * m[3] + 0.5f},
        {-0.5f * m[4], -0.5f * m[5], -0.5f * m[6], -0.5f * m[7] + 0.5f},
        {m[8], m[9], m[10], m[11]},
        {0, -1, kLightVolMapTexel, kLightVolMapTexel},
    };
    for (int row = 0; row < 4; ++row)
        std::copy(rows[row], rows[row] + 4, f[17 + row]);
}

// Both shadowed SH shaders over the directional map: pixels whose map depth
// (with the bias of the second) is nearer than their own lose the white
// dominant light and keep the red ambient 0.2. The world rows are the
// identity, so a pixel lies at (clip x, clip y, depth).
TEST(GrLightVolShaders, TheShShadowReadsTheDirectionalMapsThreeRows) {
    const struct {
        float clip[2];
        float depth;
    } pixels[] = {{{0.5f, 1}, 0.5f}, {{-0.75f, -0.25f}, 0.25f}, {{0.9f, -0.6f}, 0.8f}};
    const struct {
        unsigned effect;
        float bias;
    } variants[] = {{1, 0}, {2, 0.05f}};
    for (const auto& px : pixels) {
        const float world[3] = {px.clip[0], px.clip[1], px.depth};
        float map[3];
        LightVolMapCoord(world, map);
        for (const auto& variant : variants) {
            for (const float nearer : {0.02f, -0.02f}) {
                SCOPED_TRACE(testing::Message() << px.clip[0] << " effect " << variant.effect << " nearer " << nearer);
                STestPixelRun pixel;
                const float w = 2;
                const float v0[4] = {px.clip[0] * w, px.clip[1] * w, 0, w};
                std::copy(v0, v0 + 4, pixel.inputs[0]);
                float (*f)[4] = pixel.constants.f;
                LightVolSetShLighting(f);
                LightVolSetDirectionalShadow(f);
                f[21][0] = variant.bias;
                const float stored = map[2] - nearer;
                int shadowReads = 0;
                pixel.sampler = [&](const STestShaderSample& sample, float value[4]) {
                    const float normal[4] = {0.5f, 0.5f, 1, 0.5f};
                    const float depth[4] = {px.depth, 0, 0, 1};
                    const float shadow[4] = {stored, stored, stored, 1};
                    const float* from = sample.sampler == 0 ? normal : sample.sampler == 1 ? depth : shadow;
                    if (sample.sampler == 2) {
                        ++shadowReads;
                        EXPECT_NEAR(sample.coord[0], map[0], 1e-5f);
                        EXPECT_NEAR(sample.coord[1], map[1], 1e-5f);
                    }
                    std::copy(from, from + 4, value);
                };
                ASSERT_TRUE(TestShaderRunPixel(LightVolPixelProgram(0, GR_LIGHT_VOL_SH, variant.effect), &pixel));
                EXPECT_EQ(shadowReads, 1);
                const float lit = stored + variant.bias >= map[2] ? 1.0f : 0.0f;
                const float expected[4] = {0.2f + lit, lit, lit, 1};
                for (int i = 0; i < 4; ++i)
                    EXPECT_NEAR(pixel.colorOut[0][i], expected[i], 1e-4f) << i;
            }
        }
    }
}

TEST(GrLightVolPacks, KindsPastTheTablesHaveNoPack) {
    const GrMaterialPackBytes none = GrLightVolGetPack(LIGHT_VOL_CAP_RAWZ, GR_LIGHT_VOL_KINDS);
    EXPECT_EQ(none.data, nullptr);
    EXPECT_EQ(none.bytes, 0u);
    EXPECT_EQ(GrLightVolGetTextureCount(GR_LIGHT_VOL_KINDS), 0u);
}

TEST(GrLightVolFalloff, OneToTheNearDistanceZeroBeyondTheFar) {
    const struct {
        GrLightFalloffPair pair;
        float distance;
        float expected;
    } cases[] = {
        {{2, 6}, 1, 1.0f},   {{2, 6}, 2, 1.0f}, {{2, 6}, 4, 0.5f},   {{2, 6}, 5, 0.25f}, {{2, 6}, 6, 0.0f},
        {{2, 6}, 7, 0.0f},   {{3, 3}, 3, 1.0f}, {{3, 3}, 3.5f, 0.0f}, {{5, 2}, 4, 1.0f},  {{5, 2}, 5.5f, 0.0f},
    };
    for (const auto& c : cases) {
        EXPECT_FLOAT_EQ(GrLightFalloff(c.pair, c.distance), c.expected)
            << c.pair.nearDist << " " << c.pair.farDist << " at " << c.distance;
    }
}

// ---- Materials on the recording backend ----

class GrLightVolTest : public CGrMaterialTest {
protected:
    void TearDown() override {
        m_materials.Release();
        GrTextureRelease(m_third);
        CGrMaterialTest::TearDown();
    }

    GrLightVolTextures Textures(CIGrTexture* third) const { return {m_red, m_blue, third, m_white}; }

    // The textures the kind's material holds, in order.
    std::vector<CIGrTexture*> TexturesOf(unsigned kind) const {
        std::vector<CIGrTexture*> textures;
        const CIGrCollage* collage = m_materials.Get(kind)->Collage();
        for (uint32_t i = 0; i < collage->Count(); ++i)
            textures.push_back(collage->Texture(i));
        return textures;
    }

    // Whether the kind's material was made from the pack of the caps' table.
    bool FromTable(unsigned kind, uint32_t caps) const {
        const GrMaterialPackBytes pack = GrLightVolGetPack(caps, kind);
        return m_materials.Get(kind)->Shader()->ShaderData() == GrShaderDataGetFromData(pack.bytes, pack.data);
    }

    CGrLightVolMaterials m_materials;
    CIGrTexture* m_third = nullptr;
};

TEST_F(GrLightVolTest, MaterialsResolveValidWithEveryTextureThePacksDeclare) {
    m_third = GrBuildColorTextureDefault(0xFF00FF00);
    for (CIGrTexture* third : {static_cast<CIGrTexture*>(nullptr), m_third}) {
        SCOPED_TRACE(third ? "third texture" : "no third texture");
        CIGrTexture* const orWhite = third ? third : m_white;
        const std::vector<CIGrTexture*> expected[GR_LIGHT_VOL_KINDS] = {
            {m_red, m_blue},
            {m_red, m_blue},
            {m_red, m_blue, orWhite},
            {m_red, m_blue, orWhite, m_white},
            {m_red, m_blue, m_white, m_white, m_white, m_white},
        };
        m_materials.Build(Textures(third));
        ASSERT_TRUE(m_materials.IsBuilt());
        for (unsigned kind = 0; kind < GR_LIGHT_VOL_KINDS; ++kind) {
            CIGrMaterial* material = m_materials.Get(kind);
            ASSERT_NE(material, nullptr) << kind;
            EXPECT_TRUE(GrMaterialIsReady(material)) << kind;
            EXPECT_TRUE(GrMaterialIsValid(material)) << kind;
            EXPECT_EQ(TexturesOf(kind), expected[kind]) << kind;
            EXPECT_EQ(material->Flags() & 0x4E000, kind == GR_LIGHT_VOL_SH ? 0x4E000u : 0x44000u) << kind;
            EXPECT_TRUE(FromTable(kind, 0)) << kind;
        }
        m_materials.Release();
    }
    for (const LogCaughtLine& line : m_logs.Lines())
        EXPECT_EQ(line.text.find(u"Material expected"), std::u16string::npos);
    EXPECT_TRUE(m_asserts.Texts().empty());
}

TEST_F(GrLightVolTest, TheCollagesHandTheirTexturesToTheDevice) {
    m_materials.Build(Textures(nullptr));
    for (unsigned kind = 0; kind < GR_LIGHT_VOL_KINDS; ++kind) {
        GrDdiTexture* const* handles = nullptr;
        uint32_t extra = 0;
        const int32_t id = GrCollageGetDdiId(m_materials.Get(kind)->Collage());
        ASSERT_EQ(GrCollageGetTextureHandles(id, &handles, &extra), GrLightVolGetTextureCount(kind)) << kind;
        for (uint32_t i = 0; i < GrLightVolGetTextureCount(kind); ++i)
            EXPECT_NE(handles[i], nullptr) << kind << " " << i;
    }
}

TEST_F(GrLightVolTest, ReleasingClearsAllAndTheNextBuildSharesTheMaterials) {
    m_materials.Release();  // nothing built: harmless
    EXPECT_FALSE(m_materials.IsBuilt());
    m_materials.Build(Textures(nullptr));
    CIGrMaterial* before[GR_LIGHT_VOL_KINDS];
    for (unsigned kind = 0; kind < GR_LIGHT_VOL_KINDS; ++kind)
        before[kind] = m_materials.Get(kind);
    CGrLightVolMaterials other;
    other.Build(Textures(nullptr));
    m_materials.Release();
    EXPECT_FALSE(m_materials.IsBuilt());
    for (unsigned kind = 0; kind < GR_LIGHT_VOL_KINDS; ++kind) {
        EXPECT_EQ(m_materials.Get(kind), nullptr) << kind;
        EXPECT_EQ(other.Get(kind), before[kind]) << kind;  // shared, still held by the other
    }
    EXPECT_EQ(m_materials.Get(GR_LIGHT_VOL_KINDS), nullptr);
}

TEST_F(GrLightVolTest, WithoutTheBuffersTexturesNothingIsBuilt) {
    const GrLightVolTextures cases[] = {
        {nullptr, m_blue, nullptr, m_white},
        {m_red, nullptr, nullptr, m_white},
        {m_red, m_blue, nullptr, nullptr},
    };
    for (const GrLightVolTextures& textures : cases) {
        m_materials.Build(textures);
        EXPECT_FALSE(m_materials.IsBuilt());
        EXPECT_EQ(m_materials.Get(GR_LIGHT_VOL_POINT), nullptr);
    }
    EXPECT_EQ(m_asserts.Texts(), (std::vector<std::string>{"m_normalSpec", "m_depth", "white"}));
}

// A device whose depth textures are RAWZ: the probe finds no INTZ.
class GrLightVolRawzTest : public GrLightVolTest {
protected:
    void SetUp() override {
        GrLightVolTest::SetUp();
        if (!m_device)
            return;
        D3dRecordSetFormatUsages(D3DFMT_INTZ, D3D_RECORD_FORMAT_NONE);
        D3dRecordSetFormatUsages(D3DFMT_RAWZ, D3DUSAGE_DEPTHSTENCIL);
        GrDevSetModeMetric(GR_MODE_WINDOWED, GR_METRIC_BACK_BUFFER_CX, 800);  // the reset probes again
        ASSERT_TRUE(GrDevApplySettings());
    }
};

TEST_F(GrLightVolRawzTest, TheSecondTableServesTheDevice) {
    ASSERT_NE(GrDevGetMetric(GR_METRIC_DEVICE_CAPS) & LIGHT_VOL_CAP_RAWZ, 0u);
    m_materials.Build(Textures(nullptr));
    for (unsigned kind = 0; kind < GR_LIGHT_VOL_KINDS; ++kind) {
        EXPECT_TRUE(FromTable(kind, LIGHT_VOL_CAP_RAWZ)) << kind;
        EXPECT_TRUE(GrMaterialIsValid(m_materials.Get(kind))) << kind;
    }
}

}  // namespace
