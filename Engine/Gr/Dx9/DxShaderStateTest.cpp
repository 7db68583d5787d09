/*
 * Checks which Direct3D 9 calls the shader state code makes, by reading the text log of a
 * recording device. A test applies a block of states or a fixed mode to the fixture's context and
 * compares the log with the expected lines, in order. The context remembers what was sent before,
 * so results depend on earlier calls, and tests clear the log wherever those calls would blur the
 * answer. Further tests cover the reset that ends device creation, the packing of the vertex
 * shader key and the release of shaders that are still bound.
 */
#include "Engine/Gr/Dx9/DxShaderState.h"

#include "Engine/Gr/Dx9/DxDevice.h"
#include "Engine/Gr/Dx9/DxShaderGen.h"
#include "Engine/Gr/Dx9/DxShaderStateTestUtil.h"
#include "Engine/Gr/Dx9/DxStateMirror.h"
#include "Kits/D3d9/D3d9RecordTestUtil.h"
#include "Tests/AssertCatcher.h"
#include "Tests/LogCatcher.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace {

using ShaderStateCalls = std::vector<std::string>;

// The base fixture resets the shader states and clears the log during set-up, so a test starts
// from the defaults with an empty log.
class DxShaderStateTest : public DxShaderDeviceTest {
protected:
    // A block is two mask words followed by one value for each set bit, lowest bit first. Bit n of
    // the first mask is render state n, and bit n of the second is state 32 + n. The count passed
    // on includes the masks.
    void Render(std::vector<uint32_t> block) {
        DxApplyRenderStates(&m_context, uint32_t(block.size()), block.data());
    }
    static ShaderStateCalls Calls() { return D3dRecordTestCalls(); }
};

// The value is written in decimal and the line ends in the result, so a call that the device
// refused would not match.
std::string ShaderStateRs(const char* state, uint32_t value) {
    return std::string("SetRenderState(") + state + ", " + std::to_string(value) + ") -> D3D_OK";
}

TEST_F(DxShaderStateTest, BlocksSendWhatChangedAndResetWhatTheyDrop) {
    // Bit 27 of the first mask is D3DRS_ALPHABLENDENABLE, and 1 is its value.
    Render({0x08000000, 0, 1});
    EXPECT_EQ(Calls(), (ShaderStateCalls{ShaderStateRs("D3DRS_ALPHABLENDENABLE", 1)}));
    D3dRecordClearLog();
    // Bits 19, 20 and 27 take the values 5, 6 and 1. Alpha blending is already 1 from the previous
    // block, so only the two blend factors are sent.
    Render({0x08180000, 0, 5, 6, 1});
    EXPECT_EQ(Calls(), (ShaderStateCalls{ShaderStateRs("D3DRS_SRCBLEND", 5), ShaderStateRs("D3DRS_DESTBLEND", 6)}));
    D3dRecordClearLog();
    // Two empty masks and no values: the three states of the previous block are dropped, and each
    // goes back to its default, in ascending order.
    Render({0, 0});
    EXPECT_EQ(Calls(), (ShaderStateCalls{ShaderStateRs("D3DRS_SRCBLEND", 2), ShaderStateRs("D3DRS_DESTBLEND", 1),
                                         ShaderStateRs("D3DRS_ALPHABLENDENABLE", 0)}));
    D3dRecordClearLog();
    // The defaults are in place by now, so a second empty block has nothing to undo.
    Render({0, 0});
    EXPECT_TRUE(Calls().empty());
}

// Resets of mask 0, resets of mask 1, then the block's mask 0 and mask 1.
TEST_F(DxShaderStateTest, BlocksKeepTheirOrderAcrossBothMasks) {
    Render({0x08000000, 0x4, 1, 7});  // alpha blending, fog colour (34)
    D3dRecordClearLog();
    // Bit 23 of the second mask is state 32 + 23 = 55. Neither state of the previous block appears
    // here, so both must be reset before the new values go out.
    Render({0x00080000, 0x00800000, 5, 8});  // source blend, stencil pass (55)
    EXPECT_EQ(Calls(), (ShaderStateCalls{ShaderStateRs("D3DRS_ALPHABLENDENABLE", 0), ShaderStateRs("D3DRS_FOGCOLOR", 0),
                                         ShaderStateRs("D3DRS_SRCBLEND", 5), ShaderStateRs("D3DRS_STENCILPASS", 8)}));
}

TEST_F(DxShaderStateTest, DroppingAStateWithoutDefaultAsserts) {
    // Bit 7 is a state with no default. Setting it is fine; only dropping it in the next block
    // asserts, because there is no value to go back to.
    Render({0x80, 0, 1});  // D3DRS_ZENABLE
    D3dRecordClearLog();
    CAssertCatcher asserts;
    CLogCatcher log;
    Render({0, 0});
    EXPECT_EQ(asserts.Texts(), (std::vector<std::string>{"result != NODEF"}));
    EXPECT_TRUE(log.Saw(LOG_SEVERITY_ERROR, u"index 7"));
    // The state is left as it was on the device: no substitute value is sent.
    EXPECT_TRUE(Calls().empty());
}

TEST_F(DxShaderStateTest, BlocksWhoseCountDisagreesSendNothing) {
    struct Case {
        std::vector<uint32_t> block;
        const char* assertion;
    };
    // The count must be two masks plus the set bits. The first block has two bits and needs 4
    // words but has 3; the second also needs 4 but has 5; the third is too short to hold both
    // masks.
    const Case cases[] = {
        {{0x3, 0, 1}, "count == 2 + bits"},
        {{0x1, 0x1, 1, 2, 3}, "count == 2 + bits"},
        {{0}, "count >= 2"},
    };
    for (const Case& c : cases) {
        CAssertCatcher asserts;
        Render(c.block);
        EXPECT_TRUE(asserts.Saw(c.assertion)) << c.assertion;
        EXPECT_TRUE(Calls().empty());
    }
    CAssertCatcher asserts;
    // Sampler blocks have a single mask, so the one set bit calls for 2 words, and 3 are passed.
    const uint32_t sampler[] = {0x2, 3, 3};
    DxApplySamplerStates(&m_context, 0, 3, sampler);
    EXPECT_TRUE(asserts.Saw("count == 1 + bits"));
    EXPECT_TRUE(Calls().empty());
}

TEST_F(DxShaderStateTest, SamplerAndStageBlocksFallBackToTheirDefaults) {
    // Values follow the bit order, not the order of the names: ADDRESSU is 1 and MAGFILTER is 5,
    // so the address mode comes first.
    const uint32_t sampler[] = {1u << D3DSAMP_ADDRESSU | 1u << D3DSAMP_MAGFILTER, D3DTADDRESS_CLAMP, D3DTEXF_LINEAR};
    DxApplySamplerStates(&m_context, 1, 3, sampler);
    DxApplySamplerStates(&m_context, 1, 3, sampler);  // equal: nothing
    const uint32_t none[] = {0};
    DxApplySamplerStates(&m_context, 1, 1, none);
    // The default of TEXCOORDINDEX is the stage's own number, so dropping the 5 on stage 2 sends
    // 2.
    const uint32_t stage[] = {1u << D3DTSS_COLOROP | 1u << D3DTSS_TEXCOORDINDEX, D3DTOP_MODULATE, 5};
    DxApplyStageStates(&m_context, 2, 3, stage);
    DxApplyStageStates(&m_context, 2, 1, none);
    // Stage 0 has defaults of its own: its colour operation goes back to 4, where stage 2 went
    // back to 1 (disabled).
    const uint32_t stage0[] = {1u << D3DTSS_COLOROP | 1u << D3DTSS_ALPHAOP, D3DTOP_ADD, D3DTOP_ADD};
    DxApplyStageStates(&m_context, 0, 3, stage0);
    DxApplyStageStates(&m_context, 0, 1, none);
    EXPECT_EQ(Calls(), (ShaderStateCalls{
                           "SetSamplerState(1, D3DSAMP_ADDRESSU, 3) -> D3D_OK",
                           "SetSamplerState(1, D3DSAMP_MAGFILTER, 2) -> D3D_OK",
                           "SetSamplerState(1, D3DSAMP_ADDRESSU, 1) -> D3D_OK",
                           "SetSamplerState(1, D3DSAMP_MAGFILTER, 1) -> D3D_OK",
                           "SetTextureStageState(2, D3DTSS_COLOROP, 4) -> D3D_OK",
                           "SetTextureStageState(2, D3DTSS_TEXCOORDINDEX, 5) -> D3D_OK",
                           "SetTextureStageState(2, D3DTSS_COLOROP, 1) -> D3D_OK",
                           "SetTextureStageState(2, D3DTSS_TEXCOORDINDEX, 2) -> D3D_OK",
                           "SetTextureStageState(0, D3DTSS_COLOROP, 7) -> D3D_OK",
                           "SetTextureStageState(0, D3DTSS_ALPHAOP, 7) -> D3D_OK",
                           "SetTextureStageState(0, D3DTSS_COLOROP, 4) -> D3D_OK",
                           "SetTextureStageState(0, D3DTSS_ALPHAOP, 2) -> D3D_OK",
                       }));
}

// The log lines of one method, without the object's name.
ShaderStateCalls ShaderStateCallsOf(const char* method) {
    // Matches anywhere in the line and keeps the log's order. Callers pass the dot and the opening
    // bracket too, so that only the whole method name matches.
    return D3dRecordTestCallsIf([method](const std::string& line) { return line.find(method) != std::string::npos; });
}

// The create hook receives nothing but the context, so the count lives outside the test, which
// must zero it before use.
uint32_t s_shaderStateCreateRuns = 0;
void ShaderStateCountCreate(DxContext*) {
    ++s_shaderStateCreateRuns;
}

TEST_F(DxShaderStateTest, ResetSendsEveryDefaultTheFixedSamplersAndTheShadows) {
    Render({0x08000000, 0, 1});
    // A marker in the last component of register 60: it shows up in the log only if the reset
    // sends the shadowed constants up to that register.
    m_context.vertexShadow[60][3] = 2.5f;
    const FDxContextProc previous = DxShaderSetCreateProc(ShaderStateCountCreate);
    s_shaderStateCreateRuns = 0;
    D3dRecordClearLog();
    DxShaderResetState(&m_context);
    // The previous hook goes back before the first expectation, so later tests do not run the
    // counting one.
    DxShaderSetCreateProc(previous);
    EXPECT_EQ(s_shaderStateCreateRuns, 1u);
    // These are the states that have a default, in ascending order. D3DRS_ZENABLE is not among
    // them.
    EXPECT_EQ(ShaderStateCallsOf(".SetRenderState("),
              (ShaderStateCalls{ShaderStateRs("D3DRS_FILLMODE", 3), ShaderStateRs("D3DRS_ALPHATESTENABLE", 0),
                                ShaderStateRs("D3DRS_SRCBLEND", 2), ShaderStateRs("D3DRS_DESTBLEND", 1),
                                ShaderStateRs("D3DRS_ALPHAREF", 0), ShaderStateRs("D3DRS_ALPHAFUNC", 8),
                                ShaderStateRs("D3DRS_ALPHABLENDENABLE", 0), ShaderStateRs("D3DRS_FOGCOLOR", 0),
                                ShaderStateRs("D3DRS_STENCILPASS", 1), ShaderStateRs("D3DRS_STENCILFUNC", 8)}));
    const ShaderStateCalls samplers = ShaderStateCallsOf(".SetSamplerState(");
    // Samplers 0 to 7 get seven states each, and eight further samplers get five each: 56 + 40 =
    // 96 calls.
    EXPECT_EQ(samplers.size(), 8u * 7 + 8 * 5);
    // Seven lines per sampler put those of sampler 3 at 3 * 7 = 21 up to 27.
    const ShaderStateCalls sampler3(samplers.begin() + 21, samplers.begin() + 28);
    EXPECT_EQ(sampler3, (ShaderStateCalls{
                            "SetSamplerState(3, D3DSAMP_ADDRESSU, 1) -> D3D_OK",
                            "SetSamplerState(3, D3DSAMP_ADDRESSV, 1) -> D3D_OK",
                            "SetSamplerState(3, D3DSAMP_MAGFILTER, 1) -> D3D_OK",
                            "SetSamplerState(3, D3DSAMP_MINFILTER, 1) -> D3D_OK",
                            "SetSamplerState(3, D3DSAMP_MIPFILTER, 0) -> D3D_OK",
                            "SetSamplerState(3, D3DSAMP_MIPMAPLODBIAS, 0) -> D3D_OK",
                            "SetSamplerState(3, D3DSAMP_MAXANISOTROPY, 1) -> D3D_OK",
                        }));
    const ShaderStateCalls stages = ShaderStateCallsOf(".SetTextureStageState(");
    EXPECT_EQ(stages.size(), 8u * 12);
    EXPECT_EQ(stages[0], "SetTextureStageState(0, D3DTSS_COLOROP, 4) -> D3D_OK");
    EXPECT_EQ(stages[12], "SetTextureStageState(1, D3DTSS_COLOROP, 1) -> D3D_OK");
    EXPECT_EQ(stages[15], "SetTextureStageState(1, D3DTSS_ALPHAOP, 1) -> D3D_OK");
    EXPECT_EQ(stages[12 * 5 + 10], "SetTextureStageState(5, D3DTSS_TEXCOORDINDEX, 5) -> D3D_OK");
    EXPECT_EQ(ShaderStateCallsOf(".SetPixelShaderConstantF(").size(), 32u);
    const ShaderStateCalls vertex = ShaderStateCallsOf(".SetVertexShaderConstantF(");
    // Registers 0 to 60 go out one call each. The size is asserted because the next line indexes
    // the last of them.
    ASSERT_EQ(vertex.size(), 61u);
    EXPECT_EQ(vertex[60], "SetVertexShaderConstantF(60, {0, 0, 0, 2.5}, 1) -> D3D_OK");
    // A block after the reset is measured against the defaults.
    D3dRecordClearLog();
    // The alpha blending set at the start is forgotten as well, or this empty block would send its
    // default.
    Render({0, 0});
    EXPECT_TRUE(Calls().empty());
}

// Address U and V, minification and magnification filter, mip filter.
TEST_F(DxShaderStateTest, ResetSetsTheFixedAndTheVertexSamplers) {
    D3dRecordClearLog();
    // The fixture has just done the same reset, yet the whole list is expected again: a reset
    // sends its values without comparing them with what is already set.
    DxShaderResetState(&m_context);
    const ShaderStateCalls samplers = ShaderStateCallsOf(".SetSamplerState(");
    // Skips the 8 * 7 = 56 lines of samplers 0 to 7.
    const ShaderStateCalls fixed(samplers.begin() + 56, samplers.end());
    const char* expected[][2] = {
        {"10", "3 3 1 1 1"}, {"11", "1 1 2 2 1"}, {"12", "1 1 2 2 2"}, {"13", "1 1 2 2 2"},
        {"14", "3 3 2 2 2"}, {"15", "1 1 2 2 1"}, {"259", "1 1 1 1 1"},
        {"260", "1 1 1 1 1"},  // D3DVERTEXTEXTURESAMPLER0 + 2 and + 3
    };
    // The minification filter comes before the magnification filter here, the reverse of the order
    // for samplers 0 to 7.
    const char* states[] = {"D3DSAMP_ADDRESSU", "D3DSAMP_ADDRESSV", "D3DSAMP_MINFILTER", "D3DSAMP_MAGFILTER",
                            "D3DSAMP_MIPFILTER"};
    // Values are single digits with a space between, so value i is the character at 2 * i. For
    // sampler 12 and i = 4 that is character 8, a 2, giving D3DSAMP_MIPFILTER, 2.
    ShaderStateCalls want;
    for (const auto& sampler : expected)
        for (uint32_t i = 0; i < 5; ++i)
            want.push_back(std::string("SetSamplerState(") + sampler[0] + ", " + states[i] + ", " +
                           sampler[1][2 * i] + ") -> D3D_OK");
    EXPECT_EQ(fixed, want);
}

TEST_F(DxShaderStateTest, FixedModesSendTheirStatesOnce) {
    const std::string cullNone = ShaderStateRs("D3DRS_CULLMODE", D3DCULL_NONE);
    const ShaderStateCalls undoBlend = {ShaderStateRs("D3DRS_SRCBLEND", 2), ShaderStateRs("D3DRS_DESTBLEND", 1),
                                        ShaderStateRs("D3DRS_ALPHABLENDENABLE", 0)};
    struct Case {
        void (*mode)(DxContext*);
        ShaderStateCalls calls;
    };
    const Case cases[] = {
        {DxShaderSetLinearDepthMode,
         {ShaderStateRs("D3DRS_ZENABLE", 0), ShaderStateRs("D3DRS_ZWRITEENABLE", 0),
          ShaderStateRs("D3DRS_COLORWRITEENABLE", 15), cullNone}},
        {DxShaderSetColorMode,
         {ShaderStateRs("D3DRS_ZENABLE", 1), ShaderStateRs("D3DRS_ZWRITEENABLE", 1),
          ShaderStateRs("D3DRS_COLORWRITEENABLE", 15), ShaderStateRs("D3DRS_LIGHTING", 0)}},
        {DxShaderSetBlackMode,
         {ShaderStateRs("D3DRS_ZENABLE", 1), ShaderStateRs("D3DRS_ZWRITEENABLE", 0),
          ShaderStateRs("D3DRS_COLORWRITEENABLE", 0), cullNone}},
    };
    for (const Case& c : cases) {
        // Without a reset between cases, a value shared by two modes, such as the colour write
        // mask 15 of the first two, would count as already set and be missing from the log.
        DxShaderResetState(&m_context);
        Render({0x08180000, 0, 5, 6, 1});  // a material's blending, which the modes undo
        D3dRecordClearLog();
        c.mode(&m_context);
        ShaderStateCalls expected = c.calls;
        // A mode sends its own states first and then drops the ones the last block left behind.
        expected.insert(expected.end(), undoBlend.begin(), undoBlend.end());
        // The built-in pairs' binds are the shader objects' tests'.
        EXPECT_EQ(ShaderStateCallsOf(".SetRenderState("), expected);
        D3dRecordClearLog();
        c.mode(&m_context);
        // The whole log is checked this time, so repeating a mode must not bind its shaders again
        // either.
        EXPECT_TRUE(Calls().empty());
    }
}

TEST_F(DxShaderStateTest, FixedBlendModeBlendsTextureTimesDiffuse) {
    // The value 0 equals the default, so this block adds no line to the log, which is not cleared
    // before the comparison.
    Render({0x08000000, 0, 0});  // blending off, set by a block
    DxShaderSetFixedBlendMode(&m_context);
    // Factors 5 and 6 are source alpha and inverse source alpha; operation 4 multiplies argument 2
    // (texture) by argument 0 (diffuse). Colour operation 4 is sent although the reset already set
    // it on stage 0.
    EXPECT_EQ(Calls(), (ShaderStateCalls{
                           ShaderStateRs("D3DRS_SRCBLEND", 5),
                           ShaderStateRs("D3DRS_DESTBLEND", 6),
                           ShaderStateRs("D3DRS_ALPHABLENDENABLE", 1),
                           "SetSamplerState(0, D3DSAMP_MAGFILTER, 1) -> D3D_OK",
                           "SetSamplerState(0, D3DSAMP_MINFILTER, 1) -> D3D_OK",
                           "SetTextureStageState(0, D3DTSS_COLOROP, 4) -> D3D_OK",
                           "SetTextureStageState(0, D3DTSS_COLORARG1, 2) -> D3D_OK",
                           "SetTextureStageState(0, D3DTSS_COLORARG2, 0) -> D3D_OK",
                           "SetTextureStageState(0, D3DTSS_ALPHAOP, 4) -> D3D_OK",
                           "SetTextureStageState(0, D3DTSS_ALPHAARG1, 2) -> D3D_OK",
                           "SetTextureStageState(0, D3DTSS_ALPHAARG2, 0) -> D3D_OK",
                       }));
    D3dRecordClearLog();
    DxShaderSetFixedBlendMode(&m_context);
    EXPECT_TRUE(Calls().empty());
}

// The device's creation and every reset end with the state reset.
TEST(DxShaderResetHookTest, CreationAndResetResetTheStates) {
    CDxRecordTestFront front;
    ASSERT_NO_FATAL_FAILURE(front.Begin());
    DxContext context;
    ASSERT_NO_FATAL_FAILURE(DxRecordTestContext(&context));
    for (uint32_t round = 0; round < 2; ++round) {
        D3dRecordClearLog();
        // A planted bit: it is gone afterwards only if the reset cleared the remembered masks.
        context.renderStateMask[0] = 0x08000000;
        ASSERT_TRUE(DxDevCreateOrReset(&context));
        // One reset sends this line once, so finding exactly one proves that the reset ran, and
        // ran a single time, in this round.
        EXPECT_EQ(D3dRecordTestLines(".SetSamplerState(15, D3DSAMP_MIPFILTER, 1)").size(), 1u) << round;
        EXPECT_EQ(context.renderStateMask[0], 0u);
    }
    context.devMode = GR_MODE_HIDDEN;
    DxDevDestroy(&context);
    front.End();
}

// With no device the reset leaves before touching the context, so the planted mask bit survives.
TEST(DxShaderResetHookTest, NoDeviceNoReset) {
    DxContext context;
    context.renderStateMask[0] = 1;
    DxShaderResetState(&context);
    EXPECT_EQ(context.renderStateMask[0], 1u);
}

struct ShaderStateKeyCase {
    uint32_t switchB;
    uint32_t devCaps;
    uint32_t itemFlags;
    uint32_t expectedFlags;  // the key's bits from 14 up
};

TEST(DxShaderVertexKeyTest, ItemFlagsFoldIntoTheKey) {
    // Some item flags exclude each other. With the switch on, 0x4 wins over 0x2, which wins over
    // 0x80000000, so the third case yields 0x100 alone; likewise 0x20 wins over 0x10. The flags of
    // the last case are independent and all three of their bits appear.
    const ShaderStateKeyCase cases[] = {
        {0, 0, 0x200000, 0x2},
        {0, 0, 0x4 | 0x2 | 0x80000000 | 0x10000000, 0},  // the second switch is off
        {1, 0, 0x4 | 0x2 | 0x80000000, 0x100},
        {1, 0, 0x2 | 0x80000000, 0x80},
        {1, 0, 0x80000000, 0x4000},
        {1, 0, 0x10000000, 0},  // no two-channel float vertex textures
        {1, GR_DEVCAP_VERTEX_RG3232F, 0x10000000, 0x400},
        {0, 0, 0x20 | 0x10, 0x800},
        {0, 0, 0x10, 0x1000},
        {0, 0, 0x4000000 | 0x40000000 | 0x20000000, 0x1 | 0x200 | 0x2000},
    };
    for (const ShaderStateKeyCase& c : cases) {
        DxContext context;
        context.switchB = c.switchB;
        context.desc.devCaps = c.devCaps;
        // The 0x8 passed in must survive beside the folded bits. The first case gives (0x8 | 0x2)
        // << 14 = 0x28000.
        EXPECT_EQ(DxShaderVertexKey(&context, 0x8, c.itemFlags, 0, 0, 0), (0x8 | c.expectedFlags) << 14)
            << std::hex << c.itemFlags;
    }
}

TEST(DxShaderVertexKeyTest, CountsFogAndItemBitsHaveTheirFields) {
    DxContext context;
    context.fogMode = 3;
    // The fields start at bits 0, 3, 8 and 12: 2 + 0x28 + 0xA00 + 0x3000 = 0x3A2A.
    EXPECT_EQ(DxShaderVertexKey(&context, 0, 0, 2, 5, 0xA), 2u | 5u << 3 | 0xAu << 8 | 3u << 12);
    // Item flag 0x10000 turns fog off for the item: the fog field is 0 although the context's mode
    // is still 3.
    EXPECT_EQ(DxShaderVertexKey(&context, 0, 0x10000, 2, 5, 0xA), 2u | 5u << 3 | 0xAu << 8);
    CAssertCatcher asserts;
    DxShaderVertexKey(&context, 0, 0, 0, DX_MAX_LIGHT_COUNT_POINT + 1, 0);
    EXPECT_TRUE(asserts.Saw("lightPointCount <= DX_MAX_LIGHT_COUNT_POINT"));
}

}  // namespace

namespace {

// A shader that goes while bound leaves nothing bound, so that a shader
// made later (at its address, say) is bound again; one not bound leaves
// the binding alone.
TEST_F(DxShaderStateTest, ReleasingTheBoundShaderUnbindsIt) {
    const uint32_t pixelTokens[] = {0xFFFF0200, 0x0000FFFF};
    // vs_2_0: dcl_position v0, mov oPos, v0, end.
    const uint32_t vertexTokens[] = {0xFFFE0200, 0x0200001F, 0x80000000, 0x900F0000,
                                     0x02000001, 0xC00F0000, 0x90E40000, 0x0000FFFF};
    // The release functions take only the shader, so they find the binding through this global,
    // which must point at the fixture's context for the test.
    DxContext* const saved = std::exchange(s_dxContext, &m_context);
    for (const bool bound : {true, false}) {
        SCOPED_TRACE(bound);
        IDirect3DPixelShader9* pixel = nullptr;
        IDirect3DPixelShader9* otherPixel = nullptr;
        IDirect3DVertexShader9* vertex = nullptr;
        IDirect3DVertexShader9* otherVertex = nullptr;
        ASSERT_EQ(m_context.device->CreatePixelShader(pixelTokens, &pixel), D3D_OK);
        ASSERT_EQ(m_context.device->CreatePixelShader(pixelTokens, &otherPixel), D3D_OK);
        ASSERT_EQ(m_context.device->CreateVertexShader(vertexTokens, &vertex), D3D_OK);
        ASSERT_EQ(m_context.device->CreateVertexShader(vertexTokens, &otherVertex), D3D_OK);
        // Both objects come from the same tokens, so the unbound round shows that bindings are
        // compared by object, not by content.
        DxShaderBindPixelShader(&m_context, bound ? pixel : otherPixel);
        DxShaderBindVertexShader(&m_context, bound ? vertex : otherVertex);
        DxShaderReleasePixelShader(pixel);
        DxShaderReleaseVertexShader(vertex);
        EXPECT_EQ(m_context.pixelShader, bound ? nullptr : otherPixel);
        EXPECT_EQ(m_context.vertexShader, bound ? nullptr : otherVertex);
        IDirect3DPixelShader9* onDevice = nullptr;
        ASSERT_EQ(m_context.device->GetPixelShader(&onDevice), D3D_OK);
        // The context's record and the device must agree; clearing only one of them would make a
        // later bind wrongly look redundant or necessary.
        EXPECT_EQ(onDevice, m_context.pixelShader);
        // GetPixelShader adds a reference, which is given back here; in the bound round there is
        // no shader to release.
        if (onDevice)
            onDevice->Release();
        // The plain Release calls below do not tell the context, so the bindings are cleared first
        // and no pointer to a released shader stays behind.
        DxShaderBindPixelShader(&m_context, nullptr);
        DxShaderBindVertexShader(&m_context, nullptr);
        otherPixel->Release();
        otherVertex->Release();
    }
    s_dxContext = saved;
}

}  // namespace
