/*
 * Checks the shader constant functions from token to device call with Google Test. The id tests
 * map tokens to built-in ids and back, the global tests fill the table behind DxSetGlobalConstant,
 * and the find tests look values up in draw rows and global entries passed in by hand. The bind
 * fixture runs whole binding lists and compares the device calls that were recorded. The global
 * table outlives a test, so entries set by one test are still there for the next.
 */
#include "Engine/Gr/Dx9/DxShaderConst.h"

#include "Engine/Gr/Dev/GrDev.h"
#include "Engine/Gr/Dx9/DxShaderStateTestUtil.h"
#include "Kits/D3d9/D3d9RecordTestUtil.h"
#include "Tests/AssertCatcher.h"
#include "Tests/LogCatcher.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using ShaderConstCalls = std::vector<std::string>;

// Every built-in token by id, as the draw layer numbers them.
constexpr uint32_t kShaderConstTokens[DX_CONST_COUNT] = {
    0x56F9E3F4, 0x37BEE87D, 0x85CCA0F8, 0x4E958DEE, 0xE648F6C0, 0x303EBB81, 0x33506B39, 0x3103A15A,
    0x39D67A8B, 0x42A953BC, 0x4B7C2CED, 0x544F061E, 0x5D21DF4F, 0x65F4B880, 0x6EC791B1, 0x359E28EE,
    0x3E71021F, 0x4743DB50, 0x5016B481, 0x58E98DB2, 0x61BC66E3, 0x6A8F4014, 0x73621945, 0x300DAF41,
    0x9B7F2034, 0x31DBD758, 0x3036E864, 0x77F453D1, 0x8937D03C, 0x3674487D, 0x3674487E, 0x3F4721AE,
    0x3F4721AF, 0x4819FADF, 0x4819FAE0, 0x50ECD410, 0x50ECD411, 0xBEE568EF, 0x894BCB5B, 0xC10CDFBE,
    0xCB3AEB44, 0x4F57E8DC, 0x4DB5681E, 0x31B97327, 0x357970D9, 0x315B8673, 0x664C9D99, 0x303F9CBE,
    0x30A1D2B5, 0x310408AC, 0x31663EA3, 0x3025FDF8, 0x308833EF, 0x30EA69E6, 0x314C9FDD, 0x311E2790,
    0x39F100C1, 0x42C3D9F2, 0x42E868B3, 0x35B8AF24, 0x3E8B8855, 0xC7BEEF0B,
};

// Ids 30, 32, 34 and 36 included: their tokens leave 7 divided by 23.
TEST(DxShaderConstIdTest, EveryBuiltInTokenFindsItsId) {
    // Both directions are checked against the table above, so a wrong token fails with its id in
    // the message.
    for (uint32_t id = 0; id < DX_CONST_COUNT; ++id) {
        EXPECT_EQ(DxConstGetId(kShaderConstTokens[id]), id) << id;
        EXPECT_EQ(DxConstGetToken(id), kShaderConstTokens[id]) << id;
    }
    // 62 is the first id past the built-in ones and has no token.
    EXPECT_EQ(DxConstGetToken(DX_CONST_COUNT), 0u);
}

// Near misses must not match: 0x3674487C and 0x3674487F lie on either side of the tokens of ids 29
// and 30, 0xE648F6C1 is one above that of id 4, and 62 is the first number that is no built-in id.
TEST(DxShaderConstIdTest, OtherTokensStayTokens) {
    for (uint32_t token : {0x3674487Cu, 0x3674487Fu, 0x30000000u, 0x31F2C092u, 62u, 0xFFFFFFFFu, 0xE648F6C1u})
        EXPECT_EQ(DxConstGetId(token), token) << std::hex << token;
}

// Kinds are plain indices here; a kind far out of range falls back to one register.
TEST(DxShaderConstIdTest, MatrixKindsHaveTheirRegisterCounts) {
    const uint32_t counts[] = {4, 3, 4, 3, 3, 4, 4, 1, 1};
    for (uint32_t kind = 0; kind < 9; ++kind)
        EXPECT_EQ(DxConstGetRegisterCount(kind), counts[kind]) << kind;
    EXPECT_EQ(DxConstGetRegisterCount(0xFFFFFFFF), 1u);
}

// The global entry of a token; null when it has none.
const DxConstEntry* ShaderConstGlobal(uint32_t token) {
    uint32_t count;
    const DxConstEntry* entries = DxGetGlobalConstants(&count);
    // A linear search, so that a lookup here does not depend on the sorting that the test below
    // checks.
    for (uint32_t i = 0; i < count; ++i)
        if (entries[i].token == token)
            return &entries[i];
    return nullptr;
}

// The higher token is set first, so the second call has to place its entry in front of an existing
// one.
TEST(DxShaderConstGlobalTest, EntriesStaySortedAndAreReplacedInPlace) {
    const float a[4] = {1, 2, 3, 4};
    const float b[4] = {5, 6, 7, 8};
    DxSetGlobalConstant(0x7A000002, a);
    DxSetGlobalConstant(0x7A000001, b);
    // The count is taken relative to this point, since other tests may have left entries in the
    // table.
    uint32_t before;
    DxGetGlobalConstants(&before);
    DxSetGlobalConstant(0x7A000002, b);
    uint32_t count;
    const DxConstEntry* entries = DxGetGlobalConstants(&count);
    EXPECT_EQ(count, before);
    // Strictly ascending order also rules out two entries with the same token.
    for (uint32_t i = 1; i < count; ++i)
        EXPECT_LT(entries[i - 1].token, entries[i].token);
    // An assertion that ends the test, because the next line dereferences the entry.
    ASSERT_NE(ShaderConstGlobal(0x7A000002), nullptr);
    EXPECT_EQ(ShaderConstGlobal(0x7A000002)->values[3], 8.0f);
    // The front end's call reaches the same table.
    GrDevSetShaderConstant(0x7A000003, a);
    ASSERT_NE(ShaderConstGlobal(0x7A000003), nullptr);
    EXPECT_EQ(ShaderConstGlobal(0x7A000003)->values[1], 2.0f);
}

// Time for the log throttle, moved by hand so that the test need not wait.
uint32_t s_shaderConstClock = 0;
uint32_t ShaderConstClock() {
    return s_shaderConstClock;
}

// Token 0x40000005 is in both tables with 5 and -5, and the draw's 5 must win. Token 0x40000007
// falls between two draw tokens and is found in the global entries.
TEST(DxShaderConstFindTest, DrawRowsComeBeforeGlobalEntriesThenZeros) {
    const uint32_t tokens[] = {0x40000001, 0x40000005, 0x40000009};
    const float rows[3][4] = {{1, 1, 1, 1}, {5, 5, 5, 5}, {9, 9, 9, 9}};
    const DxConstEntry global[] = {{0x40000005, {-5, 0, 0, 0}}, {0x40000007, {7, 0, 0, 0}}};
    float out[4];
    DxConstFindValue(0x40000005, 3, tokens, rows, 2, global, 0x12, out);
    EXPECT_EQ(out[0], 5.0f);
    DxConstFindValue(0x40000009, 3, tokens, rows, 2, global, 0x12, out);
    EXPECT_EQ(out[0], 9.0f);
    DxConstFindValue(0x40000007, 3, tokens, rows, 2, global, 0x12, out);
    EXPECT_EQ(out[0], 7.0f);

    LogSetThrottleClock(ShaderConstClock);
    s_shaderConstClock = 1000000;
    CLogCatcher log;
    // A nonzero start value shows that the miss really writes zeros.
    out[1] = 3;
    DxConstFindValue(0x30000001, 3, tokens, rows, 2, global, 0x12, out);
    EXPECT_EQ(out[1], 0.0f);
    // With both counts 0 the null tables must not be read. The clock has not moved since the first
    // miss, so this one adds no second message.
    DxConstFindValue(0x30000001, 0, nullptr, nullptr, 0, nullptr, 0x12, out);
    EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR),
              (std::vector<std::u16string>{u"File '0x12': Shader constant 0x30000001 (\"b\") has not been set."}));
    // Once the clock has moved on by 10000 the same message is let through again.
    s_shaderConstClock += 10000;
    DxConstFindValue(0x30000001, 0, nullptr, nullptr, 0, nullptr, 0x12, out);
    EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR).size(), 2u);
    // Takes the test clock out again, so that later tests are not throttled by a time that stands
    // still.
    LogSetThrottleClock(nullptr);
}

// Built-in ids belong to the draw layer, so looking one up here has to raise the assertion.
TEST(DxShaderConstFindTest, BuiltInIdsAreNotLookedUp) {
    CAssertCatcher asserts;
    float out[4];
    DxConstFindValue(29, 0, nullptr, nullptr, 0, nullptr, 0, out);
    EXPECT_TRUE(asserts.Saw("token >= DX_CONST_COUNT"));
}

class DxShaderConstBindTest : public DxShaderDeviceTest {
protected:
    // The list is flat, two words to a pair, so its size is halved. The draw's two rows can be
    // edited between calls to imitate the next draw.
    void Bind(const std::vector<uint32_t>& bindings) {
        DxConstBindVertexConstants(&m_context, bindings.data(), uint32_t(bindings.size() / 2), 2, m_tokens, m_rows,
                                   0x44, m_registers);
    }

    uint32_t m_tokens[2] = {0x40000010, 0x40000020};
    float m_rows[2][4] = {{1, 2, 3, 4}, {0, 0, 0, 0}};
    uint32_t m_registers[DX_CONST_COUNT] = {};
};

TEST_F(DxShaderConstBindTest, BuiltInIdsGoToTheTableTokensToTheirRegisters) {
    const float global[4] = {6, 7, 8, 9};
    DxSetGlobalConstant(0x7B000001, global);
    // The shift binds tighter than the or: 4 | 2 << 16 is register 4 with a count of 2, or
    // 0x20004.
    Bind({DxConstGetId(0x3674487D), 4 | 2 << 16, 0x40000010, 10 | 1 << 16, 0x7B000001, 12 | 1 << 16,
          0x40000020, 13 | 1 << 16});
    EXPECT_EQ(m_registers[29], 0x20004u);
    // The table started as zeros, so 0xFFFFFFFF in the other words proves that the call resets
    // them.
    for (uint32_t id = 0; id < DX_CONST_COUNT; ++id) {
        if (id != 29) {
            EXPECT_EQ(m_registers[id], 0xFFFFFFFFu) << id;
        }
    }
    // Register 13 already holds zeros.
    EXPECT_EQ(D3dRecordTestCalls(), (ShaderConstCalls{"SetVertexShaderConstantF(10, {1, 2, 3, 4}, 1) -> D3D_OK",
                                                      "SetVertexShaderConstantF(12, {6, 7, 8, 9}, 1) -> D3D_OK"}));
    EXPECT_EQ(m_context.vertexShadow[12][1], 7.0f);
    D3dRecordClearLog();
    // One component of register 10 changes while register 12 keeps its value, so a single call is
    // expected.
    m_rows[0][0] = -1;
    Bind({0x40000010, 10 | 1 << 16, 0x7B000001, 12 | 1 << 16});
    EXPECT_EQ(D3dRecordTestCalls(), (ShaderConstCalls{"SetVertexShaderConstantF(10, {-1, 2, 3, 4}, 1) -> D3D_OK"}));
}

// Registers above 60 have no shadow: the value goes to the device and the
// shadows stay as they are.
TEST_F(DxShaderConstBindTest, TokensAboveTheShadowsAreSentWithoutThem) {
    // A known value in the last shadow, which a write past the end of the array or a clamped index
    // would disturb.
    const float before[4] = {5, 5, 5, 5};
    std::memcpy(m_context.vertexShadow[60], before, sizeof(before));
    Bind({0x40000010, 61 | 1 << 16, 0x40000010, 95 | 1 << 16});
    EXPECT_EQ(D3dRecordTestCalls(), (ShaderConstCalls{"SetVertexShaderConstantF(61, {1, 2, 3, 4}, 1) -> D3D_OK",
                                                      "SetVertexShaderConstantF(95, {1, 2, 3, 4}, 1) -> D3D_OK"}));
    EXPECT_EQ(m_context.vertexShadow[60][0], 5.0f);
    EXPECT_EQ(m_context.pixelShader, nullptr);  // the members after the shadows
    EXPECT_EQ(m_context.vertexShader, nullptr);
    D3dRecordClearLog();
    // A changed value must reach register 95 again even though no shadow tracks it.
    m_rows[0][3] = 0;
    Bind({0x40000010, 95 | 1 << 16});
    EXPECT_EQ(D3dRecordTestCalls(), (ShaderConstCalls{"SetVertexShaderConstantF(95, {1, 2, 3, 0}, 1) -> D3D_OK"}));
}

}  // namespace
