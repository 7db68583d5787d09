// The built-in packs read back through the pack-file reader as current
// records with the effects they are meant to have, and the built-in
// shaders validate and compute what they are meant to.

#include "Apps/MatPack/MatPackTestUtil.h"
#include "Engine/Gr/Dx9/DxShaderGen.h"
#include "Engine/Gr/GrMaterialPack.h"
#include "Kits/D3d9/D3d9ShaderProgram.h"
#include "Tests/TestShaderInterp.h"

#include "GrBuiltinPacks.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <vector>

namespace {

using BuiltinWords = std::vector<uint32_t>;

// These tokens are compared as whole 64-bit values. Depth, depth stencil, translucent, highlight
// and rim stand in both effect lists below; fill, highlight pass, highlight fill and colour stand
// in the opaque list alone.
constexpr uint64_t BUILTIN_TOKEN_DEPTH = 0x0052B0A55E8A40A4ull;
constexpr uint64_t BUILTIN_TOKEN_DEPTH_STENCIL = 0x00000C29608A40A4ull;
constexpr uint64_t BUILTIN_TOKEN_TRANSLUCENT = 0x0051C59061370654ull;
constexpr uint64_t BUILTIN_TOKEN_FILL = 0x005DE40A268A40A4ull;
constexpr uint64_t BUILTIN_TOKEN_HIGHLIGHT = 0x00000001481311ECull;
constexpr uint64_t BUILTIN_TOKEN_HIGHLIGHT_PASS = 0x00001779028991ECull;
constexpr uint64_t BUILTIN_TOKEN_HIGHLIGHT_FILL = 0x02C26C0B64F711ECull;
constexpr uint64_t BUILTIN_TOKEN_COLOR = 0x00006584D816C9EEull;
constexpr uint64_t BUILTIN_TOKEN_RIM = 0x000000A20E963532ull;

// A render-state block of the states and values.
BuiltinWords BuiltinBlock(const std::map<unsigned, uint32_t>& states) {
    // Two mask words cover states 0 to 63, the same layout that CMatPackParser::States builds. The
    // map hands the states over in ascending order, which the values must follow: {15: 1, 27: 1}
    // gives 0x08008000, 0, 1, 1.
    BuiltinWords block = {0, 0};
    for (const auto& [state, value] : states) {
        block[state / 32] |= 1u << (state % 32);
        block.push_back(value);
    }
    return block;
}

// What differs from one effect to the next within a pack. BuiltinCheckEffect adds what the pack
// decides for all of them: the fill mode and the extra texGen value.
struct SBuiltinEffect {
    uint64_t token;
    BuiltinWords texGen;
    // In the lists below, bit 0x4000 is set exactly in the rows whose translucent is true, so a
    // new row has to keep the two in step.
    uint32_t passFlags;
    // True when the effect names sampler 0; false means its sampler list must be empty, not merely
    // unused.
    bool samples;
    bool translucent;  // blends by alpha behind the alpha test
};

struct SBuiltinPack {
    const char* name;
    const uint8_t* bytes;
    size_t size;
    uint32_t grFlags;
    uint8_t sortOrder;
    uint8_t texArrayRange;
    bool clamp;
    bool wire;
    // A value expected at the end of every effect's texGen list in this pack; the two colour packs
    // set it.
    uint32_t extraTexGen;  // 0: none
    // Lower than the number of effects because some share a pixel shader: 9 shaders for the 10
    // one-texture effects, 12 for the 14 opaque ones.
    unsigned shaderCount;
    std::vector<SBuiltinEffect> effects;
};

// The row order is part of the expectation, since the test compares entry k of the pass with row
// k. A wire pack has the same effects with other low pass flags: 0x4001 becomes 0x4050 and 0x1
// becomes 0x50.
std::vector<SBuiltinEffect> BuiltinOneTextureEffects(bool wire) {
    const uint32_t cull = wire ? 0x4050 : 0x4001;
    const uint32_t blend = wire ? 0x50 : 0x1;
    return {
        {AMAT_TOKEN_DEFAULT, {0}, cull, true, true},
        {0x1081, {0}, cull, true, true},
        {0x471582, {0}, cull, true, true},
        {BUILTIN_TOKEN_DEPTH, {0, 0x1F}, blend, true, false},
        {BUILTIN_TOKEN_DEPTH_STENCIL, {0, 0x17, 0x1F}, blend, false, false},
        {BUILTIN_TOKEN_HIGHLIGHT, {0}, cull, true, true},
        {0x18011ED, {0}, cull, true, true},
        {AMAT_TOKEN_PIXEL_COST, {0}, cull, true, true},
        {BUILTIN_TOKEN_RIM, {0, 0x268, 0x26B}, cull, true, true},
        {BUILTIN_TOKEN_TRANSLUCENT, {0}, cull, true, true},
    };
}

// Only the translucent row blends here, with the pass flags it has in the one-texture packs. An
// empty texGen list, as in the fill row, means that the effect's array must have no entries, which
// differs from {0}, one entry of value 0.
std::vector<SBuiltinEffect> BuiltinOpaqueEffects() {
    return {
        {AMAT_TOKEN_DEFAULT, {0}, 0x1, true, false},
        {0x1081, {0}, 0x1, true, false},
        {0x471582, {0}, 0x1, true, false},
        {0x18011ED, {0}, 0x1, true, false},
        {BUILTIN_TOKEN_TRANSLUCENT, {0}, 0x4001, true, true},
        {BUILTIN_TOKEN_DEPTH, {0, 0x1F}, 0x1, false, false},
        {BUILTIN_TOKEN_FILL, {}, 0x5, false, false},
        {BUILTIN_TOKEN_HIGHLIGHT, {0, 0x17}, 0x1, true, false},
        {BUILTIN_TOKEN_HIGHLIGHT_PASS, {0, 0x17}, 0x5, true, false},
        {BUILTIN_TOKEN_RIM, {0, 0x268, 0x26B}, 0x1, true, false},
        {BUILTIN_TOKEN_DEPTH_STENCIL, {0, 0x17, 0x1F}, 0x1, false, false},
        {BUILTIN_TOKEN_COLOR, {0}, 0x1, false, false},
        {AMAT_TOKEN_PIXEL_COST, {0}, 0x1, true, false},
        {BUILTIN_TOKEN_HIGHLIGHT_FILL, {0, 0x17}, 0x1, false, false},
    };
}

// The five one-texture variants share one effect list. Clamp changes only the sampler, colour adds
// flag 0x2 and the extra texGen value, and wire adds flag 0x10, the wireframe fill mode and its
// own pass flags.
std::vector<SBuiltinPack> BuiltinPacks() {
// Gives two initialisers at once, the pointer and the size. sizeof yields the byte count only
// while the argument is the array itself, so a pointer must not be passed.
#define BUILTIN_BYTES(array) array, sizeof(array)
    return {
        {"one texture", BUILTIN_BYTES(GR_PACK_ONE_TEXTURE), 0x940, 8, 1, false, false, 0, 9,
         BuiltinOneTextureEffects(false)},
        {"clamp", BUILTIN_BYTES(GR_PACK_ONE_TEXTURE_CLAMP), 0x940, 8, 1, true, false, 0, 9,
         BuiltinOneTextureEffects(false)},
        {"colour", BUILTIN_BYTES(GR_PACK_ONE_TEXTURE_COLOR), 0x942, 8, 1, false, false, 0x20019,
         9, BuiltinOneTextureEffects(false)},
        {"wire", BUILTIN_BYTES(GR_PACK_ONE_TEXTURE_WIRE), 0x950, 8, 1, false, true, 0, 9,
         BuiltinOneTextureEffects(true)},
        {"wire colour", BUILTIN_BYTES(GR_PACK_ONE_TEXTURE_WIRE_COLOR), 0x952, 8, 1, false, true,
         0x20019, 9, BuiltinOneTextureEffects(true)},
        {"opaque", BUILTIN_BYTES(GR_PACK_OPAQUE), 0x40, 1, 0, false, false, 0, 12,
         BuiltinOpaqueEffects()},
    };
#undef BUILTIN_BYTES
}

// A failed ASSERT leaves only this function, and the calling test goes on. On success the chunk is
// unlocked again before the caller locks the DX9 one.
void BuiltinCheckHeader(IPackFile* file, const SBuiltinPack& p) {
    const auto* gr = static_cast<const AmatGr*>(
        PackFileLockChunkChecked(file, AMAT_CHUNK_GR, AMAT_GR_VERSION, AmatGrDef));
    ASSERT_NE(gr, nullptr);
    EXPECT_EQ(gr->texArrayRange, p.texArrayRange);
    EXPECT_EQ(gr->texCount, 1);
    EXPECT_EQ(gr->sortOrder, p.sortOrder);
    EXPECT_EQ(uint64_t(gr->flags), p.grFlags);
    const uint32_t masks[4] = {0, 0, 1, 1};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(NPackFile::PackReadU32(&gr->textureMasks[i]), masks[i]) << i;
    file->UnlockChunk(AMAT_CHUNK_GR);
}

BuiltinWords BuiltinArray(const NPackFile::TPackArray<uint32_t>& array) {
    return MatPackTestWords(array);
}

// Builds the expected arrays from the effect's row and the pack, then compares whole arrays, so a
// surplus state, sampler or texGen value fails as well as a missing one.
void BuiltinCheckEffect(const AmatDx9Effect& e, const SBuiltinEffect& want,
                        const SBuiltinPack& p, unsigned shaderCount) {
    std::map<unsigned, uint32_t> states = {{27, 1}};  // ALPHABLENDENABLE
    // Alpha test on (15), source alpha and inverse source alpha (19, 20), reference 1 (24),
    // greater or equal (25). With state 27 the block's first word is 0x0B188000 and the values are
    // 1, 5, 6, 1, 7, 1.
    if (want.translucent)
        states.insert({{15, 1}, {19, 5}, {20, 6}, {24, 1}, {25, 7}});
    if (p.wire)
        states[8] = 2;  // FILLMODE wireframe
    EXPECT_EQ(BuiltinArray(e.renderStates), BuiltinBlock(states));
    EXPECT_EQ(BuiltinArray(e.samplerIndex), want.samples ? BuiltinWords{0} : BuiltinWords{});
    EXPECT_LT(uint64_t(e.pixelShader), shaderCount);
    // An index beyond the shader list stands for a generated vertex shader; the description's
    // "generated" is written as 0xFFFFFFFF.
    EXPECT_GE(uint64_t(e.vertexShader), shaderCount);
    BuiltinWords texGen = want.texGen;
    // The extra value goes last, as the arrays are compared in order: {0, 0x1F} becomes {0, 0x1F,
    // 0x20019} in a colour pack.
    if (p.extraTexGen)
        texGen.push_back(p.extraTexGen);
    EXPECT_EQ(BuiltinArray(e.texGen), texGen);
    EXPECT_EQ(e.texTransform.Count(), 0u);
    EXPECT_EQ(uint64_t(e.vsGenFlags), 0u);
    EXPECT_EQ(uint64_t(e.passFlags), want.passFlags);
}

void BuiltinCheckShaders(const AmatDx9Material& m, const SBuiltinPack& p) {
    // The count must match before the loop, which indexes the records by the expected number.
    ASSERT_EQ(m.shaders.Count(), p.shaderCount);
    for (unsigned i = 0; i < p.shaderCount; ++i) {
        const AmatDx9Shader& shader = AmatRecords(m.shaders)[i];
        const BuiltinWords tokens = BuiltinArray(shader.shader);
        ASSERT_FALSE(tokens.empty());
        // The version token of a ps_3_0 shader: 0xFFFF marks a pixel shader, then major 3 and
        // minor 0.
        EXPECT_EQ(tokens[0], 0xFFFF0300u) << i;
        SD3dShaderProgram program;
        EXPECT_EQ(D3dShaderParse(tokens.data(), D3D_SHADER_PIXEL, &program), D3D_OK) << i;
        EXPECT_EQ(uint64_t(shader.instructionCount), program.instrs.size()) << i;
        // The two arrays run in parallel, one register entry for each constant token.
        EXPECT_EQ(shader.constRegisters.Count(), shader.constTokens.Count()) << i;
        EXPECT_GT(shader.constTokens.Count(), 0u) << i;
    }
}

TEST(GrBuiltinPacks, ReadBackAsCurrentRecordsWithTheirEffects) {
    for (const SBuiltinPack& p : BuiltinPacks()) {
        SCOPED_TRACE(p.name);
        ASSERT_EQ(PackFileGetType(uint32_t(p.size), p.bytes), AMAT_FILE_TYPE);
        IPackFile* file = PackFileCreateDefault(0, uint32_t(p.size), p.bytes);
        ASSERT_NE(file, nullptr);
        EXPECT_EQ(AmatPackFilter(file), 0u);  // nothing to convert
        BuiltinCheckHeader(file, p);
        auto* m = static_cast<AmatDx9Material*>(const_cast<void*>(
            PackFileLockChunkChecked(file, AMAT_CHUNK_DX9, AMAT_DX9_VERSION, AmatDx9MaterialDef)));
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(AmatDx9Validate(m, 1, p.name), 0u);

        ASSERT_EQ(m->samplers.Count(), 1u);
        const AmatDx9Sampler& sampler = AmatRecords(m->samplers)[0];
        EXPECT_EQ(uint64_t(sampler.textureIndex), 0u);
        // The mask comes first, then a value for each set bit from the lowest up. 0xE0 is bits 5
        // to 7, the mag, min and mip filters, all linear (2). 0xE6 adds bits 1 and 2, the U and V
        // address modes, so their clamp values (3) stand before the filters.
        const BuiltinWords filters = p.clamp ? BuiltinWords{0xE6, 3, 3, 2, 2, 2}
                                             : BuiltinWords{0xE0, 2, 2, 2};
        EXPECT_EQ(BuiltinArray(sampler.state), filters);
        BuiltinCheckShaders(*m, p);

        ASSERT_EQ(m->techniques.Count(), 1u);
        const AmatDx9Technique& technique = AmatRecords(m->techniques)[0];
        EXPECT_STREQ(technique.name.Get(), "medium_base");
        EXPECT_EQ(uint64_t(technique.maxPsVersion), 0x300u);
        EXPECT_EQ(uint64_t(technique.maxVsVersion), 0u);
        ASSERT_EQ(technique.passes.Count(), 1u);
        const AmatDx9Pass& pass = AmatRecords(technique.passes)[0];
        // Stops here on a wrong count, because the loop indexes p.effects with the same k.
        ASSERT_EQ(pass.effects.Count(), p.effects.size());
        // Keyed by token, so a token used twice would keep only its last shader and the count of
        // used shaders could fall short.
        std::map<uint64_t, uint32_t> shaderOf;
        for (unsigned k = 0; k < pass.effects.Count(); ++k) {
            const AmatDx9Effect& e = *AmatRecords(pass.effects)[k].Get();
            SCOPED_TRACE(k);
            EXPECT_EQ(uint64_t(e.token), p.effects[k].token);
            BuiltinCheckEffect(e, p.effects[k], p, p.shaderCount);
            shaderOf[uint64_t(e.token)] = e.pixelShader;
        }
        // Only the named effects share a pixel shader: all shaders are used.
        EXPECT_EQ(shaderOf[AMAT_TOKEN_DEFAULT], shaderOf[AMAT_TOKEN_PIXEL_COST]);
        // Each index was checked to be below shaderCount, so a set of that size proves that no
        // shader is left over. In a one-texture pack the ten tokens fall on nine shaders.
        std::set<uint32_t> used;
        for (const auto& [token, shader] : shaderOf)
            used.insert(shader);
        EXPECT_EQ(used.size(), p.shaderCount);
        // The records are read in place through m, so the unlock and the release come after the
        // last use of m, technique and pass.
        file->UnlockChunk(AMAT_CHUNK_DX9);
        file->Release();
    }
}

// Every pixel shader reads only what the vertex shader generated for its
// effect's texGen writes: the same texcoord index with the components.
TEST(GrBuiltinPacks, PixelShadersReadWhatTheGeneratedVertexShadersWrite) {
    // A vertex with position, normal, diffuse colour and one set of texture coordinates, the input
    // for which the vertex shaders are generated.
    const uint32_t fvf = DX_FVF_POSITION | DX_FVF_NORMAL | DX_FVF_DIFFUSE |
                         (1u << DX_FVF_TEXCOUNT_SHIFT);
    for (const SBuiltinPack& p : BuiltinPacks()) {
        SCOPED_TRACE(p.name);
        IPackFile* file = PackFileCreateDefault(0, uint32_t(p.size), p.bytes);
        ASSERT_NE(file, nullptr);
        AmatPackFilter(file);
        const auto* m = static_cast<const AmatDx9Material*>(
            PackFileLockChunkChecked(file, AMAT_CHUNK_DX9, AMAT_DX9_VERSION, AmatDx9MaterialDef));
        ASSERT_NE(m, nullptr);
        // Takes the first technique and pass without checking the counts; the test above asserts
        // that there is exactly one of each.
        const AmatDx9Pass& pass = AmatRecords(AmatRecords(m->techniques)[0].passes)[0];
        for (unsigned k = 0; k < pass.effects.Count(); ++k) {
            const AmatDx9Effect& e = *AmatRecords(pass.effects)[k].Get();
            SCOPED_TRACE(k);
            MatPackTestEffectShadersMatch(*m, e, fvf);
        }
        file->UnlockChunk(AMAT_CHUNK_DX9);
        file->Release();
    }
}

// For the standalone shaders, which are version 2.0, unlike the 3.0 pixel shaders in the packs.
// The checks are EXPECTs because a function that returns a value cannot use ASSERT.
SD3dShaderProgram BuiltinProgram(const uint32_t* tokens, ED3dShaderKind kind) {
    SD3dShaderProgram program;
    EXPECT_EQ(D3dShaderParse(tokens, kind, &program), D3D_OK);
    EXPECT_EQ(program.kind, kind);
    EXPECT_EQ(program.major, 2);
    EXPECT_EQ(program.minor, 0);
    return program;
}

TEST(GrBuiltinShaders, BlackAndColourPairs) {
    const SD3dShaderProgram blackVs = BuiltinProgram(GR_SHADER_BLACK_VSH, D3D_SHADER_VERTEX);
    const SD3dShaderProgram colorVs = BuiltinProgram(GR_SHADER_COLOR_VSH, D3D_SHADER_VERTEX);
    for (const SD3dShaderProgram* vs : {&blackVs, &colorVs}) {
        STestVertexRun run;
        // With the diagonal matrix below, each output is one product: 2*1, 3*2, 4*3 and 1*4, hence
        // 2, 6, 12 and 4. Small whole numbers are exact in float, so plain equality will do.
        const float position[4] = {2, 3, 4, 1};
        std::copy(position, position + 4, run.inputs[0]);
        for (int i = 0; i < 4; ++i)
            run.constants.f[i][i] = float(i + 1);  // diag(1, 2, 3, 4)
        run.inputs[1][0] = 0.25f;
        run.inputs[1][3] = 0.5f;
        ASSERT_TRUE(TestShaderRunVertex(*vs, &run));
        EXPECT_EQ(run.rastOut[0][0], 2);
        EXPECT_EQ(run.rastOut[0][1], 6);
        EXPECT_EQ(run.rastOut[0][2], 12);
        EXPECT_EQ(run.rastOut[0][3], 4);
        if (vs == &colorVs) {
            EXPECT_EQ(run.colorOut[0][0], 0.25f);
            EXPECT_EQ(run.colorOut[0][3], 0.5f);
        }
    }
    STestPixelRun black;
    // A nonzero input, so that a shader passing its input through would show 1 in red instead of
    // 0. Alpha must be 0 too.
    black.inputs[0][0] = 1;
    ASSERT_TRUE(TestShaderRunPixel(BuiltinProgram(GR_SHADER_BLACK_PSH, D3D_SHADER_PIXEL), &black));
    for (float c : black.colorOut[0])
        EXPECT_EQ(c, 0);
    STestPixelRun color;
    const float rgba[4] = {0.1f, 0.2f, 0.3f, 0.4f};
    std::copy(rgba, rgba + 4, color.inputs[0]);
    ASSERT_TRUE(TestShaderRunPixel(BuiltinProgram(GR_SHADER_COLOR_PSH, D3D_SHADER_PIXEL), &color));
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(color.colorOut[0][i], rgba[i]);
}

TEST(GrBuiltinShaders, LinearDepthPairMapsTheQuadAndLinearisesDepth) {
    STestVertexRun vertex;
    vertex.inputs[0][0] = 0.25f;
    vertex.inputs[0][1] = 0.75f;
    vertex.inputs[0][2] = 0.5f;
    vertex.constants.f[0][0] = 0.125f;
    vertex.constants.f[0][1] = 0.0625f;
    ASSERT_TRUE(TestShaderRunVertex(BuiltinProgram(GR_SHADER_LINEAR_DEPTH_VSH, D3D_SHADER_VERTEX),
                                    &vertex));
    // x and y map from 0..1 to -1..1: 0.25*2-1 = -0.5 and 0.75*2-1 = 0.5. The texture coordinate
    // gets the offset in c0, with y flipped: 0.25+0.125 = 0.375 and 1-0.75+0.0625 = 0.3125. All of
    // these are exact in binary.
    const float position[4] = {-0.5f, 0.5f, 0.5f, 1};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(vertex.rastOut[0][i], position[i]) << i;
    EXPECT_EQ(vertex.texOut[0][0], 0.375f);
    EXPECT_EQ(vertex.texOut[0][1], 0.3125f);

    // near 1, far 100; depth d in red (INTZ) or as bytes a, r, g (RAWZ).
    const float nearZ = 1, farZ = 100;
    // The second INTZ case fills the other channels to show that only red counts. In the RAWZ
    // cases alpha is the high byte, red the middle and green the low one; the last case sets blue
    // to 1, which must not matter.
    const struct {
        const uint32_t* tokens;
        float sample[4];
        float d;
    } cases[] = {
        {GR_SHADER_LINEAR_DEPTH_INTZ_PSH, {0.5f, 0, 0, 0}, 0.5f},
        {GR_SHADER_LINEAR_DEPTH_INTZ_PSH, {0, 0.9f, 0.9f, 0.9f}, 0},
        {GR_SHADER_LINEAR_DEPTH_RAWZ_PSH, {64 / 255.0f, 32 / 255.0f, 0, 128 / 255.0f},
         128 / 256.0f + 64 / 65536.0f + 32 / 16777216.0f},
        {GR_SHADER_LINEAR_DEPTH_RAWZ_PSH, {1, 0, 1, 1}, 255 / 256.0f + 255 / 65536.0f},
    };
    for (const auto& c : cases) {
        STestPixelRun pixel;
        pixel.constants.f[0][2] = nearZ;
        pixel.constants.f[0][3] = farZ;
        pixel.texcoords[0][0] = 0.5f;
        // Stands in for the depth texture and returns the case's sample at any coordinate. It
        // holds c by reference, which is fine as it runs within this iteration.
        pixel.sampler = [&c](const STestShaderSample& sample, float value[4]) {
            EXPECT_EQ(sample.sampler, 0u);
            std::copy(c.sample, c.sample + 4, value);
        };
        ASSERT_TRUE(TestShaderRunPixel(BuiltinProgram(c.tokens, D3D_SHADER_PIXEL), &pixel));
        // The result is the view distance divided by far: d = 0 gives 1/100 and d = 0.5 gives
        // 1/50.5. The tolerance allows for float rounding in the shader's own order of operations.
        EXPECT_NEAR(pixel.colorOut[0][0], nearZ / (farZ - c.d * (farZ - nearZ)), 1e-5f) << c.d;
        EXPECT_EQ(pixel.colorOut[0][1], 0);
        EXPECT_EQ(pixel.colorOut[0][2], 0);
        EXPECT_EQ(pixel.colorOut[0][3], 0);
    }
}

}  // namespace
