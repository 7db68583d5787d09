/*
 * Checks the Direct3D 9 state that 2D draws set, by comparing the calls a recording device logs
 * with lists of expected call texts. The tests cover vertex constants, render states, pixel
 * constants and sampler textures. Most follow one pattern: bring the context to a known state,
 * clear the log, make one DxUi call and compare the log in exact order. Calling again with the
 * same input must log nothing, because values already sent are not sent again. Some of the state
 * outlives a context, so fixtures and tests put it back themselves.
 */
#include "Engine/Gr/Dx9/DxUi.h"

#include "Engine/Gr/Dx9/DxDrawBatch.h"
#include "Engine/Gr/Dx9/DxShaderConst.h"
#include "Engine/Gr/Dx9/DxShaderStateTestUtil.h"
#include "Engine/Gr/Dx9/DxStateMirror.h"
#include "Engine/Gr/Dx9/DxTextureTestUtil.h"
#include "Engine/Gr/Dx9/DxUiTestUtil.h"
#include "Kits/D3d9/D3d9RecordTestUtil.h"
#include "Engine/Gr/GrId.h"
#include "Tests/AssertCatcher.h"
#include "Tests/LogCatcher.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using UiCalls = std::vector<std::string>;

constexpr uint32_t kUiNone = 0xFFFFFFFF;

// Packs a register range as the DxUi functions take it, with the first register in the low 16 bits
// and the count above them: UiRange(57, 4) is 0x00040039. The shift binds tighter than the OR, so
// no parentheses are needed.
constexpr uint32_t UiRange(uint32_t first, uint32_t count) {
    return first | count << 16;
}

// The trailing 1 is the register count, so a row matches only when it is uploaded by a call of its
// own. Two rows joined in one call would fail the comparison.
std::string UiVsConst(uint32_t reg, const char* value) {
    return "SetVertexShaderConstantF(" + std::to_string(reg) + ", " + value + ", 1) -> D3D_OK";
}

class DxUiStateTest : public DxShaderDeviceTest {
protected:
    void SetUp() override {
        DxShaderDeviceTest::SetUp();
        // Doubles x, y and z but keeps w, so a world-view-projection row differs from its world
        // row: the translation 5 arrives as 10, while the last row stays {0, 0, 0, 1}.
        const Matrix scale = {{{2, 0, 0, 0}, {0, 2, 0, 0}, {0, 0, 2, 0}, {0, 0, 0, 1}}};
        Matrix identity;
        MathMatrixIdentity(&identity);
        DxUiSetViewProjection(scale, identity);
    }
    // DxUiSetViewProjection takes no context, so the scale would carry over into later tests if
    // the identity were not put back.
    void TearDown() override {
        Matrix identity;
        MathMatrixIdentity(&identity);
        DxUiSetViewProjection(identity, identity);
        DxShaderDeviceTest::TearDown();
    }

    // No rotation, and a different translation in each row (5, 6, 7), so a swapped row or a
    // transposed matrix shows in the expected texts.
    const Transform m_transform = {{{1, 0, 0, 5}, {0, 1, 0, 6}, {0, 0, 1, 7}}};
};

TEST_F(DxUiStateTest, TransformConstantsFillTheirRangesWithinTheShadows) {
    struct Case {
        uint32_t world;
        uint32_t wvp;
        UiCalls calls;
        const char* assertion;
    };
    // A transform has three rows. A range of four registers also gets {0, 0, 0, 1}, a range of
    // three stops before it, and a range of one takes the first row alone. The range 57 + 4 ends
    // at 61 and is accepted, while 58 + 4 and 61 + 1 end at 62 and are refused. A refused world
    // range does not stop the other one: the case with UiRange(58, 4) still sends register 0.
    const Case cases[] = {
        {kUiNone, kUiNone, {}, nullptr},
        {UiRange(57, 4), kUiNone,
         {UiVsConst(57, "{1, 0, 0, 5}"), UiVsConst(58, "{0, 1, 0, 6}"), UiVsConst(59, "{0, 0, 1, 7}"),
          UiVsConst(60, "{0, 0, 0, 1}")},
         nullptr},
        {UiRange(4, 3), UiRange(0, 4),
         {UiVsConst(4, "{1, 0, 0, 5}"), UiVsConst(5, "{0, 1, 0, 6}"), UiVsConst(6, "{0, 0, 1, 7}"),
          UiVsConst(0, "{2, 0, 0, 10}"), UiVsConst(1, "{0, 2, 0, 12}"), UiVsConst(2, "{0, 0, 2, 14}"),
          UiVsConst(3, "{0, 0, 0, 1}")},
         nullptr},
        {UiRange(58, 4), UiRange(0, 1), {UiVsConst(0, "{2, 0, 0, 10}")}, "first + count <= DX_SHADER_VERTEX_SHADOWS"},
        {kUiNone, UiRange(61, 1), {}, "first + count <= DX_SHADER_VERTEX_SHADOWS"},
        {UiRange(0, 5), kUiNone, {}, "first + count <= DX_SHADER_VERTEX_SHADOWS"},
    };
    for (const Case& c : cases) {
        // Shadows and mirror are cleared for each case, since rows left over from the case before
        // could count as already sent and be missing from the log.
        std::memset(m_context.vertexShadow, 0, sizeof(m_context.vertexShadow));
        DxMirrorForget();
        D3dRecordClearLog();
        // Declared inside the loop so that each case sees only its own assertions.
        CAssertCatcher asserts;
        DxUiSetTransformConstants(&m_context, c.world, c.wvp, m_transform);
        // The ranges print as packed decimal words on failure; UiRange(57, 4) appears as 262201.
        EXPECT_EQ(D3dRecordTestCalls(), c.calls) << c.world << " " << c.wvp;
        EXPECT_EQ(asserts.Texts(), c.assertion ? std::vector<std::string>{c.assertion} : std::vector<std::string>{});
    }
    EXPECT_EQ(m_context.vertexShadow[0][0], 0.0f);  // the refused ranges left the shadows alone
}

TEST_F(DxUiStateTest, TransformConstantsAreSentOnlyWhenTheyChange) {
    DxUiSetTransformConstants(&m_context, UiRange(57, 4), kUiNone, m_transform);
    // Component 3 of the range's first register holds the x translation, which shows that the
    // shadow follows what was sent.
    EXPECT_EQ(m_context.vertexShadow[57][3], 5.0f);
    D3dRecordClearLog();
    DxUiSetTransformConstants(&m_context, UiRange(57, 4), kUiNone, m_transform);
    EXPECT_TRUE(D3dRecordTestCalls().empty());
    Transform moved = m_transform;
    // Only the second row changes (6 becomes -6), so only register 57 + 1 = 58 is sent and the
    // other three stay as they are.
    moved.m[1][3] = -6;
    DxUiSetTransformConstants(&m_context, UiRange(57, 4), kUiNone, moved);
    EXPECT_EQ(D3dRecordTestCalls(), (UiCalls{UiVsConst(58, "{0, 1, 0, -6}")}));
}

std::string UiRs(const char* state, uint32_t value) {
    return std::string("SetRenderState(") + state + ", " + std::to_string(value) + ") -> D3D_OK";
}

// From the device's initial states (blend add, depth test and writes on,
// no bias, colour writes not yet sent): the states that differ.
TEST_F(DxUiStateTest, RenderStatesFollowThePassFlags) {
    struct Case {
        uint32_t flags;
        uint32_t blendOp;
        uint32_t depth;
        uint32_t colorWrites;
    };
    // The colour write mask has 7 for red, green and blue and 8 for alpha. Flag 0x8 leaves alpha
    // alone (8) and 0x4000 takes alpha away (7), so both together leave 0, as does 0x4 with or
    // without 0x4000.
    const Case cases[] = {
        {0, D3DBLENDOP_ADD, 1, 15},
        {0x4, D3DBLENDOP_ADD, 1, 0},
        {0x8, D3DBLENDOP_ADD, 1, 8},
        {0x8 | 0x4000, D3DBLENDOP_ADD, 1, 0},
        {0x4000, D3DBLENDOP_ADD, 1, 7},
        {0x4 | 0x4000, D3DBLENDOP_ADD, 1, 0},
        {0x2000, D3DBLENDOP_REVSUBTRACT, 1, 15},
        {0x20, D3DBLENDOP_ADD, 0, 15},
    };
    for (const Case& c : cases) {
        DxDrawResetState(&m_context);
        DxMirrorForget();
        // Cleared after the resets, so that only the calls of DxUiSetRenderStates are compared.
        D3dRecordClearLog();
        DxUiSetRenderStates(&m_context, c.flags);
        UiCalls calls;
        // The vector comparison also fixes the order: blend operation, depth test, depth writes,
        // colour writes. The last two are expected in each case; flags 0x20, for instance, give
        // ZENABLE 0, ZWRITEENABLE 0 and COLORWRITEENABLE 15.
        if (c.blendOp != D3DBLENDOP_ADD)
            calls.push_back(UiRs("D3DRS_BLENDOP", c.blendOp));
        if (!c.depth)
            calls.push_back(UiRs("D3DRS_ZENABLE", 0));
        calls.push_back(UiRs("D3DRS_ZWRITEENABLE", 0));
        calls.push_back(UiRs("D3DRS_COLORWRITEENABLE", c.colorWrites));
        EXPECT_EQ(D3dRecordTestCalls(), calls) << c.flags;
    }
}

// The draw batches share the states a 2D draw sets: the next batch sends
// depth writes, the depth test and colour writes again.
TEST_F(DxUiStateTest, TheBatchesKnowTheStatesOfA2dDraw) {
    DxDrawResetState(&m_context);
    DxUiSetRenderStates(&m_context, 0x20 | 0x2000 | 0x4000);
    const DxDrawSelected& selected = DxDrawGetSelected();
    EXPECT_EQ(selected.blendOp, D3DBLENDOP_REVSUBTRACT);
    EXPECT_FALSE(selected.depthTest);
    EXPECT_FALSE(selected.depthWrite);
    EXPECT_EQ(selected.colorWrite, 7u);
    EXPECT_EQ(selected.depthBias, 0u);
    // The selection is read without a context, so it goes back to the initial states here and not
    // into the next test.
    DxDrawResetState(&m_context);
}

// A context the tests and benchmarks begin starts from its device's states
// whatever an earlier context's 2D draws left selected: the first 2D draw
// sends its depth and colour writes.
TEST_F(DxUiStateTest, ABegunContextSendsTheFirst2dDrawsStates) {
    // Leaves selected exactly the states that the second call asks for. Without the resets in
    // DxUiTestBeginContext that call would find nothing changed and log nothing.
    DxUiSetRenderStates(&m_context, DX_PASS_NO_ALPHA);
    ASSERT_TRUE(DxUiTestBeginContext(&m_context, m_context.device));
    D3dRecordClearLog();
    DxUiSetRenderStates(&m_context, DX_PASS_NO_ALPHA);
    EXPECT_EQ(D3dRecordTestCalls(),
              (UiCalls{UiRs("D3DRS_ZWRITEENABLE", 0), UiRs("D3DRS_COLORWRITEENABLE", 7)}));
    // Pairs with the begin: it deletes the interface that was created there and clears the
    // process's context pointer.
    DxUiTestEndContext(&m_context);
}

TEST_F(DxUiStateTest, RenderStatesAreSentOnlyWhenTheyChange) {
    DxUiSetRenderStates(&m_context, 0x20);
    D3dRecordClearLog();
    DxUiSetRenderStates(&m_context, 0x20);
    EXPECT_TRUE(D3dRecordTestCalls().empty());
    // The depth test stays off and the write masks keep their values, so the added flag costs a
    // single call.
    DxUiSetRenderStates(&m_context, 0x20 | 0x2000);
    EXPECT_EQ(D3dRecordTestCalls(), (UiCalls{UiRs("D3DRS_BLENDOP", D3DBLENDOP_REVSUBTRACT)}));
}

// Built-in ids (up to 61) are the draw layer's own; token constants come
// from the global table and are sent when they change.
TEST_F(DxUiStateTest, PixelConstantsSetTheTokenConstantsThatChanged) {
    const float tint[4] = {1, 2, 3, 4};
    const float fade[4] = {0.5f, 0, 0, 1};
    DxSetGlobalConstant(0x7B000101, tint);
    DxSetGlobalConstant(0x7B000102, fade);
    TFArray<uint32_t> bindings;
    // The list is read in pairs, an id followed by its packed register range: the built-in id at
    // register 2, then the two tokens at registers 3 and 40.
    for (uint32_t word : {uint32_t(DX_CONST_BONES), UiRange(2, 1), 0x7B000101u, UiRange(3, 1), 0x7B000102u,
                          UiRange(40, 1)})
        bindings.Add(word);
    // Register 2 belongs to the built-in id. Its shadow is made to hold 9, yet no call for it is
    // expected, so the pair is passed over.
    m_context.pixelShadow[2][0] = 9;
    DxUiSetPixelConstants(&m_context, bindings);
    EXPECT_EQ(D3dRecordTestCalls(), (UiCalls{"SetPixelShaderConstantF(3, {1, 2, 3, 4}, 1) -> D3D_OK",
                                             "SetPixelShaderConstantF(40, {0.5, 0, 0, 1}, 1) -> D3D_OK"}));
    EXPECT_EQ(m_context.pixelShadow[3][3], 4.0f);
    D3dRecordClearLog();
    DxUiSetPixelConstants(&m_context, bindings);
    EXPECT_TRUE(D3dRecordTestCalls().empty());
    // Changes only the last component of the first token. The whole register 3 is sent again, and
    // register 40 is not.
    const float brighter[4] = {1, 2, 3, 8};
    DxSetGlobalConstant(0x7B000101, brighter);
    DxUiSetPixelConstants(&m_context, bindings);
    EXPECT_EQ(D3dRecordTestCalls(), (UiCalls{"SetPixelShaderConstantF(3, {1, 2, 3, 8}, 1) -> D3D_OK"}));
}

using DxUiTextureTest = DxTextureTest;

TEST_F(DxUiTextureTest, LayerMapBindsTheLayersAndEmptiesSamplersWithoutOne) {
    DxTexture* a = Make(4, 4, 1, GR_FORMAT_ARGB_8888);  // tex6
    DxTexture* b = Make(4, 4, 1, GR_FORMAT_ARGB_8888);
    DxTexture* c = Make(4, 4, 1, GR_FORMAT_ARGB_8888);  // tex8
    GrDdiTexture* const layers[] = {a, b, c};
    const uint32_t all[] = {0, 1, 2};
    // Fills samplers 0 to 2 with the layers in order, so the next call has bindings to replace and
    // one to empty.
    DxUiSetLayerTextures(&m_context, 3, 3, layers, all);
    D3dRecordClearLog();
    // The index is the sampler and the value its layer: sampler 0 takes layer 2 (tex8), sampler 1
    // none and sampler 2 layer 0 (tex6). The fourth entry has no effect, because three layers
    // limit the call to three samplers.
    const uint32_t skipOne[] = {2, kUiNone, 0, 1};
    CAssertCatcher asserts;
    DxUiSetLayerTextures(&m_context, 4, 3, layers, skipOne);
    EXPECT_TRUE(asserts.Texts().empty());
    EXPECT_EQ(D3dRecordTestCalls(), (UiCalls{"SetTexture(1, null) -> D3D_OK", "SetTexture(0, tex8) -> D3D_OK",
                                             "SetTexture(2, tex6) -> D3D_OK"}));
}

// A layer map from a pack may name a layer the collage lacks.
TEST_F(DxUiTextureTest, LayersPastTheCollageLeaveTheirSamplerEmpty) {
    DxTexture* a = Make(4, 4, 1, GR_FORMAT_ARGB_8888);  // tex6
    GrDdiTexture* const layers[] = {a};
    const uint32_t map[] = {0, 0};
    D3dRecordClearLog();
    DxUiSetLayerTextures(&m_context, 2, 1, layers, map);  // one sampler: the collage has one layer
    EXPECT_EQ(D3dRecordTestCalls(), (UiCalls{"SetTexture(0, tex6) -> D3D_OK"}));
    D3dRecordClearLog();
    CAssertCatcher asserts;
    // Layer 5 of a collage with one layer raises the assertion, and sampler 0, which still holds
    // tex6 from the call above, is emptied instead of keeping the old texture.
    const uint32_t bad[] = {5};
    DxUiSetLayerTextures(&m_context, 1, 1, layers, bad);
    EXPECT_EQ(asserts.Texts(), (std::vector<std::string>{"layer < layerCount"}));
    EXPECT_EQ(D3dRecordTestCalls(), (UiCalls{"SetTexture(0, null) -> D3D_OK"}));
}

// A draw without a collage binds no texture and asks the collages for none.
TEST_F(DxUiTextureTest, NoCollageEmptiesTheSamplers) {
    DxTexture* a = Make(4, 4, 1, GR_FORMAT_ARGB_8888);  // tex6
    // Binds a texture first, since emptying a sampler that is already empty would log no call to
    // check.
    DxTextureSetSamplers(&m_context, 1, &a, 0, nullptr);
    D3dRecordClearLog();
    CLogCatcher log;
    const uint32_t map[] = {0};
    DxUiSetCollageTextures(&m_context, 1, DDI_INVALID_ID, map);
    EXPECT_EQ(D3dRecordTestCalls(), (UiCalls{"SetTexture(0, null) -> D3D_OK"}));
    EXPECT_EQ(log.Count(), 0u);
}

}  // namespace
