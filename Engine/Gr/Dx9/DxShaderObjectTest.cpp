/*
 * Exercises shader objects on a recording device. A test writes a small material pack, gets a
 * shader id for it from Shader(), asks for cost, passes or shaders by that id, and compares the
 * answers and the log of device calls with what it expects. An object is made at the first request
 * for its id and stays in shaderArray, while shader data is counted by reference in shaderCache,
 * which DxShaderResetState makes and which must exist before an object can. Device states pass
 * through a mirror that drops repeated calls, so tests that count calls reset the state or clear
 * the log first. The vertex tests apply a pass with Begin before they select its vertex shader.
 */
#include "Engine/Gr/Dx9/DxShaderObjectTestUtil.h"

#include "Engine/Gr/Dev/GrDev.h"
#include "Engine/Gr/Dev/GrDevModes.h"
#include "Engine/Gr/Dx9/DxDevice.h"
#include "Engine/Gr/Dx9/DxShaderConst.h"
#include "Engine/Gr/Dx9/DxTexture.h"
#include "Engine/Gr/GrFvf.h"
#include "Engine/Gr/GrId.h"
#include "Tests/AssertCatcher.h"
#include "Tests/LogCatcher.h"

#include "GrBuiltinPacks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using ObjCalls = std::vector<std::string>;

// Lines of the log that contain part, without the object's name.
ObjCalls ObjCallsOf(const char* part) {
    // Matches a plain substring, so a caller after one call alone includes the parenthesis:
    // "SetVertexShader(" leaves out SetVertexShaderConstantF, while "Create" takes every creation.
    return D3dRecordTestCallsIf([part](const std::string& line) { return line.find(part) != std::string::npos; });
}

// Three techniques "high", "medium" and "low" whose pixel shaders cost 30,
// 20 and 10 instructions, so the cost names the technique chosen.
DxObjTestPack ObjQualityPack(const char* first = "high") {
    DxObjTestPack p = DxObjTestOnePass({DxObjTestEffect(AMAT_TOKEN_DEFAULT)});
    // The bytecode is the same three times, so only the instruction count of the pack entry can
    // make the costs differ.
    p.shaders = {{kDxObjTestPixelCode, {}, {}, 30}, {kDxObjTestPixelCode, {}, {}, 20}, {kDxObjTestPixelCode, {}, {}, 10}};
    const char* names[] = {first, "medium", "low"};
    // Drops the technique DxObjTestOnePass made; the three pushed below take its place, in
    // descending quality.
    p.techniques.clear();
    for (uint32_t i = 0; i < 3; ++i) {
        AmatTestEffect effect = DxObjTestEffect(AMAT_TOKEN_DEFAULT);
        // Technique i draws with shader i, which ties "medium" (index 1) to cost 20.
        effect.pixelShader = i;
        p.techniques.push_back({names[i], 0x300, 0x300, {{effect}}});
    }
    return p;
}

// At quality 2 the letter 'h' needs 3 and is refused, 'm' needs 2 and is taken, cost 20. Quality 0
// allows none of the three letters, so the last eligible technique, "low", is taken with cost 10.
TEST_F(DxShaderObjectTest, TheQualityChoosesTheTechniqueThroughThePack) {
    const int32_t id = Shader(ObjQualityPack());
    const struct {
        uint32_t quality;
        uint32_t cost;
    } cases[] = {{3, 30}, {2, 20}, {1, 10}, {0, 10}};
    for (const auto& c : cases) {
        m_context.shaderQuality = c.quality;
        EXPECT_EQ(DxShaderGetPixelCost(&m_context, id), c.cost) << c.quality;
        // The technique is chosen when the object is made, so the object must go before the next
        // quality can take effect.
        DxShaderRelease(&m_context, id);
    }
}

// 'b' is none of the letters with a quality limit, so the first technique wins even at quality 0,
// where "low" would be the answer for the usual names.
TEST_F(DxShaderObjectTest, ABaseTechniqueIsTakenAtAnyQualityAndLoggedOncePerObject) {
    const int32_t id = Shader(ObjQualityPack("base"));
    m_context.shaderQuality = 0;
    CLogCatcher log;
    EXPECT_EQ(DxShaderGetPixelCost(&m_context, id), 30u);
    // The second query must find the existing object; a new choice would log the name again and
    // the exact comparison below would see two lines.
    EXPECT_EQ(DxShaderGetPassCount(&m_context, id), 1u);  // the same object
    EXPECT_EQ(log.Texts(LOG_SEVERITY_PERF), std::vector<std::u16string>{u"Invalid shader technique name 'base'."});
}

// A technique beyond the device's versions is passed over.
TEST_F(DxShaderObjectTest, TechniquesBeyondTheDevicesVersionsAreNotEligible) {
    DxObjTestPack p = ObjQualityPack();
    // The fixture's device has 3.0 for both shader kinds. Pixel version 4.0 rules out "high", and
    // vertex version 3.1 rules out "medium" by its minor number alone, since major << 8 | minor
    // compares as one number. Quality 3 would allow both by their letters.
    p.techniques[0].maxPsVersion = 0x400;
    p.techniques[1].maxVsVersion = 0x301;
    EXPECT_EQ(DxShaderGetPixelCost(&m_context, Shader(p)), 10u);
}

TEST_F(DxShaderObjectTest, AShaderWithoutAUsableTechniqueHasNoObject) {
    DxObjTestPack p = DxObjTestOnePass({DxObjTestEffect(AMAT_TOKEN_DEFAULT)});
    p.techniques[0].maxPsVersion = 0x400;
    const int32_t id = Shader(p);
    // Takes the "shader" assertion that a request raises when no technique is usable. The texts
    // are compared straight after the first request, because a failure is not remembered and later
    // requests ask again.
    CAssertCatcher asserts;
    EXPECT_EQ(DxShaderGetBinary(&m_context, id), nullptr);
    EXPECT_EQ(asserts.Texts(), std::vector<std::string>{"shader"});
    EXPECT_EQ(DxShaderCheck(&m_context, id), uint32_t(GR_RESULT_INVALID));
    EXPECT_EQ(DxShaderGetPassCount(&m_context, id), 0u);
    EXPECT_EQ(Begin(id, AMAT_TOKEN_DEFAULT), 0u);
    // A failed request must not mark the id as having driver data.
    EXPECT_FALSE(GrIdHasDriverData(DDI_ID_SHADER, id));
    // The same pack within the device's versions passes, which shows that the version alone caused
    // the refusals above.
    EXPECT_EQ(DxShaderCheck(&m_context, Shader(DxObjTestOnePass({DxObjTestEffect(AMAT_TOKEN_DEFAULT)}))),
              uint32_t(GR_RESULT_OK));
}

// The driver's release of a shader id and its check command reach the
// shader objects.
TEST_F(DxShaderObjectTest, TheDriverReleasesAndChecksShaderIds) {
    const int32_t id = Shader(DxObjTestOnePass({DxObjTestEffect(AMAT_TOKEN_DEFAULT)}));
    ASSERT_TRUE(DxShaderGetBinary(&m_context, id));
    EXPECT_TRUE(GrIdHasDriverData(DDI_ID_SHADER, id));
    // The driver's entry points get no context argument and work on this global, so it has to
    // point at the test's context for as long as they are called.
    s_dxContext = &m_context;
    const GrCmdCheckShader check = {{sizeof(GrCmdCheckShader), GR_CMD_CHECK_SHADER}, id};
    EXPECT_EQ(DxDevDriver()->CheckShader(check), uint32_t(GR_RESULT_OK));
    // The object still exists here, so the answer shows that a lost device is reported ahead of
    // the shader's own state.
    m_context.devLost = true;
    EXPECT_EQ(DxDevDriver()->CheckShader(check), uint32_t(GR_RESULT_DEVICE_LOST));
    m_context.devLost = false;
    DxDevDriver()->ReleaseId(DDI_ID_SHADER, id);
    // Without a current context the check below answers GR_RESULT_NO_DEVICE. Clearing the global
    // here also keeps it from pointing at the fixture's context after the test.
    s_dxContext = nullptr;
    // A release empties the id's slot and leaves the array at its length, so indexing by the id
    // remains valid.
    EXPECT_EQ(m_context.shaderArray[unsigned(id)], nullptr);
    EXPECT_EQ(DxDevDriver()->CheckShader(check), uint32_t(GR_RESULT_NO_DEVICE));
}

TEST_F(DxShaderObjectTest, EqualShadersOfTwoMaterialsShareOneDataThatOutlivesOneObject) {
    DxObjTestPack a = DxObjTestOnePass({DxObjTestEffect(AMAT_TOKEN_DEFAULT)});
    DxObjTestPack b = a;
    // The name keeps its 'h', so this technique is chosen at quality 3 like the first. Only the
    // pack's bytes change, which is enough for a second shader id.
    b.techniques[0].name = "high_other";  // another pack, the same shader bytes
    const int32_t first = Shader(a);
    const int32_t second = Shader(b);
    ASSERT_NE(first, second);
    ASSERT_TRUE(DxShaderGetBinary(&m_context, first));
    ASSERT_TRUE(DxShaderGetBinary(&m_context, second));
    IDxShaderCache* cache = m_context.shaderCache;
    // The cache recognizes equal shader bytes across packs: one entry with one reference from each
    // object.
    ASSERT_EQ(cache->IdCount(), 1u);
    EXPECT_EQ(cache->GetData(0)->refs, 2u);
    DxShaderRelease(&m_context, first);
    ASSERT_TRUE(cache->GetData(0));
    EXPECT_EQ(cache->GetData(0)->refs, 1u);
    // Cleared after both objects were made, so the one CreatePixelShader below belongs to Begin:
    // the device's shader is made when a pass first needs it, not together with the object.
    D3dRecordClearLog();
    EXPECT_EQ(Begin(second, AMAT_TOKEN_DEFAULT), 1u);
    EXPECT_EQ(ObjCallsOf("CreatePixelShader").size(), 1u);
    EXPECT_NE(m_context.pixelShader, nullptr);
    DxShaderRelease(&m_context, second);
    // The second release drops the last reference, and the entry's slot reads null from then on.
    EXPECT_EQ(cache->GetData(0), nullptr);
}

// Every effect names its shaders once more: two effects of one shader hold
// two references.
TEST_F(DxShaderObjectTest, EachEffectHoldsItsOwnReferences) {
    AmatTestEffect packVs = DxObjTestEffect(AMAT_TOKEN_PIXEL_COST);
    // Index 1 is the vertex shader pushed below. The default effect has 0xFFFFFFFF here, a
    // generated vertex shader, and so holds no reference to a vertex entry.
    packVs.vertexShader = 1;
    DxObjTestPack p = DxObjTestOnePass({DxObjTestEffect(AMAT_TOKEN_DEFAULT), packVs});
    p.shaders.push_back({kDxObjTestVertexCode, {}, {}, 0});
    const int32_t id = Shader(p);
    ASSERT_TRUE(DxShaderGetBinary(&m_context, id));
    // Both effects draw with pixel shader 0, which gives two references; only one names the vertex
    // shader, which gives one.
    EXPECT_EQ(m_context.shaderCache->GetData(0)->refs, 2u);
    EXPECT_EQ(m_context.shaderCache->GetData(1)->refs, 1u);
    EXPECT_FALSE(m_context.shaderCache->GetData(1)->isPixelShader);
    DxShaderRelease(&m_context, id);
    EXPECT_EQ(m_context.shaderCache->GetData(0), nullptr);
    EXPECT_EQ(m_context.shaderCache->GetData(1), nullptr);
}

TEST_F(DxShaderObjectTest, ApplyingAPassFallsBackToTheFixedTokenThenTheDefault) {
    // The pass flags tell the effects apart; 0x00000001481311EC falls back
    // to 0x0051C59061370654.
    const AmatTestEffect asked = DxObjTestEffect(0x00000001481311ECull, 0x400);
    const AmatTestEffect fallback = DxObjTestEffect(0x0051C59061370654ull, 0x100);
    const AmatTestEffect other = DxObjTestEffect(0x777, 0x800);
    const AmatTestEffect byDefault = DxObjTestEffect(AMAT_TOKEN_DEFAULT, 0x200);
    struct Case {
        std::vector<AmatTestEffect> effects;
        uint64_t token;
        uint32_t passFlags;  // of the effect applied; 0 for none
    };
    // In order: the fixed fallback goes before the default; the exact token goes before its
    // fallback; a token with neither gets the default; an exact token goes before the default; and
    // with no match and no default nothing is applied.
    const Case cases[] = {
        {{fallback, byDefault}, asked.token, 0x100}, {{asked, fallback}, asked.token, 0x400},
        {{other, byDefault}, asked.token, 0x200},    {{other, byDefault}, other.token, 0x800},
        {{other}, asked.token, 0},
    };
    for (const Case& c : cases) {
        const int32_t id = Shader(DxObjTestOnePass(c.effects));
        EXPECT_EQ(Begin(id, c.token), c.passFlags ? 1u : 0u) << std::hex << c.token;
        EXPECT_EQ(m_outputs.passFlags, c.passFlags);
        // Begin clears the outputs first, so the call itself sets this, even in the case where no
        // effect is found: it depends on the pass index, not on the token.
        EXPECT_TRUE(m_outputs.isLastPass);
        // Only exact tokens count as the shader's effects.
        EXPECT_TRUE(DxShaderGetBinary(&m_context, id)->HasEffect(c.effects[0].token));
        // True in the second case alone, the one whose pack has the asked token. A token served by
        // its fallback or by the default does not count.
        EXPECT_EQ(DxShaderGetBinary(&m_context, id)->HasEffect(asked.token), c.effects[0].token == asked.token);
    }
}

// A pass beyond the technique's applies nothing; the last pass says so.
TEST_F(DxShaderObjectTest, PassesCountAndTheLastSaysSo) {
    DxObjTestPack p = DxObjTestOnePass({DxObjTestEffect(AMAT_TOKEN_DEFAULT, 0x1)});
    p.techniques[0].passes.push_back({DxObjTestEffect(AMAT_TOKEN_DEFAULT, 0x2)});
    const int32_t id = Shader(p);
    EXPECT_EQ(DxShaderGetPassCount(&m_context, id), 2u);
    // The two passes differ by their flags, 0x1 and 0x2, so the flags read after pass 1 show that
    // the second pass was applied and not the first again.
    EXPECT_EQ(Begin(id, AMAT_TOKEN_DEFAULT, 0, 0), 1u);
    EXPECT_FALSE(m_outputs.isLastPass);
    EXPECT_EQ(Begin(id, AMAT_TOKEN_DEFAULT, 0, 1), 1u);
    EXPECT_TRUE(m_outputs.isLastPass);
    EXPECT_EQ(m_outputs.passFlags, 0x2u);
    // Passes count from 0, so 2 is the first index past the end.
    EXPECT_EQ(Begin(id, AMAT_TOKEN_DEFAULT, 0, 2), 0u);
}

TEST_F(DxShaderObjectTest, ForcedAnisotropyRewritesTheSamplerTableInBitOrder) {
    struct Case {
        bool setMetric;
        uint32_t metric;
        ObjCalls calls;
    };
    // The calls come in ascending order of the D3DSAMP numbers: 5, 6, 7, 10. Magnification keeps
    // the pack's 2, minification 2 becomes 3, and the mip filter and anisotropy are added although
    // the block does not set them.
    const ObjCalls forced = {"SetSamplerState(0, D3DSAMP_MAGFILTER, 2) -> D3D_OK",
                             "SetSamplerState(0, D3DSAMP_MINFILTER, 3) -> D3D_OK",
                             "SetSamplerState(0, D3DSAMP_MIPFILTER, 2) -> D3D_OK",
                             "SetSamplerState(0, D3DSAMP_MAXANISOTROPY, 4) -> D3D_OK"};
    const ObjCalls plain = {"SetSamplerState(0, D3DSAMP_MAGFILTER, 2) -> D3D_OK",
                            "SetSamplerState(0, D3DSAMP_MINFILTER, 2) -> D3D_OK"};
    // The case that leaves the metric alone has to run first, since a value set by a case remains
    // for those after it. Only metric 1 forces the filtering; 2 gives the pack's own states.
    const Case cases[] = {{false, 0, plain}, {true, 1, forced}, {true, 2, plain}};
    for (const Case& c : cases) {
        if (c.setMetric)
            GrDevSetModeMetricRaw(GR_MODE_WINDOWED, GR_METRIC_TEXTURE_FILTERING, c.metric, false);
        AmatTestEffect effect = DxObjTestEffect(AMAT_TOKEN_DEFAULT);
        effect.samplerIndex = {0};
        DxObjTestPack p = DxObjTestOnePass({effect});
        // Mask 0x60 has bits 5 and 6, magnification and minification filter, so the two values
        // that follow belong to them in that order. The leading 2 is the texture the sampler
        // reads, which comes back in layerMap.
        p.samplers = {{2, {0x60, 2, 2}}};
        const int32_t id = Shader(p, 0);
        // Makes the sampler states unknown to the mirror, so that Begin has to send each of them,
        // whatever the case before left set.
        DxShaderResetState(&m_context);
        D3dRecordClearLog();
        EXPECT_EQ(Begin(id, AMAT_TOKEN_DEFAULT), 1u);
        EXPECT_EQ(ObjCallsOf("SetSamplerState("), c.calls) << c.metric;
        ASSERT_EQ(m_outputs.samplerCount, 1u);
        EXPECT_EQ(m_outputs.layerMap[0], 2u);
        // No case may reuse an object made under another metric. This takes the cache along, and
        // the reset after it makes the cache again.
        DxShaderReleaseAll(&m_context);
        DxShaderResetState(&m_context);
    }
}

TEST_F(DxShaderObjectTest, CullingFollowsThePassTheVariantAndTheItem) {
    struct Case {
        uint32_t materialFlags;
        uint32_t passFlags;
        uint32_t itemFlags;
        uint32_t cull;
    };
    // With both pass flags, counterclockwise wins; with neither, culling is off. The material's
    // variant flag and the item's flag each turn it off whatever the pass asks for.
    const Case cases[] = {
        {0, AMAT_PASS_CULL_CCW, 0, D3DCULL_CCW},
        {0, AMAT_PASS_CULL_CW, 0, D3DCULL_CW},
        {0, AMAT_PASS_CULL_CCW | AMAT_PASS_CULL_CW, 0, D3DCULL_CCW},
        {0, 0, 0, D3DCULL_NONE},
        {GR_MATERIAL_NO_CULL, AMAT_PASS_CULL_CCW, 0, D3DCULL_NONE},
        {0, AMAT_PASS_CULL_CW, DX_ITEM_NO_CULL, D3DCULL_NONE},
    };
    for (const Case& c : cases) {
        const int32_t id = Shader(DxObjTestOnePass({DxObjTestEffect(AMAT_TOKEN_DEFAULT, c.passFlags)}), c.materialFlags);
        DxShaderResetState(&m_context);  // culling unknown to the mirror
        D3dRecordClearLog();
        EXPECT_EQ(Begin(id, AMAT_TOKEN_DEFAULT, c.itemFlags), 1u);
        EXPECT_EQ(ObjCallsOf("D3DRS_CULLMODE"),
                  ObjCalls{"SetRenderState(D3DRS_CULLMODE, " + std::to_string(c.cull) + ") -> D3D_OK"})
            << c.materialFlags << " " << c.passFlags << " " << c.itemFlags;
        D3dRecordClearLog();
        // The same pass again sends no culling call, since the value is already set.
        Begin(id, AMAT_TOKEN_DEFAULT, c.itemFlags);
        EXPECT_TRUE(ObjCallsOf("D3DRS_CULLMODE").empty());  // the mirror holds it
    }
}

TEST_F(DxShaderObjectTest, ThePixelCostIsTheLargerOfTheCostEffectsAndTheDefaultEffects) {
    // Instructions of effects with this token are added to those of the default effects, as the
    // second case shows.
    constexpr uint64_t kCounted = 0x00006584D816C9EEull;
    struct Effect {
        uint64_t token;
        uint16_t instructions;
        uint32_t pass;
    };
    struct Case {
        std::vector<Effect> effects;
        uint32_t cost;
    };
    // Two sums run over all passes and the larger is the cost. Second case: the cost effects give
    // 7, the default effects 5 + 4 = 9, so 9. Third case: 3 against 2 gives 3, not 5, so the
    // comparison is made once for the technique and not per pass. Token 0x1234 enters neither sum,
    // hence 0 in the last case.
    const Case cases[] = {
        {{{AMAT_TOKEN_PIXEL_COST, 7, 0}, {AMAT_TOKEN_DEFAULT, 5, 0}}, 7},
        {{{AMAT_TOKEN_PIXEL_COST, 7, 0}, {AMAT_TOKEN_DEFAULT, 5, 0}, {kCounted, 4, 1}}, 9},
        {{{AMAT_TOKEN_DEFAULT, 3, 0}, {0x1234, 50, 0}, {AMAT_TOKEN_PIXEL_COST, 2, 1}}, 3},
        {{{0x1234, 50, 0}}, 0},
    };
    for (const Case& c : cases) {
        DxObjTestPack p = DxObjTestOnePass({});
        p.shaders.clear();
        p.techniques[0].passes.assign(2, {});
        for (const Effect& e : c.effects) {
            AmatTestEffect effect = DxObjTestEffect(e.token);
            // The index of the entry pushed next. Each effect gets a shader of its own so that it
            // can have its own instruction count.
            effect.pixelShader = uint32_t(p.shaders.size());
            p.shaders.push_back({kDxObjTestPixelCode, {}, {}, e.instructions});
            p.techniques[0].passes[e.pass].push_back(effect);
        }
        EXPECT_EQ(DxShaderGetPixelCost(&m_context, Shader(p)), c.cost);
    }
}

TEST_F(DxShaderObjectTest, APassesRenderStatesAndPixelShaderAreApplied) {
    AmatTestEffect effect = DxObjTestEffect(AMAT_TOKEN_DEFAULT);
    // Bit 27 of the first word stands for D3DRS_ALPHABLENDENABLE, which is render state 27, and
    // the last word is its value.
    effect.renderStates = {0x08000000, 0, 1};
    effect.texGen = {0x20019, 0x7};
    const int32_t id = Shader(DxObjTestOnePass({effect}));
    EXPECT_EQ(Begin(id, AMAT_TOKEN_DEFAULT), 1u);
    EXPECT_EQ(ObjCallsOf("D3DRS_ALPHABLENDENABLE"), ObjCalls{"SetRenderState(D3DRS_ALPHABLENDENABLE, 1) -> D3D_OK"});
    EXPECT_EQ(ObjCallsOf("SetPixelShader").size(), 1u);
    ASSERT_EQ(m_outputs.texGenCount, 2u);
    EXPECT_EQ(m_outputs.texGen[0], 0x20019u);
    EXPECT_EQ(m_outputs.texGen[1], 0x7u);
    // The list is handed out even for a pixel shader without constants; it is then empty, not
    // null.
    ASSERT_NE(m_outputs.pixelBindings, nullptr);
    EXPECT_EQ(m_outputs.pixelBindings->Count(), 0u);
    // An effect of an empty block puts every state back.
    const int32_t plain = Shader(DxObjTestOnePass({DxObjTestEffect(AMAT_TOKEN_DEFAULT)}));
    // With the first pass's calls cleared, the 0 below can only come from the second effect, which
    // sets no states itself and so undoes the 1 left behind.
    D3dRecordClearLog();
    EXPECT_EQ(Begin(plain, AMAT_TOKEN_DEFAULT), 1u);
    EXPECT_EQ(ObjCallsOf("D3DRS_ALPHABLENDENABLE"), ObjCalls{"SetRenderState(D3DRS_ALPHABLENDENABLE, 0) -> D3D_OK"});
}

// Adds vertex shader selection to the fixture, always for the default token and pass 0, with no
// lights, wind or draw constants, so that only the shader id and the item flags vary.
class DxShaderVertexTest : public DxShaderObjectTest {
protected:
    bool Select(int32_t id, uint32_t itemFlags = 0) {
        return DxShaderSelectVertexShader(&m_context, id, AMAT_TOKEN_DEFAULT, itemFlags, 0, kDecl, 0, 0, 0, nullptr,
                                          nullptr, 0, m_registers, 0x55);
    }
    // A position and one set of texture coordinates.
    static constexpr uint32_t kDecl = DX_FVF_POSITION | (1u << DX_FVF_TEXCOUNT_SHIFT);
    // Starts as zeros, so an entry of 0xFFFFFFFF proves that the selection wrote it.
    uint32_t m_registers[DX_CONST_COUNT] = {};
};

TEST_F(DxShaderVertexTest, AGeneratedVertexShaderIsMadeOncePerKeyAndBoundWithItsDeclaration) {
    AmatTestEffect effect = DxObjTestEffect(AMAT_TOKEN_DEFAULT);
    effect.texGen = {0};
    const int32_t id = Shader(DxObjTestOnePass({effect}));
    ASSERT_EQ(Begin(id, AMAT_TOKEN_DEFAULT), 1u);
    D3dRecordClearLog();
    ASSERT_TRUE(Select(id));
    EXPECT_EQ(ObjCallsOf("CreateVertexShader").size(), 1u);
    EXPECT_EQ(ObjCallsOf("SetVertexShader(").size(), 1u);
    EXPECT_EQ(ObjCallsOf("SetVertexDeclaration").size(), 1u);
    EXPECT_NE(m_context.vertexShader, nullptr);
    EXPECT_EQ(m_context.vertexCode, kDecl);
    D3dRecordClearLog();
    ASSERT_TRUE(Select(id));
    // An equal key finds the shader made before, and shader and declaration are still bound, so no
    // device call of any kind is left to make.
    EXPECT_TRUE(D3dRecordTestCalls().empty());
    // The item flags are part of the key. The log was empty after the second selection, so the one
    // creation counted next belongs to this call.
    ASSERT_TRUE(Select(id, 0x4000000));  // another key
    EXPECT_EQ(ObjCallsOf("CreateVertexShader").size(), 1u);
    EXPECT_EQ(m_context.shaderCache->VertexShaderCount(), 2u);
}

TEST_F(DxShaderVertexTest, APackVertexShaderBindsItsConstants) {
    AmatTestEffect effect = DxObjTestEffect(AMAT_TOKEN_DEFAULT);
    effect.vertexShader = 1;
    DxObjTestPack p = DxObjTestOnePass({effect});
    // Each register word is register | count << 16: the first token gets one vector at register 8,
    // the second four vectors from register 0.
    p.shaders.push_back({kDxObjTestVertexCode, {0x10000u | 8, 0x40000u | 0}, {0x7B0000A1u, 0x3674487Du}, 0});
    const float value[4] = {1, 2, 3, 4};
    // Has to be set before the selection, which sends the current value to register 8.
    DxSetGlobalConstant(0x7B0000A1u, value);
    const int32_t id = Shader(p);
    ASSERT_EQ(Begin(id, AMAT_TOKEN_DEFAULT), 1u);
    D3dRecordClearLog();
    ASSERT_TRUE(Select(id));
    // The second token is the built-in constant at index 29. The selection only reports its place,
    // registers 0 to 3, and uploads nothing for it; the log below holds the global constant alone.
    // Index 0 is a constant this shader lacks.
    EXPECT_EQ(m_registers[29], 0x40000u);
    EXPECT_EQ(m_registers[0], 0xFFFFFFFFu);
    EXPECT_EQ(ObjCallsOf("SetVertexShaderConstantF"),
              ObjCalls{"SetVertexShaderConstantF(8, {1, 2, 3, 4}, 1) -> D3D_OK"});
    // The shadow keeps a copy of what was sent, by register and component.
    EXPECT_EQ(m_context.vertexShadow[8][3], 4.0f);
    EXPECT_EQ(m_context.shaderCache->VertexShaderCount(), 1u);
}

TEST_F(DxShaderVertexTest, AShaderWithoutAnObjectSelectsNothing) {
    DxObjTestPack p = DxObjTestOnePass({DxObjTestEffect(AMAT_TOKEN_DEFAULT)});
    // Vertex version 4.0 exceeds the device's 3.0, so there is no technique and no object; the
    // catcher takes the assertion this raises.
    p.techniques[0].maxVsVersion = 0x400;
    CAssertCatcher asserts;
    EXPECT_FALSE(Select(Shader(p)));
    // The table is filled with 0xFFFFFFFF even when the selection fails, so no register of an
    // earlier shader remains in it.
    EXPECT_EQ(m_registers[29], 0xFFFFFFFFu);
    EXPECT_EQ(m_context.vertexShader, nullptr);
}

// ---- The built-in shaders and the reset ----

TEST_F(DxShaderObjectTest, TheStateResetMakesTheCacheAndTheBuiltInsWhichTheModesBind) {
    ASSERT_NE(m_context.shaderCache, nullptr);
    for (uint32_t pair = 0; pair < DX_BUILTINS; ++pair)
        EXPECT_NE(m_context.builtinVertexShaders[pair], nullptr) << pair;
    // The pixel shader of the linear-depth pair is left out, because it depends on the
    // depth-texture format and can be null.
    EXPECT_NE(m_context.builtinPixelShaders[DX_BUILTIN_BLACK], nullptr);
    EXPECT_NE(m_context.builtinPixelShaders[DX_BUILTIN_COLOR], nullptr);
    const struct {
        void (*mode)(DxContext*);
        EDxBuiltin pair;
    } cases[] = {{DxShaderSetBlackMode, DX_BUILTIN_BLACK},
                 {DxShaderSetColorMode, DX_BUILTIN_COLOR},
                 {DxShaderSetLinearDepthMode, DX_BUILTIN_LINEAR_DEPTH}};
    for (const auto& c : cases) {
        c.mode(&m_context);
        EXPECT_EQ(m_context.vertexShader, m_context.builtinVertexShaders[c.pair]);
        // Also holds for linear depth without a pixel shader: both sides are then null.
        EXPECT_EQ(m_context.pixelShader, m_context.builtinPixelShaders[c.pair]);
    }
    // A second reset makes nothing new.
    D3dRecordClearLog();
    DxShaderResetState(&m_context);
    EXPECT_TRUE(ObjCallsOf("Create").empty());
}

// The linear-depth pixel shader follows the depth-texture format the probe
// found.
TEST_F(DxShaderObjectTest, TheLinearDepthShaderFollowsTheDepthTextureFormat) {
    const D3DFORMAT formats[] = {D3DFMT_INTZ, D3DFMT_RAWZ, D3DFMT_DF24, D3DFMT_DF16};
    const struct {
        D3DFORMAT format;  // the one left supported
        // DF24 and DF16 use the same shader as INTZ, and only RAWZ has its own. Without a
        // supported format no pixel shader is made.
        uint32_t bytes;    // of the shader made; 0: none
    } cases[] = {{D3DFMT_INTZ, sizeof(GR_SHADER_LINEAR_DEPTH_INTZ_PSH)},
                 {D3DFMT_RAWZ, sizeof(GR_SHADER_LINEAR_DEPTH_RAWZ_PSH)},
                 {D3DFMT_DF24, sizeof(GR_SHADER_LINEAR_DEPTH_INTZ_PSH)},
                 {D3DFMT_DF16, sizeof(GR_SHADER_LINEAR_DEPTH_INTZ_PSH)},
                 {D3DFMT_UNKNOWN, 0}};
    m_context.desc.deviceType = D3DDEVTYPE_HAL;
    for (const auto& c : cases) {
        D3dRecordReset();
        for (D3DFORMAT format : formats)
            D3dRecordSetFormatUsages(format, format == c.format ? uint32_t(D3DUSAGE_DEPTHSTENCIL) : uint32_t(D3D_RECORD_FORMAT_NONE));
        DxTextureProbeFormats(&m_context);
        ASSERT_EQ(DxTextureGetDepthFormat(), c.format);
        // A reset makes only the built-ins that are missing, so the shader of the format before
        // has to go first.
        DxShaderReleaseAll(&m_context);
        DxShaderResetState(&m_context);
        IDirect3DPixelShader9* shader = m_context.builtinPixelShaders[DX_BUILTIN_LINEAR_DEPTH];
        EXPECT_EQ(shader != nullptr, c.bytes != 0) << c.format;
        uint32_t bytes = 0;
        if (shader)
            shader->GetFunction(nullptr, &bytes);
        EXPECT_EQ(bytes, c.bytes) << c.format;
    }
    D3dRecordReset();
    DxTextureProbeFormats(&m_context);  // the kit's formats again for the tests after
}

TEST_F(DxShaderObjectTest, ReleaseAllTakesEveryShaderAndTheResetBringsThemBack) {
    const int32_t id = Shader(DxObjTestOnePass({DxObjTestEffect(AMAT_TOKEN_DEFAULT)}));
    ASSERT_EQ(Begin(id, AMAT_TOKEN_DEFAULT), 1u);
    const uint32_t live = D3dRecordLiveObjects();
    uint32_t shaders = 1;  // the pack's pixel shader
    // Counts the built-ins that exist instead of assuming two per pair, since the linear-depth
    // pixel shader may be absent.
    for (uint32_t pair = 0; pair < DX_BUILTINS; ++pair)
        shaders += (m_context.builtinVertexShaders[pair] != nullptr) + (m_context.builtinPixelShaders[pair] != nullptr);
    DxShaderReleaseAll(&m_context);
    EXPECT_EQ(m_context.shaderCache, nullptr);
    EXPECT_EQ(m_context.shaderArray.Count(), 0u);
    EXPECT_EQ(m_context.builtinVertexShaders[DX_BUILTIN_COLOR], nullptr);
    // The bound pointer is cleared too; otherwise the context would keep the address of a released
    // shader.
    EXPECT_EQ(m_context.pixelShader, nullptr);
    EXPECT_EQ(D3dRecordLiveObjects(), live - shaders);
    // Without the cache no object is made; the state reset brings it back.
    EXPECT_EQ(DxShaderGetBinary(&m_context, id), nullptr);
    DxShaderResetState(&m_context);
    EXPECT_NE(m_context.builtinVertexShaders[DX_BUILTIN_COLOR], nullptr);
    EXPECT_EQ(Begin(id, AMAT_TOKEN_DEFAULT), 1u);
    // The exact count from before means that nothing was lost or made twice on the way.
    EXPECT_EQ(D3dRecordLiveObjects(), live);
}

// The device's reset releases the shader objects, the cache and the
// built-ins before it resets and makes the cache and built-ins again
// after; the objects come back at their next use.
class DxShaderResetTest : public DxShaderObjectTest {
protected:
    // Does not run the base SetUp: here the device comes from DxDevCreateOrReset, the same
    // function the test then calls again for the reset.
    void SetUp() override {
        m_front.Begin();
        DxRecordTestContext(&m_context);
        ASSERT_TRUE(DxDevCreateOrReset(&m_context));
    }
    void TearDown() override {
        m_context.devMode = GR_MODE_HIDDEN;
        DxDevDestroy(&m_context);
        // The base TearDown does not run either, so the references Shader() took are dropped here,
        // after the device and with it the shader objects are gone.
        for (CIGrShader* shader : m_shaders)
            shader->DecRef();
        m_front.End();
    }
};

TEST_F(DxShaderResetTest, AResetTakesTheShadersAndTheirNextUseMakesThemAgain) {
    const int32_t id = Shader(DxObjTestOnePass({DxObjTestEffect(AMAT_TOKEN_DEFAULT)}));
    ASSERT_EQ(Begin(id, AMAT_TOKEN_DEFAULT), 1u);
    const uint32_t live = D3dRecordLiveObjects();
    D3dRecordClearLog();
    ASSERT_TRUE(DxDevCreateOrReset(&m_context));
    const std::vector<std::string> lines = D3dRecordTestLines();
    // Creations are counted from the Reset line on, so that one made before it would not pass for
    // one made after.
    const auto reset = std::find_if(lines.begin(), lines.end(),
                                    [](const std::string& line) { return line.find(".Reset(") != std::string::npos; });
    ASSERT_NE(reset, lines.end());
    // One vertex shader for each built-in pair. The pack adds none, as its vertex shader is
    // generated and no selection has asked for it.
    EXPECT_EQ(std::count_if(reset, lines.end(),
                            [](const std::string& line) { return line.find("CreateVertexShader") != std::string::npos; }),
              3);
    EXPECT_EQ(D3dRecordLiveObjects(), live - 1);  // the pack's pixel shader waits for its next use
    EXPECT_EQ(m_context.shaderArray.Count(), 0u);
    ASSERT_NE(m_context.shaderCache, nullptr);
    // The shader id outlives the reset; only its object was released, and this pass makes it
    // again.
    EXPECT_EQ(Begin(id, AMAT_TOKEN_DEFAULT), 1u);
    EXPECT_NE(m_context.shaderArray[unsigned(id)], nullptr);
    EXPECT_EQ(D3dRecordLiveObjects(), live);
}

}  // namespace
