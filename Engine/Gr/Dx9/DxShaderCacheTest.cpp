/*
 * Tests the shader cache's bookkeeping without a device, then the helpers that pick a technique,
 * an effect and sampler states for a material. Registering shader data only stores content, so a
 * default-constructed cache is enough. Tests that need pack records build a small material, read
 * it back through a test pack, and unlock the pack's chunk once they are done with the records.
 */
#include "Engine/Gr/Dx9/DxShaderCache.h"
#include "Engine/Gr/Dx9/DxShaderObject.h"

#include "Engine/Gr/Amat/AmatPackTestUtil.h"

#include "Tests/AssertCatcher.h"
#include "Tests/LogCatcher.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

// Effects name these by index: 0 is the pixel shader (version word 0xFFFF0300) and 1 the vertex
// shader (0xFFFE0300). The constant words pack register and count, so 0x40000 is four registers
// from register 0.
std::vector<AmatTestShader> DxCacheTestShaders() {
    return {
        {{0xFFFF0300u, 0xFFFF}, {0x10000u}, {0x30463360u}, 4},
        {{0xFFFE0300u, 0xFFFF}, {0x40000u}, {0x30463360u}, 0},
    };
}

AmatTestEffect DxCacheTestEffect(uint32_t pixelShader) {
    AmatTestEffect e;
    e.token = AMAT_TOKEN_DEFAULT;
    e.renderStates = {0x1, 0, 5};
    e.samplerIndex = {0};
    e.pixelShader = pixelShader;
    e.vertexShader = 9;
    e.texGen = {0};
    return e;
}

AmatTestMaterial DxCacheTestMaterial() {
    AmatTestMaterial m;
    m.samplerState = {0x1, 2};
    m.shaders = DxCacheTestShaders();
    m.effects = {DxCacheTestEffect(0)};
    return m;
}

// The key only borrows the vectors' storage, so they must live until the register call returns.
// Temporaries written inside that call's own expression last long enough.
DxShaderDataKey DxCacheTestKey(const std::vector<uint32_t>& tokens,
                               const std::vector<uint32_t>& registers,
                               const std::vector<uint32_t>& constTokens) {
    return {tokens.data(),    uint32_t(tokens.size()),      registers.data(),
            uint32_t(registers.size()), constTokens.data(), uint32_t(constTokens.size())};
}

}  // namespace

// The two packs hold the same bytes at different addresses, so a shared id shows that content is
// compared and not pointers.
TEST(DxShaderCache, PacksWithByteIdenticalShadersShareOneIdUntilTheLastReferenceGoes) {
    AmatTestPackPtr packA;
    AmatTestPackPtr packB;
    AmatDx9Material* a = AmatTestReadDx9(DxCacheTestMaterial(), &packA);
    AmatDx9Material* b = AmatTestReadDx9(DxCacheTestMaterial(), &packB);
    ASSERT_TRUE(a && b);
    IDxShaderCache cache;
    const int32_t pixelA = cache.RegisterShader(&AmatRecords(a->shaders)[0]);
    const int32_t pixelB = cache.RegisterShader(&AmatRecords(b->shaders)[0]);
    const int32_t vertex = cache.RegisterShader(&AmatRecords(b->shaders)[1]);
    EXPECT_EQ(pixelA, pixelB);
    EXPECT_NE(vertex, pixelA);
    ASSERT_TRUE(cache.GetData(pixelA));
    EXPECT_TRUE(cache.GetData(pixelA)->isPixelShader);
    EXPECT_FALSE(cache.GetData(vertex)->isPixelShader);
    EXPECT_EQ(cache.GetData(pixelA)->refs, 2u);
    // The registers, then the constant tokens, then the bytecode.
    const DxShaderData& data = *cache.GetData(pixelA);
    EXPECT_EQ(std::vector<uint32_t>(data.shaderData.begin(), data.shaderData.end()),
              (std::vector<uint32_t>{0x10000u, 0x30463360u, 0xFFFF0300u, 0xFFFF}));
    // Both names hold the same id, so this drops one of two references and the data must survive
    // it; the next release frees it, and the vertex shader's own reference is untouched.
    cache.ReleaseShader(pixelA);
    EXPECT_TRUE(cache.GetData(pixelB));
    cache.ReleaseShader(pixelB);
    EXPECT_FALSE(cache.GetData(pixelB));
    EXPECT_TRUE(cache.GetData(vertex));
    packA->UnlockChunk(AMAT_CHUNK_DX9);
    packB->UnlockChunk(AMAT_CHUNK_DX9);
}

TEST(DxShaderCache, ContentDifferingInAnyArrayGetsItsOwnIdAndFreedIdsAreReusedLastFirst) {
    const std::vector<uint32_t> code = {0xFFFF0300u, 0xFFFF};
    const std::vector<uint32_t> code2 = {0xFFFF0300u, 0xFFFE};
    const std::vector<uint32_t> reg = {0x10000u};
    const std::vector<uint32_t> reg2 = {0x10001u};
    const std::vector<uint32_t> tok = {0x30463360u};
    const std::vector<uint32_t> tok2 = {0x30463361u};
    const std::vector<uint32_t> none;
    IDxShaderCache cache;
    const int32_t base = cache.RegisterShader(DxCacheTestKey(code, reg, tok));
    // The first three differ from the base in a single array each; the last has the same bytecode
    // but no constants.
    const DxShaderDataKey others[] = {
        DxCacheTestKey(code2, reg, tok), DxCacheTestKey(code, reg2, tok),
        DxCacheTestKey(code, reg, tok2), DxCacheTestKey(code, none, none),
    };
    std::vector<int32_t> ids = {base};
    for (const DxShaderDataKey& key : others) {
        const int32_t id = cache.RegisterShader(key);
        EXPECT_EQ(std::count(ids.begin(), ids.end(), id), 0) << id;
        ids.push_back(id);
    }
    // Known content returns its old id and adds a reference, so the base now has two.
    EXPECT_EQ(cache.RegisterShader(DxCacheTestKey(code, reg, tok)), base);
    // The free ids work as a stack: ids[1] goes on first and ids[3] on top, so the next new
    // content gets ids[3] and the one after it ids[1].
    cache.ReleaseShader(ids[1]);
    cache.ReleaseShader(ids[3]);
    EXPECT_EQ(cache.RegisterShader(DxCacheTestKey(code2, reg2, tok2)), ids[3]);
    EXPECT_EQ(cache.RegisterShader(DxCacheTestKey(code2, none, tok2)), ids[1]);
    // Still five: the base, the two others that were kept and the two reused ids.
    EXPECT_EQ(cache.IdCount(), 5u);
}

TEST(DxShaderCache, ReleasingAFreeIdOrRegisteringNoBytecodeIsReportedAndChangesNothing) {
    const std::vector<uint32_t> code = {0xFFFF0300u, 0xFFFF};
    IDxShaderCache cache;
    const int32_t id = cache.RegisterShader(DxCacheTestKey(code, {}, {}));
    cache.ReleaseShader(id);
    CAssertCatcher asserts;
    cache.ReleaseShader(id);
    // An id that was never given out is reported in the same way as one already freed.
    cache.ReleaseShader(7);
    EXPECT_EQ(asserts.Texts(), (std::vector<std::string>{"m_shaderData[id]", "m_shaderData[id]"}));
    // Freed ids come back last first, so if the refused release of 7 had put it on the free list,
    // 7 would be returned here instead.
    EXPECT_EQ(cache.RegisterShader(DxCacheTestKey(code, {}, {})), id);
    asserts.Clear();
    // Both overloads refuse a shader without bytecode with the same assertion text, and no id is
    // used up.
    EXPECT_EQ(cache.RegisterShader(DxShaderDataKey{}), -1);
    EXPECT_EQ(cache.RegisterShader(static_cast<const AmatDx9Shader*>(nullptr)), -1);
    EXPECT_EQ(asserts.Texts(), (std::vector<std::string>{"shader && shader->tokenCount",
                                                         "shader && shader->tokenCount"}));
    EXPECT_EQ(cache.IdCount(), 1u);
}

TEST(DxShaderObject, TheTechniqueIsTheFirstTheQualityAllowsElseTheLastEligible) {
    // Each row gives a name, the pixel and vertex shader versions it needs and, where present,
    // whether it has effects left.
    const DxTechniqueInfo hml[] = {{"high", 0x300, 0x300}, {"medium", 0x200, 0x200},
                                   {"low", 0x200, 0}};
    const DxTechniqueInfo emptied[] = {{"high", 0x200, 0}, {"low", 0x200, 0, false}};
    const DxTechniqueInfo base[] = {{"high", 0x300, 0}, {"base", 0x200, 0}, {"low", 0x100, 0}};
    // A technique is eligible when the device reaches both versions and it has effects left. With
    // everything supported, quality 3 takes high, 2 medium and 1 low. In the emptied list at
    // quality 0, low is out and high is above the quality, yet high is chosen as the last eligible
    // one. Base is taken at quality 0 ahead of low, so its name sets no quality limit.
    const struct {
        const DxTechniqueInfo* list;
        uint32_t count;
        uint32_t ps, vs, quality;
        uint32_t chosen;
    } cases[] = {
        {hml, 3, 0x300, 0x300, 3, 0},
        {hml, 3, 0x300, 0x300, 2, 1},
        {hml, 3, 0x300, 0x300, 1, 2},
        {hml, 3, 0x300, 0x300, 0, 2},
        {hml, 3, 0x200, 0x300, 3, 1},  // high needs pixel shaders 3.0
        {hml, 3, 0x300, 0x100, 3, 2},  // medium needs vertex shaders 2.0
        {hml, 3, 0x100, 0x300, 3, DX_NO_TECHNIQUE},
        {emptied, 2, 0x300, 0, 0, 0},  // low has no effects left
        {emptied, 2, 0x100, 0, 1, DX_NO_TECHNIQUE},
        {base, 3, 0x200, 0, 0, 1},
        {base, 3, 0x300, 0, 3, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.list[0].name << " ps " << c.ps << " vs " << c.vs
                                        << " quality " << c.quality);
        EXPECT_EQ(DxShaderChooseTechnique(c.list, c.count, c.ps, c.vs, c.quality), c.chosen);
    }
}

TEST(DxShaderObject, AnAcceptedTechniqueOfAnotherLetterIsLoggedOnce) {
    const DxTechniqueInfo list[] = {{"high", 0x300, 0}, {"base", 0x200, 0}, {nullptr, 0, 0}};
    CLogCatcher log;
    // High needs pixel shaders 3.0 and drops out, so base is accepted and its name reported; the
    // row without a name behind it is not reached.
    EXPECT_EQ(DxShaderChooseTechnique(list, 3, 0x200, 0, 0), 1u);
    EXPECT_EQ(log.Texts(LOG_SEVERITY_PERF),
              (std::vector<std::u16string>{u"Invalid shader technique name 'base'."}));
    // A null name is accepted when it is the only candidate.
    EXPECT_EQ(DxShaderChooseTechnique(list + 2, 1, 0, 0, 0), 0u);
}

TEST(DxShaderObject, APacksTechniqueIsChosenByVersionAndNotWhenTheChecksEmptiedIt) {
    // The device offers 0x300 throughout: a pack asking for exactly that passes, and 0x301 is
    // already too much. In the faulty row, shader index 1 is the vertex shader.
    const struct {
        uint16_t maxPs;
        bool faulty;  // its one effect names a vertex shader as pixel shader
        uint32_t chosen;
    } cases[] = {
        {0x300, false, 0},
        {0x301, false, DX_NO_TECHNIQUE},
        {0x300, true, DX_NO_TECHNIQUE},
    };
    for (const auto& c : cases) {
        // The sum is different for each row: 1536, 1538 and 1537.
        SCOPED_TRACE(c.maxPs * 2 + c.faulty);
        AmatTestMaterial m = DxCacheTestMaterial();
        m.maxPsVersion = c.maxPs;
        m.effects = {DxCacheTestEffect(c.faulty ? 1 : 0)};
        AmatTestPackPtr pack;
        AmatDx9Material* material = AmatTestReadDx9(m, &pack);
        ASSERT_TRUE(material);
        CLogCatcher log;
        // Must run before the choice, since these checks are what takes the faulty effect out and
        // leaves the technique empty.
        AmatDx9Validate(material, 1, "test");
        EXPECT_EQ(DxShaderChooseTechnique(*material, 0x300, 0x300, 3), c.chosen);
        pack->UnlockChunk(AMAT_CHUNK_DX9);
    }
}

TEST(DxShaderObject, ForcedAnisotropyAddsAndReplacesTheFilterStatesInBitOrder) {
    // A block is a mask word followed by one value per set bit, lowest bit first. Forcing sets
    // bits 6, 7 and 10, the Direct3D 9 min filter, mip filter and max anisotropy states, to 3, 2
    // and 4. So 0x60 with 2, 2 becomes 0x4E0 with 2, 3, 2, 4: bit 5 keeps its value, bit 6 is
    // replaced, and 7 and 10 are added. An anisotropy of 16 is lowered to 4, and an empty block
    // still yields a zero mask.
    const struct {
        std::vector<uint32_t> block;
        bool forced;
        std::vector<uint32_t> out;
    } cases[] = {
        {{0x60, 2, 2}, true, {0x4E0, 2, 3, 2, 4}},
        {{0x60, 2, 2}, false, {0x60, 2, 2}},
        {{0x4C0, 1, 1, 16}, true, {0x4C0, 3, 2, 4}},
        {{0x2, 1}, true, {0x4C2, 1, 3, 2, 4}},
        {{}, false, {0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.block));
        TFArray<uint32_t> out;
        DxShaderAppendSamplerBlock(c.block.data(), uint32_t(c.block.size()), c.forced, &out);
        EXPECT_EQ(std::vector<uint32_t>(out.begin(), out.end()), c.out);
    }
}

TEST(DxShaderObject, AnEffectFallsBackToItsFixedTokenThenToTheDefault) {
    // The second token is the fixed fallback of the first. The search goes by token and not by
    // position: the asked one wins at index 2 although the default comes first. 0x999 has no
    // fallback and goes straight to the default, and without a default the result is null.
    const uint64_t kAsked = 0x00000001481311ECull;
    const uint64_t kFallback = 0x0051C59061370654ull;
    const uint64_t kOther = 0x0000000000000777ull;
    const struct {
        std::vector<uint64_t> tokens;
        uint64_t asked;
        int found;  // index of the answer in tokens, -1 for none
    } cases[] = {
        {{AMAT_TOKEN_DEFAULT, kFallback, kAsked}, kAsked, 2},
        {{AMAT_TOKEN_DEFAULT, kFallback}, kAsked, 1},
        {{kOther, AMAT_TOKEN_DEFAULT}, kAsked, 1},
        {{kOther, AMAT_TOKEN_DEFAULT}, 0x999, 1},
        {{kOther}, kAsked, -1},
        {{kOther}, kOther, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.tokens));
        AmatTestMaterial m = DxCacheTestMaterial();
        // The stock material comes with one default effect, which would answer the cases that
        // expect none.
        m.effects.clear();
        for (uint64_t token : c.tokens) {
            m.effects.push_back(DxCacheTestEffect(0));
            m.effects.back().token = token;
        }
        AmatTestPackPtr pack;
        AmatDx9Material* material = AmatTestReadDx9(m, &pack);
        ASSERT_TRUE(material);
        const AmatDx9Pass& pass = AmatRecords(AmatRecords(material->techniques)[0].passes)[0];
        const AmatDx9Effect* effect = DxFindEffect(c.asked, pass);
        if (c.found < 0) {
            EXPECT_FALSE(effect);
        } else {
            ASSERT_TRUE(effect);
            const uint64_t token = effect->token;  // packed field, read by value
            EXPECT_EQ(token, c.tokens[unsigned(c.found)]);
        }
        pack->UnlockChunk(AMAT_CHUNK_DX9);
    }
}
