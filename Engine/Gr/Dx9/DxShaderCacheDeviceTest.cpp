/*
 * Exercises the parts of the shader cache that create shaders, on a recording Direct3D layer whose
 * calls can be made to fail. A wrapper around the real generator logs the key bits of each
 * attempt, so a test can tell a cache hit, which logs nothing, from a generation or a retry with
 * reduced bits. The log and the failure limit are shared by the tests, and the fixture resets them
 * before each one.
 */
#include "Engine/Gr/Dx9/DxShaderCache.h"

#include "Engine/Gr/Dx9/DxShaderStateTestUtil.h"
#include "Engine/Gr/GrFvf.h"

#include "Tests/AssertCatcher.h"
#include "Tests/LogCatcher.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace {

// The generator's calls by key bits; keys from s_dxCacheGenLimit up fail.
std::vector<uint32_t> s_dxCacheGenKeys;
uint32_t s_dxCacheGenLimit = 0xFFFFFFFF;

bool DxCacheTestGenerate(TFArray<uint32_t>* output, TFArray<uint32_t>* bindings, uint32_t key,
                         uint32_t vertexFormat, uint32_t texGenCount, const TexGenEntry* texGen,
                         uint32_t bonePaletteSize, uint32_t fileId, uint32_t shaderModel) {
    // Logged before the limit is tested, so failed attempts show up as well.
    s_dxCacheGenKeys.push_back(key);
    if (key >= s_dxCacheGenLimit)
        return false;
    return DxGenVS(output, bindings, key, vertexFormat, texGenCount, texGen, bonePaletteSize,
                   fileId, shaderModel);
}

class DxShaderCacheDeviceTest : public DxShaderDeviceTest {
protected:
    void SetUp() override {
        DxShaderDeviceTest::SetUp();
        s_dxCacheGenKeys.clear();
        s_dxCacheGenLimit = 0xFFFFFFFF;
        // The device comes from the base fixture, so its SetUp has to run first.
        m_cache.emplace(m_context.device);
        m_cache->SetGenerator(DxCacheTestGenerate);
    }
    void TearDown() override {
        m_cache.reset();
        DxShaderDeviceTest::TearDown();
    }

    // Only the key bits and texgen words vary between calls; the rest of the key is fixed, and the
    // dataId of -1 selects the generator.
    IDirect3DVertexShader9* Generated(uint32_t keyBits, std::vector<TexGenEntry> texGen = {0}) {
        const TFArray<uint32_t>* bindings = nullptr;
        return m_cache->GetVertexShader(-1, keyBits, DX_FVF_POSITION | (1u << DX_FVF_TEXCOUNT_SHIFT),
                                        uint32_t(texGen.size()), texGen.data(), 10, 0, 0x200,
                                        &bindings);
    }

    std::optional<IDxShaderCache> m_cache;
};

}  // namespace

// One field moves per step. 0xB holds 3 in bits 0 to 2 and 1 in bits 3 to 7, so only the low field
// drops, giving 0xA; 0x8 has an empty low field, so the second goes from 1 to 0. Bits 12 and 13 go
// together, and 0x00400F00 has none of these bits, so nothing can be reduced.
TEST(DxShaderCacheKey, ReductionStepsTheLightFieldsThenClearsTheFogBits) {
    const struct {
        uint32_t key;
        bool reduced;
        uint32_t next;
    } cases[] = {
        {0x0000000B, true, 0x0000000A}, {0x00000008, true, 0x00000000},
        {0x000000F8, true, 0x000000F0}, {0x00003000, true, 0x00000000},
        {0x00001000, true, 0x00000000}, {0x0040300F, true, 0x0040300E},
        {0x00400F00, false, 0},         {0, false, 0},
    };
    for (const auto& c : cases) {
        uint32_t next = 0;
        EXPECT_EQ(DxShaderReduceKey(c.key, &next), c.reduced) << std::hex << c.key;
        EXPECT_EQ(next, c.next) << std::hex << c.key;
    }
}

TEST_F(DxShaderCacheDeviceTest, AGeneratedShaderIsMadeOncePerKey) {
    IDirect3DVertexShader9* shader = Generated(0x1);
    ASSERT_TRUE(shader);
    EXPECT_EQ(Generated(0x1), shader);
    EXPECT_EQ(Generated(0x1, {1}), Generated(0x1, {1}));
    EXPECT_NE(Generated(0x1, {1}), shader);
    EXPECT_NE(Generated(0x2), shader);
    // Six requests led to three generations: the two texgen lists under 0x1 are separate keys, and
    // the repeats were hits.
    EXPECT_EQ(s_dxCacheGenKeys, (std::vector<uint32_t>{0x1, 0x1, 0x2}));
    EXPECT_EQ(m_cache->VertexShaderCount(), 3u);
}

TEST_F(DxShaderCacheDeviceTest, AFailedGenerationIsRetriedWithReducedKeysUntilNothingIsLeft) {
    // 0xB, 0xA and 0x9 are refused with one error each; 0x8 is the first key below the limit.
    s_dxCacheGenLimit = 0x9;
    CLogCatcher log;
    EXPECT_TRUE(Generated(0xB));
    EXPECT_EQ(s_dxCacheGenKeys, (std::vector<uint32_t>{0xB, 0xA, 0x9, 0x8}));
    EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR).size(), 3u);
    // The entry keeps the key it was asked with.
    s_dxCacheGenKeys.clear();
    EXPECT_TRUE(Generated(0xB));
    EXPECT_TRUE(s_dxCacheGenKeys.empty());

    // With every key refused, the retries stop at 0. The failed entry is kept too, so asking again
    // returns null without a new attempt.
    s_dxCacheGenLimit = 0;
    s_dxCacheGenKeys.clear();
    EXPECT_FALSE(Generated(0x3001));
    EXPECT_EQ(s_dxCacheGenKeys, (std::vector<uint32_t>{0x3001, 0x3000, 0}));
    EXPECT_FALSE(Generated(0x3001));
    EXPECT_EQ(s_dxCacheGenKeys.size(), 3u);
}

TEST_F(DxShaderCacheDeviceTest, AFailedCreationIsRetriedWithReducedKeys) {
    CLogCatcher log;
    // Generation succeeds here but the first four creations fail, so each retry generates code
    // again until key 0 gets through.
    D3dRecordFailCall("CreateVertexShader", E_FAIL, 4);
    EXPECT_TRUE(Generated(0xB));
    EXPECT_EQ(s_dxCacheGenKeys, (std::vector<uint32_t>{0xB, 0xA, 0x9, 0x8, 0x0}));
    EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR),
              std::vector<std::u16string>(4, u"Failed to create vertex shader, reducing complexity.\n"));
    // The two attempts are 0x8 and 0. Key 0 is generated again although 0xB ended on it, because
    // that shader is filed under 0xB alone.
    D3dRecordFailCall("CreateVertexShader", E_FAIL, 2);
    EXPECT_FALSE(Generated(0x8));
    EXPECT_EQ(s_dxCacheGenKeys.size(), 7u);
}

TEST_F(DxShaderCacheDeviceTest, APackVertexShaderBindsItsConstantsByIdAndDiesWithItsData) {
    const std::vector<uint32_t> code = {0xFFFE0200u, 0x0000FFFFu};
    const std::vector<uint32_t> registers = {0x10000u | 8, 0x40000u | 0};
    const std::vector<uint32_t> tokens = {0x12345678u, 0x3674487Du};
    const int32_t id = m_cache->RegisterShader(
        {code.data(), 2, registers.data(), 2, tokens.data(), 2});
    const TFArray<uint32_t>* bindings = nullptr;
    IDirect3DVertexShader9* shader =
        m_cache->GetVertexShader(id, 0x55, 7, 1, code.data(), 10, 0, 0x200, &bindings);
    ASSERT_TRUE(shader);
    // The pairs come out ordered by id, not in pack order: 0x3674487D becomes built-in id 29 and
    // goes ahead of 0x12345678, which has no id and stays a token.
    EXPECT_EQ(std::vector<uint32_t>(bindings->begin(), bindings->end()),
              (std::vector<uint32_t>{29, 0x40000u, 0x12345678u, 0x10008u}));
    // Key bits, declaration and generation words do not count for it.
    EXPECT_EQ(m_cache->GetVertexShader(id, 0, 0, 0, nullptr, 10, 0, 0x200, &bindings), shader);
    EXPECT_NE(m_cache->GetVertexShader(id, 0, 0, 0, nullptr, 10, 0, 0x300, &bindings), shader);
    EXPECT_EQ(m_cache->VertexShaderCount(), 2u);
    EXPECT_TRUE(s_dxCacheGenKeys.empty());
    // This was the only reference, so the data goes and takes the shaders of both versions with
    // it.
    m_cache->ReleaseShader(id);
    EXPECT_EQ(m_cache->VertexShaderCount(), 0u);
}

TEST_F(DxShaderCacheDeviceTest, APixelShaderIsCreatedAtFirstUseAndAgainAfterAFailure) {
    const std::vector<uint32_t> code = {0xFFFF0200u, 0x0000FFFFu};
    const std::vector<uint32_t> registers = {0x10000u | 2};
    const std::vector<uint32_t> tokens = {0x3674487Du};
    const int32_t id = m_cache->RegisterShader({code.data(), 2, registers.data(), 1, tokens.data(), 1});
    EXPECT_TRUE(D3dRecordTestCalls().empty());
    const TFArray<uint32_t>* bindings = nullptr;
    D3dRecordFailCall("CreatePixelShader", E_FAIL);
    EXPECT_FALSE(m_cache->GetPixelShader(id, &bindings));
    // The bindings are handed out even though the creation failed.
    ASSERT_TRUE(bindings);
    EXPECT_EQ(std::vector<uint32_t>(bindings->begin(), bindings->end()),
              (std::vector<uint32_t>{29, 0x10002u}));
    IDirect3DPixelShader9* shader = m_cache->GetPixelShader(id, &bindings);
    ASSERT_TRUE(shader);
    EXPECT_EQ(m_cache->GetPixelShader(id, &bindings), shader);
    EXPECT_EQ(bindings->Count(), 2u);
    // One failed and one successful creation; the third request used the stored shader.
    EXPECT_EQ(D3dRecordTestLines("CreatePixelShader").size(), 2u);
}
